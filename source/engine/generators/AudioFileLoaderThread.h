#pragma once

#include <juce_core/juce_core.h>

/** The one background thread, shared by every generator in the process, that takes up
    their requests for audio files (each decoded on a thread of its own, see
    AudioFileLoader) and frees what they stopped playing. It never waits for a disk.
    Held through juce::SharedResourcePointer: it starts with the first generator and
    stops after the last one is gone. */
class AudioFileLoaderThread : public juce::TimeSliceThread
{
public:
    AudioFileLoaderThread() : juce::TimeSliceThread ("AudioFileLoaderThread")
    {
        startThread (Priority::low);
    }

    // Stopped here, before the base class is torn down, so the thread can never be
    // entering run() while the object changes its type under it.
    ~AudioFileLoaderThread() override
    {
        stopThread (2000);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (AudioFileLoaderThread)
};
