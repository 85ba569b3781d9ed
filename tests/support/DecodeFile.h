#pragma once

#include <juce_audio_formats/juce_audio_formats.h>

#include <functional>
#include <memory>

/** Decodes a file in the format its extension names, as the plug-in does or inside the
    test process. */
struct DecodeFile
{
    /** Stands between the file's bytes and the decoders (a counter, a stand-in). */
    using Wrap = std::function<std::unique_ptr<juce::InputStream> (std::unique_ptr<juce::InputStream>)>;

    /** As the decoder program does, but in the test process, where the sanitizers watch
        the decoding code: a reader of the file, or null with the reason. */
    static std::unique_ptr<juce::AudioFormatReader> inProcess (const juce::File&, juce::String& whyNot, const Wrap& = {});

    /** As the plug-in does, in a child of the decoder program: a reader of what it
        replied, or null with the reason. A file too long to play reads as its length
        and no samples. */
    static std::unique_ptr<juce::AudioFormatReader> inChild (const juce::File&, juce::String& whyNot);
};
