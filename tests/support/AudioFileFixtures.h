#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>

/** Audio files written by the tests, in a folder of the test process's private home. */
struct AudioFileFixtures
{
    /** Sample n of channel c. */
    using Signal = std::function<float (int n, int c)>;

    /** Writes numSamples frames in the format that the file's extension names (".wav",
        ".aiff", ".flac" or ".ogg"); a 32-bit WAV holds floats. Returns the file. */
    static juce::File write (const juce::String& fileName, double sampleRate, int numChannels,
                             int numSamples, int bitsPerSample, const Signal&);

    /** A file of these bytes, for files that are not what their name says. */
    static juce::File writeBytes (const juce::String& fileName, const juce::MemoryBlock&);

    static juce::File getFolder();
};
