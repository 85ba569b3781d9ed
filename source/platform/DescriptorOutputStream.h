#pragma once

#include <juce_core/juce_core.h>

/** Writes to an inherited descriptor (the decoder program's output pipe), unbuffered. */
class DescriptorOutputStream : public juce::OutputStream
{
public:
    explicit DescriptorOutputStream (int descriptor) : descriptor (descriptor) {}

    /** Writes all the bytes, through interruptions; false when the descriptor would not
        take them. Allocates nothing, so it may run where allocation has failed. */
    static bool writeAll (int descriptor, const void* bytes, size_t numBytes) noexcept;

    bool write (const void* bytes, size_t numBytes) override;
    void flush() override {}
    bool setPosition (juce::int64) override   { return false; }
    juce::int64 getPosition() override        { return written; }

private:
    const int descriptor;
    juce::int64 written = 0;

    JUCE_DECLARE_NON_COPYABLE (DescriptorOutputStream)
};
