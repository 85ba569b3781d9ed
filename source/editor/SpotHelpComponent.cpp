#include "editor/SpotHelpComponent.h"

#include "controls/ZoomLookup.h"

SpotHelpComponent::SpotHelpComponent()
{
    textEditor.setReadOnly (true);
    textEditor.setMultiLine (true, true);
    textEditor.setCaretVisible (false);
    textEditor.setScrollbarsShown (true);
    addAndMakeVisible (textEditor);
}

void SpotHelpComponent::updateHelpView()
{
    textEditor.setText (helpText, true);
}

void SpotHelpComponent::resized()
{
    // A font change applies to text put in later; the text shown keeps its size.
    textEditor.setFont (juce::Font (15.0f * ZoomLookup::getZoom (*this), juce::Font::plain));
    textEditor.setBounds (getLocalBounds());
}
