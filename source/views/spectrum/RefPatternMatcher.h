#pragma once

/** Finds the five-sample ramp 0.01, 0.02, 0.03, 0.04, 0.05 with which the exponential
    sweep generator begins every period, reporting the sample that completes it. */
class RefPatternMatcher
{
public:
    RefPatternMatcher() = default;
    virtual ~RefPatternMatcher() = default;

    /** Takes the next sample; true when it completes the pattern. */
    bool matches (float sample) noexcept;

private:
    static constexpr int patternLength = 5;

    int index = 0;                          // where the next sample goes
    float history[patternLength] {};        // the last five samples, as a ring
};
