/*
 * Writes test audio files into a folder under the home directory. write renders a Signal into a
 * buffer and encodes it in the format that the extension picks. writeBytes stores raw bytes for
 * files whose content does not match their name. Both delete any earlier file of the same name
 * first.
 */
#include "AudioFileFixtures.h"

juce::File AudioFileFixtures::getFolder()
{
    // Created on every call, so a fresh home gets the folder on first use.
    auto folder = juce::File::getSpecialLocation (juce::File::userHomeDirectory).getChildFile ("audio-fixtures");
    folder.createDirectory();
    return folder;
}

juce::File AudioFileFixtures::write (const juce::String& fileName, double sampleRate, int numChannels,
                                     int numSamples, int bitsPerSample, const Signal& signal)
{
    const auto file = getFolder().getChildFile (fileName);
    file.deleteFile();

    juce::AudioFormatManager formats;
    formats.registerBasicFormats();
    // Not among the plug-in's basic formats: built for the tests only.
    formats.registerFormat (new juce::FlacAudioFormat(), false);
    formats.registerFormat (new juce::OggVorbisAudioFormat(), false);
    auto* format = formats.findFormatForFileExtension (file.getFileExtension());
    jassert (format != nullptr);

    juce::AudioBuffer<float> audio (numChannels, numSamples);

    for (int c = 0; c < numChannels; ++c)
        for (int n = 0; n < numSamples; ++n)
            audio.setSample (c, n, signal (n, c));

    auto stream = file.createOutputStream();
    // Picks the last quality option, or index 0 when the format offers none.
    const auto quality = format->getQualityOptions().isEmpty() ? 0 : format->getQualityOptions().size() - 1;
    std::unique_ptr<juce::AudioFormatWriter> writer (format->createWriterFor (stream.get(), sampleRate, (unsigned int) numChannels,
                                                                              bitsPerSample, {}, quality));
    jassert (writer != nullptr);
    stream.release();   // the writer owns it now
    // The writer is destroyed on return, which finishes the file and closes the stream it owns.
    writer->writeFromAudioSampleBuffer (audio, 0, numSamples);
    return file;
}

juce::File AudioFileFixtures::writeBytes (const juce::String& fileName, const juce::MemoryBlock& bytes)
{
    const auto file = getFolder().getChildFile (fileName);
    file.deleteFile();
    file.create();   // exists even when empty
    file.appendData (bytes.getData(), bytes.getSize());
    return file;
}
