#include "HostedPlugin.h"

#include "support/ChildProcesses.h"
#include "support/HostileVorbisFiles.h"
#include "support/MessageLoop.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>
#include <juce_audio_formats/juce_audio_formats.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <thread>

// A project as a user could meet it, opened in the host: what it holds or names that
// could take the host down is refused or contained, and the project still plays and
// closes.
namespace
{
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 256, preparedBlockSize = 16384;   // a block timeout of 512 ms rides out stalls

    juce::String nestedDocument (int depth)
    {
        return "<BWFXML>" + juce::String::repeatedString ("<n>", depth) + juce::String::repeatedString ("</n>", depth) + "</BWFXML>";
    }

    const juce::String selfReferringDocument = "<!DOCTYPE BWFXML [<!ENTITY e \"x&e;\">]>\n<BWFXML><NOTE>&e;</NOTE></BWFXML>";

    /** A second of a 0.5 sine at 1 kHz, 16-bit mono, with a metadata chunk of this type
        and text after the samples, where the reader meets it too. The chunk claims its
        size, or claimedSize when that is given. */
    juce::MemoryBlock wavWithChunk (const char* type, const juce::String& text, int claimedSize = -1)
    {
        const auto frames = (int) sampleRate;
        const auto textBytes = (int) text.getNumBytesAsUTF8();
        const auto chunkBytes = 8 + textBytes + textBytes % 2;

        juce::MemoryOutputStream wav;
        wav.write ("RIFF", 4);
        wav.writeInt (4 + (8 + 16) + (8 + 2 * frames) + chunkBytes);
        wav.write ("WAVEfmt ", 8);
        wav.writeInt (16);
        wav.writeShort (1);                        // PCM
        wav.writeShort (1);                        // mono
        wav.writeInt ((int) sampleRate);
        wav.writeInt ((int) sampleRate * 2);       // bytes per second
        wav.writeShort (2);                        // bytes per frame
        wav.writeShort (16);
        wav.write ("data", 4);
        wav.writeInt (2 * frames);

        for (int i = 0; i < frames; ++i)
            wav.writeShort ((short) (16384.0 * std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate)));

        wav.write (type, 4);
        wav.writeInt (claimedSize >= 0 ? claimedSize : textBytes);
        wav.write (text.toRawUTF8(), (size_t) textBytes);

        if (textBytes % 2 != 0)
            wav.writeByte (0);

        return wav.getMemoryBlock();
    }

    /** A WAV whose format chunk gives this many channels of this many bits, with 24 bytes of samples. */
    juce::MemoryBlock wavOfChannels (int channels, int bits, int blockAlign)
    {
        juce::MemoryOutputStream wav;
        wav.write ("RIFF", 4);
        wav.writeInt (4 + (8 + 16) + (8 + 24));
        wav.write ("WAVEfmt ", 8);
        wav.writeInt (16);
        wav.writeShort (1);
        wav.writeShort ((short) channels);
        wav.writeInt ((int) sampleRate);
        wav.writeInt ((int) sampleRate * blockAlign);
        wav.writeShort ((short) blockAlign);
        wav.writeShort ((short) bits);
        wav.write ("data", 4);
        wav.writeInt (24);
        wav.writeRepeatedByte (0x55, 24);
        return wav.getMemoryBlock();
    }

    /** A second of a sine as JUCE's writer of this format writes it. */
    juce::MemoryBlock written (juce::AudioFormat&& format, int channels)
    {
        juce::MemoryBlock bytes;
        {
            std::unique_ptr<juce::AudioFormatWriter> writer (format.createWriterFor (new juce::MemoryOutputStream (bytes, false), sampleRate,
                                                                                     (unsigned int) channels, 16, {}, 0));
            juce::AudioBuffer<float> sine (channels, (int) sampleRate);

            for (int ch = 0; ch < channels; ++ch)
                for (int i = 0; i < sine.getNumSamples(); ++i)
                    sine.setSample (ch, i, 0.5f * (float) std::sin (juce::MathConstants<double>::twoPi * 1000.0 * i / sampleRate));

            writer->writeFromAudioSampleBuffer (sine, 0, sine.getNumSamples());
        }
        return bytes;
    }

    /** A mono FLAC whose STREAMINFO then says 8 channels, with a byte of its last frame
        changed: JUCE's reader skips the damaged frame and reads 8 channels out of 1. */
    juce::MemoryBlock flacWithFewerChannelsInItsFrames()
    {
        auto flac = written (juce::FlacAudioFormat(), 1);
        auto* bytes = static_cast<juce::uint8*> (flac.getData());
        bytes[20] = (juce::uint8) ((bytes[20] & 0xf1) | (7 << 1));   // STREAMINFO: channels - 1
        bytes[flac.getSize() - 100] ^= 0xff;
        return flac;
    }

    /** Two files of JUCE's Ogg Vorbis writer joined: a chained stream whose second link has
        fewer channels than its first. */
    juce::MemoryBlock oggOfStereoThenMono()
    {
        auto ogg = written (juce::OggVorbisAudioFormat(), 2);
        const auto mono = written (juce::OggVorbisAudioFormat(), 1);
        ogg.append (mono.getData(), mono.getSize());
        return ogg;
    }

    juce::XmlElement* findElement (juce::XmlElement& root, const juce::String& name)
    {
        if (root.hasTagName (name))
            return &root;

        for (auto* child : root.getChildIterator())
            if (auto* found = findElement (*child, name))
                return found;

        return nullptr;
    }

    /** A muted post in this group whose first mode plays the file on the pre's first port. */
    juce::String postPlaying (juce::AudioPluginInstance& post, int group, const juce::File& file)
    {
        HostedPlugin::setPluginDocument (post, "<Varnic><ParameterForSerialization isPre=\"0\" group=\"" + juce::String (group)
                                                 + "\" muteOut=\"1\" analysisMode=\"0\"/></Varnic>");
        const auto state = HostedPlugin::getPluginState (post);
        auto document = juce::parseXML (state.toString());
        auto* shared = document != nullptr ? findElement (*document, "ParameterSharedBetweenBeforeAndAfter") : nullptr;
        auto* port1 = shared != nullptr ? shared->getChildByName ("SignalGeneratorParameter") : nullptr;

        if (port1 == nullptr)
            return {};

        shared->setAttribute ("inputSwitchToSG", 1);
        port1->setAttribute ("sgType", 30);
        port1->setAttribute ("level", 1.0);
        port1->setAttribute ("filename", file.getFullPathName());
        return document->toString();
    }

    juce::File logFile()
    {
        return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory)
                   .getChildFile ("KOLM AUDIO").getChildFile ("Varnic").getChildFile ("Varnic.log");
    }

    struct Played
    {
        bool generatorSounded = false;
        bool refusalLogged = false;
    };

    /** Plays silence through pre and post in real time until the pre's generator sounds
        or the file's refusal is logged, however long that takes (ctest's timeout ends a hang). */
    Played playUntilTheFileIsMet (juce::AudioPluginInstance& pre, juce::AudioPluginInstance& post, const juce::File& file)
    {
        const auto refusal = "SignalGenerator cannot play \"" + file.getFullPathName() + "\"";
        juce::AudioBuffer<float> buffer (2, blockSize);
        juce::MidiBuffer midi;
        Played played;
        const auto blockMs = 1000.0 * blockSize / sampleRate;
        auto next = juce::Time::getMillisecondCounterHiRes();

        for (int block = 0;; ++block)
        {
            buffer.clear();
            pre.processBlock (buffer, midi);
            played.generatorSounded = played.generatorSounded || buffer.getMagnitude (0, blockSize) > 0.1f;
            post.processBlock (buffer, midi);

            if (block % 50 == 0)
                played.refusalLogged = logFile().loadFileAsString().contains (refusal);

            if (played.generatorSounded || played.refusalLogged)
                break;

            next += blockMs;
            MessageLoop::runFor (std::max (1, (int) (next - juce::Time::getMillisecondCounterHiRes())));
        }

        return played;
    }

    class HostedHostileInput : public ::testing::Test
    {
    protected:
        const ScratchFolder folder { "hostile-input", juce::File (VARNIC_HOST_TEST_TMP) };
    };
}

TEST_F (HostedHostileInput, AProjectNamingAHostileFilePlaysAndCloses)
{
    const struct
    {
        const char* name;
        juce::MemoryBlock bytes;   // empty: a named pipe no one writes to
        const char* extension;
        bool plays;
        juce::String postStateTail = {};   // put before the post state's closing tag: it still loads, or the file is never played
    } cases[] = {
        { "a named pipe no one writes to", {}, ".wav", false },
        { "a WAV whose iXML refers to itself", wavWithChunk ("iXML", selfReferringDocument), ".wav", true },
        { "a WAV whose iXML nests 100,000 deep", wavWithChunk ("iXML", nestedDocument (100000)), ".wav", true },
        { "a WAV whose axml nests 100,000 deep", wavWithChunk ("axml", nestedDocument (100000)), ".wav", true },
        { "a WAV with a plain iXML", wavWithChunk ("iXML", nestedDocument (3)), ".wav", true },
        { "a WAV whose cue labels run past its end", wavWithChunk ("LIST", "adtllabl", 1000000), ".wav", true },
        { "a post state with a processing instruction followed by text", wavWithChunk ("iXML", nestedDocument (3)), ".wav", true, "<?x?>y" },
        { "a WAV of 65535 channels", wavOfChannels (0xffff, 256, 2), ".wav", false },
        { "a WAV of 2881 channels of 16 bits", wavOfChannels (2881, 16, 2881 * 2), ".wav", false },
        { "a FLAC of 8 channels whose frames carry 1, one of them damaged", flacWithFewerChannelsInItsFrames(), ".flac", false },
        { "an Ogg Vorbis file of a stereo link, then a mono one", oggOfStereoThenMono(), ".ogg", false },
        { "an Ogg Vorbis file of 200 bytes whose codebook takes 96 MB of stack", HostileVorbisFiles::codebookOfEntries (8000000), ".ogg", false },
    };

    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    int group = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile ("file-" + juce::String (group) + c.extension);

        if (c.bytes.isEmpty())
            ASSERT_EQ (::mkfifo (file.getFullPathName().toRawUTF8(), 0600), 0);
        else
            ASSERT_TRUE (file.replaceWithData (c.bytes.getData(), c.bytes.getSize()));

        auto pre = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
        auto post = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
        ASSERT_TRUE (pre != nullptr && post != nullptr);

        auto document = postPlaying (*post, group, file);
        ASSERT_TRUE (document.isNotEmpty());
        document = document.replace ("</Varnic>", c.postStateTail + "</Varnic>");
        HostedPlugin::setPluginDocument (*post, document);
        HostedPlugin::setPluginDocument (*pre, "<Varnic><ParameterForSerialization isPre=\"1\" group=\"" + juce::String (group) + "\"/></Varnic>");

        const auto played = playUntilTheFileIsMet (*pre, *post, file);
        EXPECT_EQ (played.generatorSounded, c.plays);
        EXPECT_EQ (played.refusalLogged, ! c.plays);

        // Closing the project: the host deletes both; ctest's timeout would catch a hang.
        post.reset();
        pre.reset();
        ++group;
    }
}

// A state nested 60,000 deep, expanding an entity without end, hiding its depth behind a
// stray quote or cut off in a character reference, restored by the host: the instance
// keeps what it had.
TEST_F (HostedHostileInput, AHostileStateChangesNothing)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto instance = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    ASSERT_TRUE (instance != nullptr);
    HostedPlugin::setPluginDocument (*instance, "<Varnic><ParameterForSerialization isPre=\"0\" group=\"5\"/></Varnic>");
    const auto before = HostedPlugin::getPluginState (*instance);
    const auto valid = "<Varnic><ParameterForSerialization isPre=\"1\" group=\"2\"/>";

    for (const auto& document : { valid + juce::String::repeatedString ("<n>", 60000) + juce::String::repeatedString ("</n>", 60000) + "</Varnic>",
                                  "<!DOCTYPE Varnic [<!ENTITY e \"x&e;\">]>\n" + juce::String (valid) + "<Note>&e;</Note></Varnic>",
                                  valid + juce::String ("<n '>") + juce::String::repeatedString ("<n>", 60000) + "</Varnic>",
                                  valid + juce::String ("&#x") })
    {
        HostedPlugin::setPluginDocument (*instance, document);
        EXPECT_EQ (HostedPlugin::getPluginState (*instance), before);
    }
}

// A file name may hold any character but '/' and NUL; JUCE writes the control characters
// XML forbids as character references. The state still reads back whole in a new
// instance: role, group, routing and the name.
TEST_F (HostedHostileInput, AStateNamingAFileWithAControlCharacterReadsBack)
{
    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto saved = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    auto restored = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    ASSERT_TRUE (saved != nullptr && restored != nullptr);

    const auto name = juce::String ("take ") + juce::String::charToString (0x1b) + "1" + juce::String::charToString (0xfffe) + ".wav";
    auto document = postPlaying (*saved, 5, folder.getChildFile (name)).replace ("outMixMode=\"1\"", "outMixMode=\"3\"");
    ASSERT_TRUE (document.contains ("&#27;1&#65534;.wav") && document.contains ("outMixMode=\"3\""));
    HostedPlugin::setPluginDocument (*saved, document);
    const auto state = HostedPlugin::getPluginState (*saved);
    ASSERT_TRUE (state.toString().contains ("&#27;1&#65534;.wav") && state.toString().contains ("group=\"5\""));

    HostedPlugin::setPluginState (*restored, state);
    EXPECT_EQ (HostedPlugin::getPluginState (*restored), state);
}

// A file that keeps a decoder busy for many seconds (255 channels at 768 kHz): once the
// pair that asked for it is gone, so is the decoder's child, and the host is idle.
TEST_F (HostedHostileInput, AReleasedPairLeavesNoDecoderBehind)
{
    const auto file = folder.getChildFile ("busy.ogg");
    const auto bytes = HostileVorbisFiles::manyChannelsOfSilence();
    ASSERT_TRUE (file.replaceWithData (bytes.getData(), bytes.getSize()));

    HostedPlugin host;
    ASSERT_TRUE (host.isLoaded());
    auto pre = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    auto post = host.createInstance (juce::AudioChannelSet::stereo(), sampleRate, preparedBlockSize);
    ASSERT_TRUE (pre != nullptr && post != nullptr);
    HostedPlugin::setPluginDocument (*post, postPlaying (*post, 9, file));
    HostedPlugin::setPluginDocument (*pre, "<Varnic><ParameterForSerialization isPre=\"1\" group=\"9\"/></Varnic>");

    // Blocks until the pre has asked for the file and its decoder runs.
    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;

    while (ChildProcesses::list().empty())
    {
        buffer.clear();
        pre->processBlock (buffer, midi);
        post->processBlock (buffer, midi);
        MessageLoop::runFor (5);
    }

    const auto child = ChildProcesses::list().front();
    post.reset();
    pre.reset();
    ChildProcesses::waitUntilGone (child);

    // Idle: the process's CPU time over two seconds is a small part of them (a decode in
    // this process would take all of one core).
    const auto cpuSeconds = []
    {
        rusage usage {};
        getrusage (RUSAGE_SELF, &usage);
        return (double) usage.ru_utime.tv_sec + usage.ru_utime.tv_usec / 1.0e6 + (double) usage.ru_stime.tv_sec + usage.ru_stime.tv_usec / 1.0e6;
    };

    const auto before = cpuSeconds();
    MessageLoop::runFor (2000);
    EXPECT_LT (cpuSeconds() - before, 0.5);
    EXPECT_TRUE (ChildProcesses::list().empty());
}
