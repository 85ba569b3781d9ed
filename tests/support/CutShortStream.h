#pragma once

#include <juce_core/juce_core.h>

#include <memory>

/** A file whose bytes stop coming before its recorded length, as a file that shrank while
    read or a share that stops answering gives them: only the first cut->readable bytes can
    be read, while the total length stays as recorded. Seekable. The test keeps the Cut, so
    it can move the cut and count empty reads after an opener has taken the stream.

    Before the true end, isExhausted() is true only after emptyReadsBeforeGivingUp reads of
    nothing, so that a reader that keeps asking fails its test rather than hanging it. */
class CutShortStream : public juce::InputStream
{
public:
    /** Shared by the test and the stream; one thread at a time. */
    struct Cut
    {
        juce::int64 readable = 0;   // bytes that can be read, from the start
        int emptyReads = 0;         // reads that gave nothing
    };

    static constexpr int emptyReadsBeforeGivingUp = 100;

    CutShortStream (juce::MemoryBlock bytes, std::shared_ptr<Cut>);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64) override;
    int read (void* destination, int maxBytes) override;

private:
    const juce::MemoryBlock bytes;
    const std::shared_ptr<Cut> cut;
    juce::int64 position = 0;

    JUCE_DECLARE_NON_COPYABLE (CutShortStream)
};
