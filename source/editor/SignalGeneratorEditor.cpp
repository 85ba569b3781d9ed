/*
 * Builds and lays out the generator panel: a close button across the top and two framed port
 * editors below it, painted with the same panel drawing the ports use, at the window's zoom. The
 * constructor loads both ports' records once. refresh and applyAnalysisMode reload them later, and
 * refresh re-lays out the panel only once it has a parent.
 */
#include "SignalGeneratorEditor.h"

#include "controls/ZoomLookup.h"
#include "engine/VarnicAudioProcessor.h"
#include "resources/IconPaths.h"

SignalGeneratorEditor::SignalGeneratorEditor (VarnicAudioProcessor& processorToEdit, SpotHelpViewIF* spotHelpPanel)
    : processor (&processorToEdit),
      port1 (processorToEdit, spotHelpPanel, 0),
      port2 (processorToEdit, spotHelpPanel, 1),
      closeButton ("Close", IconPaths::close),
      spotHelp (spotHelpPanel)
{
    closeButton.onClick = [this] { setVisible (false); };

    addAndMakeVisible (closeButton);
    addAndMakeVisible (port1Frame);
    addAndMakeVisible (port2Frame);
    addAndMakeVisible (port1);
    addAndMakeVisible (port2);

    refresh();
}

SignalGeneratorEditor::~SignalGeneratorEditor() = default;

void SignalGeneratorEditor::refresh()
{
    port1.loadFromParameters();
    port2.loadFromParameters();

    // Loading a record can change which controls a port shows, so a panel already in the window is
    // laid out again. One not yet added is laid out when it is first sized.
    if (getParentComponent() != nullptr)
        resized();
}

void SignalGeneratorEditor::applyAnalysisMode()
{
    const auto& settings = processor->settings;
    const int mode = settings.analysisMode;

    if (settings.isPre || mode == analysisModeFrequencyResponse || mode == analysisModeHammerstein)
    {
        setVisible (false);
        return;
    }

    refresh();
}

void SignalGeneratorEditor::showInFront()
{
    setVisible (true);
    toFront (true);
}

void SignalGeneratorEditor::paint (juce::Graphics& g)
{
    SignalGeneratorParamComp::paintPanel (g, getLocalBounds(), ZoomLookup::getZoom (*this));
}

void SignalGeneratorEditor::resized()
{
    const auto zoom = ZoomLookup::getZoom (*this);
    const auto width = juce::jmax (0, getWidth() - 8);
    const auto height = juce::jmax (0, getHeight() - 8);

    // The button is 20 px square at 100 %, clamped to the inner area and placed in the top-right
    // corner inside the 4 px margin. For example, a 300 px wide panel at zoom 1.5 gives an inner
    // width of 292, a button width of 30 and an x of 266.
    const auto closeWidth = juce::jmin (width, (int) (20.0f * zoom));
    const auto closeHeight = juce::jmin (height, (int) (20.0f * zoom));
    closeButton.setBounds (width - closeWidth + 4, 4, closeWidth, closeHeight);

    const auto gap = (int) (2.0f * zoom);
    auto rest = juce::Rectangle<int> (4, 4 + closeHeight, width, height - closeHeight);
    rest.removeFromTop (gap);
    port1Frame.setBounds (rest.removeFromTop ((int) (120.0f * zoom)));
    // Port 2's frame is Port 1's moved down by its height plus the gap, so both frames are 120 px
    // tall at 100 % however much height is left.
    port2Frame.setBounds (port1Frame.getBounds().translated (0, port1Frame.getHeight() + gap));

    port1.setBounds (port1Frame.getContentBounds());
    port2.setBounds (port2Frame.getContentBounds());
}
