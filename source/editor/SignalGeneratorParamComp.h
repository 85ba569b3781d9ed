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
    paired pre instance. Message thread only, but for the checks that touch the disk:
    whether a chosen file can be played, and whether the stored one exists. Those run
    on threads of their own, since a disk may take seconds or forever to answer, and
    come back through the message loop to a port that still exists.
*/
class SignalGeneratorParamComp : public juce::Component
{
public:
    /** portIndex 0 edits Port 1 (replaces the block), 1 edits Port 2 (added to it). */
    SignalGeneratorParamComp (VarnicAudioProcessor& processor, SpotHelpViewIF* spotHelp, int portIndex);
    ~SignalGeneratorParamComp() override;

    /** Shows the record without writing or publishing anything. The button names the
        stored file once its check finds it, or asks for one. */
    void loadFromParameters();

    /** What the chooser returned: a file to check and take, or an empty path when the
        user cancelled (nothing happens). The file is taken or refused once its check
        answers, into the record it was chosen for: not when the instance has become a
        pre or the panel shows another record by then. */
    void audioFileChosen (const juce::File&);

    /** A check of a file is running and has not answered yet. */
    bool isCheckingFiles() const noexcept   { return checksRunning > 0; }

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

    /** Whether the stored file exists, asked away from the message thread. By default
        juce::File::exists; tests replace it. */
    std::function<bool (const juce::File&)> storedFileExists;

    static const char* const fileTooLongMessage;
    static const char* const pathTooLongMessage;
    static const char* const unreadableFileMessage;

    /** The rounded panel with its "Signal Generator" title bar, which the port's combo box
        covers; the generator panel draws the same. */
    static void paintPanel (juce::Graphics&, juce::Rectangle<int> bounds, float zoom);

private:
    enum class Verdict { accepted, unreadable, tooLong, replaced };

    void typeChanged();
    void publish (juce::int32 word);
    void openChooser();
    void showValue (RotarySliderTypeA&, double value);
    bool canStillTake (const SignalGeneratorParameter& chosenFor) const;
    void refuse (const juce::String& message);
    void chosenFileChecked (const juce::File&, const SignalGeneratorParameter& chosenFor, Verdict);
    void storedFileChecked (const juce::String& path, bool exists);
    static Verdict checkChosenFile (const juce::File&, const std::function<bool()>& replaced);

    /** Runs check on a thread of its own and hands its result to answer on the message
        thread, unless this port is gone by then. */
    template <typename Result>
    void runOffMessageThread (std::function<Result()> check, std::function<void (SignalGeneratorParamComp&, Result)> answer);

    VarnicAudioProcessor* const processor;
    ComboBoxEx typeCombo;
    RotarySliderTypeA frequencySlider;
    RotarySliderTypeA levelSlider;
    RotarySliderTypeA intervalSlider;
    std::unique_ptr<juce::FileChooser> fileChooser;
    juce::TextButton loadButton;
    SpotHelpViewIF* const spotHelp;
    const int portIndex;
    int checksRunning = 0;                  // launched and not yet answered
    // Message thread to the checks' threads: the serial of the newest chosen file's check;
    // an older check's child is ended.
    const std::shared_ptr<std::atomic<juce::uint32>> newestCheck = std::make_shared<std::atomic<juce::uint32>> (0);
    juce::String storedPathBeingChecked;    // the newest existence check's path while it runs
    juce::String storedPathShown;           // the path whose file the button shows an answer for

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SignalGeneratorParamComp)
};
