#pragma once

#include <juce_core/juce_core.h>

#include <sstream>

/** Collects the JUCE assertions that fail while it exists.

    A debug build of JUCE reports a failed jassert as a line on std::cerr; this
    redirects that stream for its lifetime and passes every other line through when
    it ends. Lets a test prove that, for example, no look-and-feel was deleted while
    a component still used it.
*/
class JuceAssertionLog
{
public:
    JuceAssertionLog();
    ~JuceAssertionLog();

    /** Only builds with JUCE's debug checks report failed assertions. */
   #if JUCE_DEBUG || JUCE_LOG_ASSERTIONS
    static constexpr bool assertionsAreReported = true;
   #else
    static constexpr bool assertionsAreReported = false;
   #endif

    /** The failed assertions so far, each as "file:line". */
    juce::StringArray getFailures() const;

    /** The failures raised from one JUCE source file, such as "juce_LookAndFeel.cpp". */
    juce::StringArray getFailuresIn (const juce::String& fileName) const;

private:
    std::ostringstream captured;
    std::streambuf* const original;

    JUCE_DECLARE_NON_COPYABLE (JuceAssertionLog)
};
