#include "engine/generators/SignalGenerator.h"
#include "support/AudioFileFixtures.h"
#include "support/FilePort.h"
#include "support/ForkedProcess.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr double pi = 3.14159265358979323846;

    /** Channel c of the test files: a cosine of 100 (c + 1) Hz at 0.9, so that the first
        sample is loud and the channels differ. */
    float cosineOfChannel (int n, int c, double rate)
    {
        return (float) (0.9 * std::cos (2.0 * pi * 100.0 * (c + 1) * n / rate));
    }

    AudioFileFixtures::Signal cosines (double rate)
    {
        return [rate] (int n, int c) { return cosineOfChannel (n, c, rate); };
    }

    /** A fixture folder's entry made by make (given its path), after removing what was there. */
    juce::File special (const juce::String& name, const std::function<int (const char* path)>& make)
    {
        const auto file = AudioFileFixtures::getFolder().getChildFile (name);
        file.deleteRecursively();
        ::unlink (file.getFullPathName().toRawUTF8());   // a link, which deleteRecursively may leave
        EXPECT_EQ (make (file.getFullPathName().toRawUTF8()), 0) << name;
        return file;
    }

    int bindSocket (const char* path)
    {
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::strncpy (address.sun_path, path, sizeof (address.sun_path) - 1);
        const auto descriptor = ::socket (AF_UNIX, SOCK_STREAM, 0);
        const auto bound = ::bind (descriptor, reinterpret_cast<const sockaddr*> (&address), sizeof (address));
        ::close (descriptor);   // the socket's name stays
        return bound;
    }

    /** A 16-bit mono header whose data chunk claims 4e9 bytes, the file as long, all but
        its header a hole. */
    juce::File sparseWavClaimingTwoBillionFrames()
    {
        constexpr juce::uint32 dataBytes = 4000000000u;
        juce::MemoryOutputStream header;
        header.write ("RIFF", 4);
        header.writeInt ((int) (dataBytes + 36));
        header.write ("WAVEfmt ", 8);
        header.writeInt (16);
        header.writeShort (1);
        header.writeShort (1);
        header.writeInt (8000);
        header.writeInt (16000);
        header.writeShort (2);
        header.writeShort (16);
        header.write ("data", 4);
        header.writeInt ((int) dataBytes);

        const auto file = AudioFileFixtures::writeBytes ("sparse.wav", header.getMemoryBlock());
        EXPECT_EQ (::truncate (file.getFullPathName().toRawUTF8(), (off_t) (44 + (juce::int64) dataBytes)), 0);
        return file;
    }
}

TEST (SignalGeneratorFile, PlaysFromTheStartOfEveryInterval)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        int bits, fileChannels, fileSamples;
        int blockChannels;
        double interval, level;
        bool add;
        double tolerance;
    };

    constexpr double fs = 8000.0;

    const Case cases[] = {
        { "mono float WAV on both channels, silence to the end of the interval", "mono.wav", 32, 1, 2000, 2, 0.5, 0.5, false, 1e-6 },
        { "stereo 24-bit FLAC cut and restarted by a shorter interval", "stereo.flac", 24, 2, 4000, 2, 0.3, 1.0, false, 1.0 / (1 << 22) },
        { "stereo 16-bit WAV into a mono block plays its left channel", "left.wav", 16, 2, 1600, 1, 0.25, 0.25, false, 1.0 / (1 << 15) },
        { "port 2 adds the file to the block", "added.wav", 32, 2, 1000, 2, 0.25, 0.5, true, 1e-6 },
        { "a path with characters beyond ASCII", "t\xc3\xb6n-stra\xc3\x9f" "e.wav", 32, 1, 800, 1, 0.2, 1.0, false, 1e-6 },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto file = AudioFileFixtures::write (juce::String::fromUTF8 (testCase.fileName), fs, testCase.fileChannels,
                                                    testCase.fileSamples, testCase.bits, cosines (fs));
        FilePort port (fs);
        port.choose (file.getFullPathName(), testCase.level, testCase.interval);
        port.waitForSound();
        port.generator.restart();

        constexpr float input = 0.25f;
        const auto intervalSamples = (int) std::lround (testCase.interval * fs);
        const auto numSamples = 3 * intervalSamples;
        const auto out = port.render (testCase.blockChannels, numSamples, testCase.add, input);

        for (int c = 0; c < testCase.blockChannels; ++c)
        {
            for (int n = 0; n < numSamples; ++n)
            {
                const auto k = n % intervalSamples;
                const auto fileChannel = std::min (c, testCase.fileChannels - 1);
                const auto sound = k < testCase.fileSamples ? testCase.level * cosineOfChannel (k, fileChannel, fs) : 0.0;
                ASSERT_NEAR (out.getSample (c, n), (testCase.add ? input : 0.0) + sound, testCase.tolerance)
                    << "sample " << n << " channel " << c;
            }
        }
    }
}

TEST (SignalGeneratorFile, PlaysAtTheHostRateWhateverTheFileRate)
{
    struct Case
    {
        const char* name;
        const char* fileName;
        int bits;
        double fileRate, hostRate;
    };

    const Case cases[] = {
        { "16 kHz WAV at 8 kHz", "high.wav", 32, 16000.0, 8000.0 },
        { "4 kHz WAV at 8 kHz", "low.wav", 32, 4000.0, 8000.0 },
        { "44.1 kHz FLAC at 48 kHz", "cd.flac", 24, 44100.0, 48000.0 },
        { "Ogg Vorbis at its own rate", "lossy.ogg", 16, 44100.0, 44100.0 },
    };

    constexpr double seconds = 0.5, level = 0.5;

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        const auto fileSamples = (int) (seconds * testCase.fileRate);
        const auto file = AudioFileFixtures::write (testCase.fileName, testCase.fileRate, 1, fileSamples, testCase.bits,
                                                    [&] (int n, int) { return (float) (0.9 * std::sin (2.0 * pi * 250.0 * n / testCase.fileRate)); });
        FilePort port (testCase.hostRate);
        port.choose (file.getFullPathName(), level, 2.0 * seconds);
        port.waitForSound();
        port.generator.restart();

        const auto out = port.render (1, (int) (2.0 * seconds * testCase.hostRate));
        const auto* samples = out.getReadPointer (0);
        const auto soundLength = (int) (fileSamples * testCase.hostRate / testCase.fileRate);

        // It sounds for the file's duration at the host's rate, at the file's pitch and level.
        int crossings = 0;
        for (int n = 1; n < soundLength; ++n)
            crossings += (samples[n - 1] < 0.0f) != (samples[n] < 0.0f);

        EXPECT_NEAR (crossings, 2.0 * 250.0 * seconds, 3.0);
        EXPECT_NEAR (out.getRMSLevel (0, soundLength / 10, soundLength * 8 / 10), level * 0.9 / std::sqrt (2.0), 0.03 * level);
        EXPECT_GT (out.getMagnitude (0, soundLength - soundLength / 50, soundLength / 50), 0.2f * (float) level);
        EXPECT_EQ (out.getMagnitude (0, soundLength, out.getNumSamples() - soundLength), 0.0f);
    }
}

TEST (SignalGeneratorFile, UnplayableFilesAreRefusedSilentlyForTheAudioAndWithAReasonInTheLog)
{
    constexpr double fs = 8000.0;

    const auto validWav = AudioFileFixtures::write ("valid.wav", fs, 1, 800, 16, cosines (fs));
    juce::MemoryBlock cutHeader;
    validWav.loadFileAsData (cutHeader);
    cutHeader.setSize (30);

    juce::MemoryBlock garbage (4096);
    juce::Random (7).fillBitsRandomly (garbage.getData(), garbage.getSize());
    const juce::String text ("this is not audio\n");

    struct Case
    {
        const char* name;
        std::function<juce::File()> makeFile;
        const char* reason;   // empty: accepted
    };

    const Case cases[] = {
        { "exactly 10 s", [] { return AudioFileFixtures::write ("ten.wav", fs, 1, 80000, 16, cosines (fs)); }, "" },
        { "10.01 s", [] { return AudioFileFixtures::write ("longer.wav", fs, 1, 80080, 16, cosines (fs)); }, "longer than 10 seconds" },
        { "a missing file", [] { return AudioFileFixtures::getFolder().getChildFile ("missing.wav"); }, "no such file" },
        { "random bytes named .wav", [&] { return AudioFileFixtures::writeBytes ("garbage.wav", garbage); }, "not an audio file" },
        { "a WAV cut inside its header", [&] { return AudioFileFixtures::writeBytes ("cut.wav", cutHeader); }, "no audio format or no samples in it" },
        { "text named .flac", [&] { return AudioFileFixtures::writeBytes ("text.flac", { text.toRawUTF8(), text.getNumBytesAsUTF8() }); }, "not a FLAC stream" },
        { "an empty file named .ogg", [] { return AudioFileFixtures::writeBytes ("empty.ogg", {}); }, "not an audio file" },
        { "float samples that are not numbers", [] { return AudioFileFixtures::write ("nan.wav", fs, 1, 800, 32,
              [] (int n, int) { return n == 400 ? std::numeric_limits<float>::quiet_NaN() : 0.5f; }); }, "damaged samples" },
        // Nothing below is opened: a pipe without a writer would block the loader for good.
        { "a pipe without a writer", [] { return special ("pipe.wav", [] (const char* path) { return ::mkfifo (path, 0600); }); }, "a pipe" },
        { "a socket", [] { return special ("socket.wav", bindSocket); }, "a socket" },
        { "/dev/zero", [] { return juce::File ("/dev/zero"); }, "a device" },
        { "/dev/urandom", [] { return juce::File ("/dev/urandom"); }, "a device" },
        { "/dev/null", [] { return juce::File ("/dev/null"); }, "a device" },
        { "a folder", [] { return special ("folder.wav", [] (const char* path) { return ::mkdir (path, 0700); }); }, "a folder" },
        { "a loop of links", [] { return special ("loop.wav", [] (const char* path) { return ::symlink (path, path); }); }, "a loop of symbolic links" },
        { "a sparse WAV claiming two billion frames", [] { return sparseWavClaimingTwoBillionFrames(); }, "larger than 508 MB" },
    };

    for (const auto& testCase : cases)
    {
        SCOPED_TRACE (testCase.name);
        LogCapture log;
        const auto file = testCase.makeFile();

        // A good file plays first, so that silence afterwards means the refusal, not nothing.
        FilePort port (fs);
        port.choose (validWav.getFullPathName(), 1.0, 1.0);
        port.waitForSound();

        port.choose (file.getFullPathName(), 1.0, 1.0);

        if (juce::String (testCase.reason).isEmpty())
        {
            port.waitForSound();
            EXPECT_TRUE (log.getLines().isEmpty()) << log.getLines().joinIntoString ("\n");
            continue;
        }

        const auto line = log.waitForLine ({ file.getFullPathName(), testCase.reason });
        EXPECT_TRUE (line.startsWith ("SignalGenerator cannot play")) << log.getLines().joinIntoString ("\n");

        const auto written = port.render (2, 8000);
        const auto added = port.render (2, 8000, true, 0.25f);

        for (int c = 0; c < 2; ++c)
        {
            EXPECT_EQ (written.getMagnitude (c, 0, 8000), 0.0f);
            EXPECT_EQ (juce::FloatVectorOperations::findMinAndMax (added.getReadPointer (c), 8000), juce::Range<float> (0.25f, 0.25f));
        }
    }
}

// A Linux file name may hold a line break or a terminal's command: the refusal's log line
// stays one line, with each control character of the path written as its code. So it is
// for a file refused once decoded, and for one that gets no thread to decode it: here in
// a process of another user (65534) that may start no more threads (RLIMIT_NPROC 0).
TEST (SignalGeneratorFile, ControlCharactersOfAPathAreEscapedInItsLogLine)
{
    const auto name = juce::String::fromUTF8 ("two\nSignalGenerator cannot play \"x.wav\": y\x1b[2J\xc2\x9b.wav");
    const auto file = AudioFileFixtures::writeBytes (name, { "not audio", 9 });
    ASSERT_TRUE (file.existsAsFile());

    // The generator's log line, or why the setup failed.
    const auto refusalLine = [&file] (const std::function<juce::String()>& beforeChoosing)
    {
        LogCapture log;
        FilePort port (8000.0);
        const auto whyNot = beforeChoosing();

        if (whyNot.isNotEmpty())
            return whyNot;

        port.choose (file.getFullPathName(), 1.0, 1.0);
        return log.waitForLine ({ "SignalGenerator cannot play" });
    };

    // The generator's threads run already; no new one starts.
    const auto startingNoThread = []() -> juce::String
    {
        const rlimit none { 0, 0 };

        if (::setrlimit (RLIMIT_NPROC, &none) != 0)
            return "failed: no thread limit (" + juce::String (std::strerror (errno)) + ")";

        return ForkedProcess::becomeNobody();
    };

    const auto escapedLine = [] (const char* reason)
    {
        return "SignalGenerator cannot play \"" + AudioFileFixtures::getFolder().getFullPathName()
             + "/two\\x0ASignalGenerator cannot play \"x.wav\": y\\x1B[2J\\x9B.wav\": " + reason;
    };

    // Forked first, while this process runs no decode.
    const auto withoutThread = ForkedProcess::run ([&] { return refusalLine (startingNoThread); });
    EXPECT_EQ (refusalLine ([] { return juce::String(); }), escapedLine ("not an audio file of a readable format, or damaged"));

    if (withoutThread.startsWith ("not permitted"))
        GTEST_SKIP() << "a file that gets no thread is not seen: " << withoutThread << " (the tests run as root in CI)";

    EXPECT_EQ (withoutThread, escapedLine ("no thread to decode it"));
}

TEST (SignalGeneratorFile, RestartPlaysTheFileFromItsBeginning)
{
    constexpr double fs = 8000.0;
    const auto file = AudioFileFixtures::write ("restart.wav", fs, 1, 4000, 32, cosines (fs));

    FilePort port (fs);
    port.choose (file.getFullPathName(), 1.0, 1.0);
    port.waitForSound();
    port.render (1, 1000);   // part way into the file

    port.generator.restart();
    const auto out = port.render (1, 256);

    for (int n = 0; n < 256; ++n)
        ASSERT_NEAR (out.getSample (0, n), cosineOfChannel (n, 0, fs), 1e-6) << n;
}

TEST (SignalGeneratorFile, ANewFileSilencesTheOldOneUntilItArrives)
{
    constexpr double fs = 8000.0;
    const auto first = AudioFileFixtures::write ("first.wav", fs, 1, 8000, 32, [] (int, int) { return 0.5f; });
    const auto second = AudioFileFixtures::write ("second.wav", fs, 1, 80000, 32, [] (int, int) { return -0.5f; });

    FilePort port (fs);
    port.choose (first.getFullPathName(), 1.0, 1.0);
    port.waitForSound();

    port.choose (second.getFullPathName(), 1.0, 1.0);
    bool arrived = false;

    while (! arrived)
    {
        const auto block = port.render (1, 64);

        for (int n = 0; n < 64; ++n)
        {
            ASSERT_NE (block.getSample (0, n), 0.5f) << "the old file played after the new one was chosen";
            arrived = arrived || block.getSample (0, n) == -0.5f;
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }
}

TEST (SignalGeneratorFile, KeepsItsFileAcrossTypeChangesAndReloadsItForANewRate)
{
    constexpr double fs = 8000.0;
    LogCapture log;
    const auto file = AudioFileFixtures::write ("kept.wav", fs, 1, 2000, 32, cosines (fs));

    FilePort port (fs);
    port.choose (file.getFullPathName(), 1.0, 1.0);
    port.waitForSound();

    // Away to a sine and back: the decoded file plays at once.
    auto sine = port.record;
    sine.sgType = signalTypeSine;
    port.generator.reconfigure (sine);
    port.record = sine;
    port.render (1, 500);

    port.choose (file.getFullPathName(), 1.0, 1.0);
    const auto back = port.render (1, 64);

    for (int n = 0; n < 64; ++n)
        ASSERT_NEAR (back.getSample (0, n), cosineOfChannel (n, 0, fs), 1e-6) << n;

    // A new host rate: decoded again, twice as long at twice the rate.
    port.generator.prepareToPlay (2.0 * fs);
    port.waitForSound();
    port.generator.restart();
    const auto out = port.render (1, 16000);

    EXPECT_GT (out.getMagnitude (0, 3900, 100), 0.5f);
    EXPECT_EQ (out.getMagnitude (0, 4000, 12000), 0.0f);
    EXPECT_TRUE (log.getLines().isEmpty());
}

TEST (SignalGeneratorFile, TurningToTheFileARestoredRecordNamesPlaysIt)
{
    const auto file = AudioFileFixtures::write ("remembered.wav", 44100.0, 1, 4410, 16, [] (int, int) { return 0.5f; });

    // A restored record: another type, with the file it played in an earlier session.
    FilePort port (44100.0);
    port.record.sgType = signalTypeSine;
    port.record.setFilename (file.getFullPathName());

    port.choose (file.getFullPathName(), 1.0, 1.0);
    port.waitForSound();
}
