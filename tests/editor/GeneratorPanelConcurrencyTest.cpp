#include "editor/SignalFlowDiagram.h"
#include "editor/SignalGeneratorEditor.h"
#include "engine/pairing/GroupTables.h"
#include "support/AudioThreadStandIn.h"
#include "support/CommonBarModelComponent.h"
#include "support/ProcessorPair.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

#include <thread>

namespace
{
    /** The window: forwards clicks to its diagram and holds the generator panel. */
    struct Window : public CommonBarModelComponent
    {
        explicit Window (VarnicAudioProcessor& post)
            : CommonBarModelComponent (100),
              diagram (post.settings, *this, nullptr),
              panel (post, nullptr)
        {
            diagram.publishInputSwitch = [&post] (bool toGenerator) { post.publishInputSwitch (toGenerator); };
            setSize (180, 420);
            addAndMakeVisible (panel);
            panel.setBounds (2, 70, 177, 348);
        }

        void mouseDown (const juce::MouseEvent& e) override   { diagram.mouseDown (e); }

        SignalFlowDiagram diagram;
        SignalGeneratorEditor panel;
    };
}

// The pre instance plays on a thread standing in for its audio thread while the test's
// thread, as the message thread, turns the post window's knobs, picks signal types and
// flips the input switch. Every edit crosses through the group tables only; once the
// audio thread has stopped, the pre plays exactly the last settings.
TEST (GeneratorPanelConcurrency, EditsReachAPlayingPreInstanceWithoutARace)
{
    ProcessorPair pair (4, 48000.0, 256);
    pair.connect();
    Window window (pair.post);
    auto& port1 = window.panel.getPort (0);
    auto& port2 = window.panel.getPort (1);

    AudioThreadStandIn preThread (pair.pre, 256);

    const int types[] = { signalTypeSine, signalTypeWhiteNoise, signalTypeTwoStepSine, signalTypeOff };
    const auto inputSwitch = SignalFlowDiagram::getHotspotCentre (SignalFlowDiagram::Hotspot::inputSwitch);

    for (int i = 0; i < 400; ++i)
    {
        port1.getTypeCombo().setSelectedId (types[i % 4], juce::sendNotificationSync);
        port1.getFrequencySlider().getSlider()->setValue (100.0 + i, juce::sendNotificationSync);
        port2.getLevelSlider().getSlider()->setValue (-(double) (i % 90) - 1.0, juce::sendNotificationSync);
        port2.getIntervalSlider().getSlider()->setValue (100.0 * (1 + i % 50), juce::sendNotificationSync);

        if (i % 7 == 0)
            SyntheticMouse (window).down (inputSwitch);

        if (i % 50 == 0)
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
    }

    // Let the pre take the last word before its thread stops.
    preThread.waitForBlocks (4);
    preThread.stop();

    const auto& sent = pair.post.settings.getModeParameters (analysisModeSpectrum).sharedParameters;
    const auto& playing = pair.pre.settings.getModeParameters (analysisModeSpectrum).sharedParameters;

    EXPECT_EQ (playing.inputSwitchToSG, sent.inputSwitchToSG);

    for (int port = 0; port < 2; ++port)
    {
        EXPECT_EQ (playing.generatorParameters[port].sgType, sent.generatorParameters[port].sgType);
        EXPECT_EQ (playing.generatorParameters[port].frequency, sent.generatorParameters[port].frequency);
        EXPECT_EQ (playing.generatorParameters[port].level, sent.generatorParameters[port].level);
        EXPECT_EQ (playing.generatorParameters[port].repeatIntervalSec, sent.generatorParameters[port].repeatIntervalSec);
    }

    EXPECT_EQ (sent.generatorParameters[0].frequency, 100.0 + 399);
}
