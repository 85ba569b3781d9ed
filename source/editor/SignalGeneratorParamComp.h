#pragma once

#include "controls/ComboBoxEx.h"
#include "controls/RotarySliderTypeA.h"
#include "controls/SpotHelpViewIF.h"
#include "engine/settings/SignalGeneratorParameter.h"

class VarnicAudioProcessor;

/** One test-signal port of the generator panel: its signal type, level, frequency and
    repeat interval, and for the file type the audio file.

    It keeps no copy of the settings: it shows the current analysis mode's record of its
    port and writes every edit straight into it, then hands the whole record to the
    paired pre instance. Message thread only.
*/
class SignalGeneratorParamComp : public juce::Component
{
public:
    /** portIndex 0 edits Port 1 (replaces the block), 1 edits Port 2 (added to it). */
    SignalGeneratorParamComp (VarnicAudioProcessor& processor, SpotHelpViewIF* spotHelp, int portIndex);
    ~SignalGeneratorParamComp() override;

    /** Shows the record without writing or publishing anything. */
    void loadFromParameters();

    /** What the chooser returned: a file to check and take, or an empty path when the
        user cancelled (nothing happens). */
    void audioFileChosen (const juce::File&);

    void paint (juce::Graphics&) override;
    void resized() override;

    /** The record this port edits: the current analysis mode's. */
    SignalGeneratorParameter& getRecord() const;

    ComboBoxEx& getTypeCombo() noexcept                { return typeCombo; }
    RotarySliderTypeA& getFrequencySlider() noexcept   { return frequencySlider; }
    RotarySliderTypeA& getLevelSlider() noexcept       { return levelSlider; }
    RotarySliderTypeA& getIntervalSlider() noexcept    { return intervalSlider; }
    juce::TextButton& getLoadButton() noexcept         { return loadButton; }

    /** Opens a chooser for one audio file and later hands its result to fileChosen (an
        empty file when cancelled). By default the platform's dialog, launched
        asynchronously; tests replace it. */
    std::function<void (std::function<void (const juce::File&)> fileChosen)> launchChooser;

    /** Tells the user why a file was refused. By default an asynchronous alert box with
        one "Close" button; tests replace it. */
    std::function<void (const juce::String& message)> showRefusal;

    static const char* const fileTooLongMessage;
    static const char* const pathTooLongMessage;
    static const char* const unreadableFileMessage;

    /** The rounded panel with its "Signal Generator" title bar, which the port's combo box
        covers; the generator panel draws the same. */
    static void paintPanel (juce::Graphics&, juce::Rectangle<int> bounds, float zoom);

private:
    void typeChanged();
    void publish (juce::int32 word);
    void openChooser();
    void showValue (RotarySliderTypeA&, double value);

    VarnicAudioProcessor* const processor;
    ComboBoxEx typeCombo;
    RotarySliderTypeA frequencySlider;
    RotarySliderTypeA levelSlider;
    RotarySliderTypeA intervalSlider;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TextButton loadButton;
    SpotHelpViewIF* const spotHelp;
    const int portIndex;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalGeneratorParamComp)
};
