#include "engine/generators/SignalGenerator.h"
#include "support/AudioFileFixtures.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    SignalGeneratorParameter fileRecord (const juce::File& file)
    {
        SignalGeneratorParameter record;
        record.sgType = signalTypeFile;
        record.level = 1.0;
        record.repeatIntervalSec = 10.0;
        record.setFilename (file.getFullPathName());
        return record;
    }
}

TEST (SignalGeneratorConcurrency, FilesChangeHandsWhileBlocksRun)
{
    constexpr double fs = 8000.0;
    LogCapture log;

    // Each file holds one value throughout, so a block shows which file it came from.
    const juce::File files[] = {
        AudioFileFixtures::write ("a.wav", fs, 1, 800, 32, [] (int, int) { return 0.125f; }),
        AudioFileFixtures::write ("b.wav", fs, 2, 80000, 32, [] (int, int) { return 0.25f; }),
        AudioFileFixtures::getFolder().getChildFile ("not-there.wav"),
        AudioFileFixtures::write ("c.flac", 16000.0, 1, 16000, 16, [] (int, int) { return 0.5f; }),
    };

    std::vector<SignalGeneratorParameter> choices;
    for (auto& f : files)
        choices.push_back (fileRecord (f));

    SignalGeneratorParameter record;
    SignalGenerator generator (record);
    generator.prepareToPlay (fs);

    std::vector<float> valuesHeard;
    float last = 0.0f;

    std::thread audio ([&]
    {
        juce::AudioBuffer<float> block (2, 32);

        const auto choose = [&] (const SignalGeneratorParameter& choice)
        {
            generator.reconfigure (choice);
            record = choice;
            generator.restart();
        };

        // Changes faster than the loader can follow, so requests wait and answers go stale.
        for (int i = 0; i < 3000; ++i)
        {
            if (i % 7 == 0)
                choose (choices[(size_t) (i / 7) % choices.size()]);

            generator.generate (block, false);
            valuesHeard.push_back (block.getSample (1, 31));

            if (i % 50 == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }

        choose (choices[0]);

        for (int i = 0; i < 5000 && last != 0.125f; ++i)
        {
            generator.generate (block, false);
            last = block.getSample (0, 0);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
    });

    audio.join();

    EXPECT_EQ (last, 0.125f);

    for (auto v : valuesHeard)
        ASSERT_TRUE (v == 0.0f || v == 0.125f || v == 0.25f || v == 0.5f) << v;
}

TEST (SignalGeneratorConcurrency, GeneratorsGoWhileTheirFilesAreDecoded)
{
    const auto file = AudioFileFixtures::write ("big.wav", 48000.0, 2, 480000, 32, [] (int n, int) { return (float) (n % 2); });
    const auto choice = fileRecord (file);

    for (int i = 0; i < 10; ++i)
    {
        SignalGeneratorParameter record;
        auto generator = std::make_unique<SignalGenerator> (record);
        generator->prepareToPlay (48000.0);

        std::thread audio ([&]
        {
            juce::AudioBuffer<float> block (2, 64);
            generator->reconfigure (choice);
            record = choice;
            generator->restart();
            generator->generate (block, false);
        });

        audio.join();
        std::this_thread::sleep_for (std::chrono::milliseconds (i * 3));
        generator.reset();   // the decode may be running: it is left to finish on its own
    }
}
