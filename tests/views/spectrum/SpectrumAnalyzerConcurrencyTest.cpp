#include "support/SpectrumViewRig.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <random>
#include <thread>

TEST (SpectrumAnalyzerConcurrency, MessageThreadChangesTheViewWhileItIsPainted)
{
    // The audio thread queues noise, the worker drains it, a render thread paints as the
    // OpenGL thread would, and this thread drags the axes, resizes the view, switches
    // modes, replaces the captions, changes the transform and the rate, and hides and
    // shows the view (the worker then drops what queued meanwhile).
    SpectrumViewRig rig (100);
    auto& view = *rig.view;
    rig.processor.settings.speAnaOscilloParameter.modes[0].showPeak = true;
    std::atomic<bool> done { false };

    std::thread audio ([&]
    {
        std::minstd_rand random (7);
        std::uniform_real_distribution<float> noise (-0.5f, 0.5f);
        std::vector<float> block (256);

        while (! done)
        {
            for (auto& s : block)
                s = noise (random);

            const float* channels[] = { block.data(), block.data(), block.data(), block.data() };
            rig.processor.spectrumFifo.write (channels, 4, (int) block.size(), false);
            std::this_thread::sleep_for (std::chrono::microseconds (500));
        }
    });

    std::atomic<int> frames { 0 };

    std::thread render ([&]
    {
        while (! done)
        {
            rig.render (frames % 2 == 0 ? 1.0f : 2.0f);
            ++frames;
        }
    });

    SyntheticMouse mouse (view);
    const int modes[] = { analysisModeSpectrum, analysisModeFrequencyResponse, analysisModeHammerstein };

    for (int round = 0; round < 30; ++round)
    {
        mouse.enter ({ 300, 150 });
        mouse.move ({ 30, 305 });
        mouse.down ({ 30, 160 });
        mouse.drag ({ 30, 160.0f + (float) (round % 7) * 10.0f - 30.0f });
        mouse.up ({ 30, 170 });
        mouse.down ({ 690, 305 });
        mouse.drag ({ 690, 250 });
        mouse.up ({ 690, 250 });
        mouse.exit ({ 800, 150 });

        view.setBounds (0, 0, 500 + (round % 5) * 50, 250 + (round % 3) * 40);
        view.setVisible (round % 4 != 3);
        rig.editor.setScalePercent (round % 2 == 0 ? 100 : 150);
        view.leftAxisCaption = "Gain[dB] " + juce::String (round);
        view.rightAxisCaption = juce::String (round) + " Phase[deg]";
        view.sampleRate = round % 2 == 0 ? 44100.0 : 0.0;
        rig.processor.showDebugInfo = round % 3 == 0;
        rig.processor.settings.speAnaOscilloParameter.chmode = 1 + round % 6;
        rig.processor.settings.speAnaOscilloParameter.fftOrder = 8 + round % 8;
        view.prepareFft();

        if (round % 5 == 0)
        {
            rig.processor.settings.analysisMode = modes[(round / 5) % 3];
            view.setLeftAxis (round % 2 == 0 ? rig.levelAxisPreset : rig.hammersteinAxisPreset);
            view.setRightAxis (rig.phaseAxisPreset);
            view.showRightAxis = round % 2 == 0;
            view.resetRequest.exchange (true);
            view.recomputeHammersteinDisplay();
        }

        std::this_thread::sleep_for (std::chrono::milliseconds (5));
    }

    // The render thread goes on rendering frames after the last change.
    const auto before = frames.load();

    while (frames.load() < before + 3)
        std::this_thread::sleep_for (std::chrono::milliseconds (1));

    done = true;
    audio.join();
    render.join();
}
