#pragma once

#include "controls/FancyFrame.h"
#include "controls/SVGButton.h"
#include "editor/SignalGeneratorParamComp.h"

/** The "Signal Generator" panel laid over the diagram: both test-signal ports of the
    current analysis mode, each edit published to the paired pre instance at once.

    The window owns it, hidden; the diagram's generator symbol shows it, its Close
    button hides it. Message thread only.
*/
class SignalGeneratorEditor : public juce::Component
{
public:
    SignalGeneratorEditor (VarnicAudioProcessor& processor, SpotHelpViewIF* spotHelp);
    ~SignalGeneratorEditor() override;

    /** Shows both ports' records again; the window calls it on every mode change. */
    void refresh();

    /** After a mode or role change: hidden in a pre instance and in the Frequency
        Response and Hammerstein modes, which play fixed test signals; otherwise the
        ports are refreshed and the panel keeps its visibility. */
    void applyAnalysisMode();

    /** Makes the panel visible, in front, with keyboard focus. */
    void showInFront();

    void paint (juce::Graphics&) override;
    void resized() override;

    SignalGeneratorParamComp& getPort (int index) noexcept   { return index == 0 ? port1 : port2; }
    SVGButton& getCloseButton() noexcept                     { return closeButton; }

private:
    VarnicAudioProcessor* const processor;
    SignalGeneratorParamComp port1;
    SignalGeneratorParamComp port2;
    FancyFrame port1Frame { "Port 1" };
    FancyFrame port2Frame { "Port 2" };
    SVGButton closeButton;
    SpotHelpViewIF* const spotHelp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalGeneratorEditor)
};
