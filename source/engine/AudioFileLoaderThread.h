#pragma once

#include <juce_core/juce_core.h>

/** The one background thread, shared by every generator in the process, that decodes
    audio files for them. Held through juce::SharedResourcePointer: it starts with the
    first generator and stops after the last one is gone. */
class AudioFileLoaderThread : public juce::TimeSliceThread
{
public:
    AudioFileLoaderThread() : juce::TimeSliceThread ("AudioFileLoaderThread")
    {
        startThread (Priority::low);
    }

private:
    JUCE_DECLARE_NON_COPYABLE (AudioFileLoaderThread)
};
