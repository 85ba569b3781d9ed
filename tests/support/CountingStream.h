#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <memory>

/** Another stream, passed through, counting the reads made of it and the bytes they
    gave into a Count the test keeps, which outlives the stream. */
class CountingStream : public juce::InputStream
{
public:
    struct Count
    {
        std::atomic<juce::int64> bytes { 0 };
        std::atomic<int> calls { 0 };
    };

    CountingStream (std::unique_ptr<juce::InputStream> source, Count&);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64) override;
    int read (void* destination, int maxBytes) override;

private:
    const std::unique_ptr<juce::InputStream> source;
    Count& count;

    JUCE_DECLARE_NON_COPYABLE (CountingStream)
};
