/*
 * Edits one test-signal port: the combo box and three knobs write each change straight into the
 * current mode's record and then publish that record. The file button starts disk checks on
 * detached threads, and there are two kinds. loadFromParameters checks whether the stored path
 * exists, and audioFileChosen checks whether a newly chosen file is readable and short enough.
 * Both go through runOffMessageThread, which counts them in checksRunning and answers only a port
 * that still exists. A shared atomic serial lets a newer choice, or the destructor, stop an older
 * chosen-file check. A chosen file is stored only if the instance is still a post and the same
 * record is still current.
 */
#include "SignalGeneratorParamComp.h"

#include "controls/ColourPalette.h"
#include "controls/GainDecibels.h"
#include "controls/ZoomLookup.h"
#include "engine/audiofiles/AudioFileLimits.h"
#include "engine/audiofiles/SandboxedDecoder.h"
#include "engine/VarnicAudioProcessor.h"
#include "platform/DetachedThread.h"
#include "platform/ModuleLifetime.h"

const char* const SignalGeneratorParamComp::fileTooLongMessage
    = "Cannot load the file as it is too long. Maximum loadable audio length is 10 sec";
const char* const SignalGeneratorParamComp::pathTooLongMessage
    = "Cannot load the file as its full path is too long. Maximum path length is 1023 bytes";
const char* const SignalGeneratorParamComp::unreadableFileMessage
    = "Cannot load the file as it is not a readable audio file";

namespace
{
    const juce::Array<float> knobProportions { 0.25f, 0.5f, 0.25f };

    // Only off, sine and two-step sine, and any other type outside this list, keep the frequency
    // knob enabled.
    bool hasFrequency (int type)
    {
        return type != signalTypePulse && type != signalTypeWhiteNoise && type != signalTypeLinearChirp
            && type != signalTypeExpChirp && type != signalTypeFile;
    }

    // Only pulse, two-step sine and file use the repeat interval.
    bool hasInterval (int type)
    {
        return type == signalTypePulse || type == signalTypeTwoStepSine || type == signalTypeFile;
    }
}

// The port index is clamped to 0..1 (5 becomes 1), so getRecord's index into generatorParameters
// stays in range.
SignalGeneratorParamComp::SignalGeneratorParamComp (VarnicAudioProcessor& processorToEdit, SpotHelpViewIF* spotHelpPanel, int port)
    : processor (&processorToEdit),
      frequencySlider ("Freq[Hz]", knobProportions, {}, {}),
      levelSlider ("Level[dB]", knobProportions, {}, {}),
      intervalSlider ("Interval", knobProportions, {}, {}),
      spotHelp (spotHelpPanel),
      portIndex (juce::jlimit (0, 1, port))
{
    // Pulses and chirps belong to the measurement modes' presets and have no item.
    typeCombo.addItem ("OFF", signalTypeOff);
    typeCombo.addItem ("Sine", signalTypeSine);
    typeCombo.addItem ("White Noise", signalTypeWhiteNoise);
    typeCombo.addItem ("2 Step Sine", signalTypeTwoStepSine);
    typeCombo.addItem ("File", signalTypeFile);

    auto* frequency = frequencySlider.getSlider();
    frequency->setRange (10.0, 20000.0, 0.01);
    // With this skew, 1000 Hz sits at the knob's mid-travel, between 10 Hz and 20 kHz.
    frequency->setSkewFactorFromMidPoint (1000.0);
    frequency->setNumDecimalPlacesToDisplay (2);
    frequency->setTextValueSuffix ("Hz");

    auto* level = levelSlider.getSlider();
    // The knob works in decibels, but the record holds linear gain; the callback below converts
    // between them.
    level->setRange (-100.0, 0.0, 0.1);
    level->setNumDecimalPlacesToDisplay (1);
    level->setTextValueSuffix ("dB");

    auto* interval = intervalSlider.getSlider();
    // The knob shows milliseconds in 100 ms steps, while the record holds seconds.
    interval->setRange (100.0, 6000.0, 100.0);
    interval->setNumDecimalPlacesToDisplay (0);
    interval->setTextValueSuffix ("ms");

    loadButton.setButtonText ("Load");
    loadButton.setTooltip ("Choose a file");

    addAndMakeVisible (typeCombo);
    addAndMakeVisible (frequencySlider);
    addAndMakeVisible (levelSlider);
    addAndMakeVisible (intervalSlider);
    // The load button starts hidden; resized shows it only for the file type.
    addChildComponent (loadButton);

    typeCombo.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Signal type of generated signal.");
    frequencySlider.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Frequncy of generated signal.");
    levelSlider.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Level of generated signal.");
    intervalSlider.onMouseEnterExit = SpotHelpViewIF::hoverCallback (spotHelp, "Repeat interval in sec.");

    typeCombo.onChange = [this] { typeChanged(); };

    frequency->onValueChange = [this, frequency]
    {
        getRecord().frequency = frequency->getValue();
        publish (sharedParametersChanged);
    };

    // The knob's lowest step stores 0.00001, not silence.
    level->onValueChange = [this, level]
    {
        // Decibels become linear gain: 0 dB stores 1, and -6 dB stores about 0.501.
        getRecord().level = std::pow (10.0, level->getValue() / 20.0);
        publish (sharedParametersChanged);
    };

    interval->onValueChange = [this, interval]
    {
        // For example, 1500 ms stores 1.5.
        getRecord().repeatIntervalSec = interval->getValue() / 1000.0;
        publish (sharedParametersChanged);
    };

    loadButton.onClick = [this] { openChooser(); };

    launchChooser = [this] (std::function<void (const juce::File&)> fileChosen)
    {
        // The chooser is kept in a member because an asynchronous dialog needs its chooser alive
        // until it answers; a new launch replaces the previous one.
        fileChooser = std::make_unique<juce::FileChooser> ("Select a Wave file to play...", juce::File(), "*.wav", true);
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [fileChosen] (const juce::FileChooser& chooser) { fileChosen (chooser.getResult()); });
    };

    showRefusal = [] (const juce::String& message)
    {
        // The alert has no callback, so closing it does nothing more.
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withTitle ({})
                                          .withMessage (message)
                                          .withButton ("Close"),
                                      nullptr);
    };

    storedFileExists = [] (const juce::File& file) { return file.exists(); };

    // This also starts the existence check of the stored file, if its path is absolute.
    loadFromParameters();
}

// checksRunning counts both kinds of check; a check that has not answered yet still has a detached
// thread that will run this module's code.
SignalGeneratorParamComp::~SignalGeneratorParamComp()
{
    // The child of a check still running goes now.
    newestCheck->fetch_add (1, std::memory_order_acq_rel);

    // A check still running (perhaps stuck on a dead disk) returns into this code
    // whenever it comes back, even after the host has let the module go.
    if (checksRunning > 0)
        ModuleLifetime::keepLoaded();
}

// The count rises before the thread starts. It falls when the answer reaches a live port, or at
// once if no thread could be started. An answer that arrives after the port is destroyed is
// dropped and never decrements.
template <typename Result>
void SignalGeneratorParamComp::runOffMessageThread (std::function<Result()> check, std::function<void (SignalGeneratorParamComp&, Result)> answer)
{
    auto deliver = [safeThis = juce::Component::SafePointer<SignalGeneratorParamComp> (this), answer = std::move (answer)] (Result result)
    {
        if (auto* port = safeThis.getComponent())
        {
            --port->checksRunning;
            answer (*port, result);
        }
    };

    ++checksRunning;

    // A check no thread can be started for never answers; the user may choose again.
    const auto checkThenAnswer = [check = std::move (check), deliver = std::move (deliver)]
    {
        const auto result = check();
        // The result is copied into the message-loop call, so the thread ends without waiting for
        // delivery.
        juce::MessageManager::callAsync ([deliver, result] { deliver (result); });
    };

    if (! DetachedThread::start ("AudioFileCheck", checkThenAnswer))
        --checksRunning;
}

SignalGeneratorParameter& SignalGeneratorParamComp::getRecord() const
{
    // The record is looked up again on each call, so after a mode switch the same port edits
    // another record; canStillTake compares record addresses for this reason.
    return processor->settings.currentModeRecord().sharedParameters.generatorParameters[portIndex];
}

//==============================================================================
void SignalGeneratorParamComp::showValue (RotarySliderTypeA& knob, double value)
{
    auto* slider = knob.getSlider();
    // A NaN or infinite stored value shows as the knob's minimum. Notification is suppressed, so
    // showing a value never writes it back or publishes it.
    slider->setValue (std::isfinite (value) ? value : slider->getMinimum(), juce::dontSendNotification);
}

void SignalGeneratorParamComp::loadFromParameters()
{
    const auto& record = getRecord();

    // A stored type that has no item leaves the combo reading 0.
    typeCombo.setSelectedId (record.sgType, juce::dontSendNotification);
    showValue (frequencySlider, record.frequency);
    // The stored gain is shown in decibels; for example, 0.5 shows as about -6.0 dB.
    showValue (levelSlider, GainDecibels::fromGain ((float) record.level));
    showValue (intervalSlider, record.repeatIntervalSec * 1000.0);

    // A stored file that is gone keeps its path in the record. The button names a file
    // while its check runs, and asks for one once the check has not found it.
    const auto path = record.getFilename();

    // A relative or empty path is never checked, and the button asks for a file at once.
    if (! juce::File::isAbsolutePath (path))
    {
        storedPathShown = path;
        loadButton.setButtonText ("Choose a file");
    }
    else if (path != storedPathBeingChecked)   // one check per path at a time, even when the disk hangs
    {
        // If the last answer was for this same path, the button keeps it, so a "Choose a file"
        // answer does not flicker back to the file name while the path is checked again.
        if (path != storedPathShown)
            loadButton.setButtonText (juce::File (path).getFileName());

        storedPathBeingChecked = path;
        // The check captures a copy of storedFileExists and the file, so its thread touches
        // nothing in the port.
        runOffMessageThread<bool> ([exists = storedFileExists, file = juce::File (path)] { return exists (file); },
                                   [path] (SignalGeneratorParamComp& port, bool exists) { port.storedFileChecked (path, exists); });
    }

    if (getParentComponent() != nullptr)
        resized();
}

void SignalGeneratorParamComp::storedFileChecked (const juce::String& path, bool exists)
{
    // Only the answer for the newest path clears the marker; an older path's late answer leaves it
    // set.
    if (path == storedPathBeingChecked)
        storedPathBeingChecked.clear();

    if (path != getRecord().getFilename())
        return;   // the record names another file by now, checked on its own

    storedPathShown = path;
    loadButton.setButtonText (exists ? juce::File (path).getFileName() : juce::String ("Choose a file"));
}

void SignalGeneratorParamComp::typeChanged()
{
    const auto type = typeCombo.getSelectedId();

    // Id 0 means nothing is selected; nothing is written or published.
    if (type == 0)
        return;

    getRecord().sgType = type;
    publish (sharedParametersChanged);
    // Relayout shows or hides the load button and enables the knobs that suit the new type.
    resized();
}

void SignalGeneratorParamComp::publish (juce::int32 word)
{
    // The whole shared-parameter block of the current mode is published, not just this port's
    // record.
    processor->publishSharedParameters (processor->settings.currentModeRecord().sharedParameters, word);
}

//==============================================================================
void SignalGeneratorParamComp::openChooser()
{
    if (launchChooser == nullptr)
        return;

    // The chooser may answer after this port is gone.
    launchChooser ([safeThis = juce::Component::SafePointer<SignalGeneratorParamComp> (this)] (const juce::File& file)
    {
        if (safeThis != nullptr)
            safeThis->audioFileChosen (file);
    });
}

void SignalGeneratorParamComp::refuse (const juce::String& message)
{
    if (showRefusal != nullptr)
        showRefusal (message);
}

bool SignalGeneratorParamComp::canStillTake (const SignalGeneratorParameter& chosenFor) const
{
    // A pre instance's set 0 is its audio thread's, which plays it; and a file chosen
    // for one mode's record does not belong in another's.
    return ! processor->settings.isPre.get() && &getRecord() == &chosenFor;
}

void SignalGeneratorParamComp::audioFileChosen (const juce::File& file)
{
    const auto path = file.getFullPathName();

    // An empty path means the chooser was cancelled.
    if (path.isEmpty() || ! canStillTake (getRecord()))
        return;

    // A path cut to fit the record would name another file.
    if (path.getNumBytesAsUTF8() >= (size_t) SignalGeneratorParameter::filenameCapacity)
    {
        refuse (pathTooLongMessage);
        return;
    }

    // A newer choice, or the panel closing, ends this check's child.
    const auto check = newestCheck->fetch_add (1, std::memory_order_acq_rel) + 1;
    const auto replaced = [newest = newestCheck, check] { return newest->load (std::memory_order_acquire) != check; };
    // The record's address is taken now, so the answer can tell whether the mode changed while the
    // check ran.
    const auto* chosenFor = &getRecord();
    runOffMessageThread<Verdict> ([file, replaced] { return checkChosenFile (file, replaced); },
                                  [file, chosenFor] (SignalGeneratorParamComp& port, Verdict verdict) { port.chosenFileChecked (file, *chosenFor, verdict); });
}

SignalGeneratorParamComp::Verdict SignalGeneratorParamComp::checkChosenFile (const juce::File& file, const std::function<bool()>& replaced)
{
    bool stopped = false;
    // Only the header is requested. replaced is passed in so the decode can stop early, and it
    // sets stopped when it does.
    const auto reply = SandboxedDecoder::decode (file, SandboxedDecoder::Request::header, replaced, stopped);

    if (stopped)
        return Verdict::replaced;

    // The loader's own limits: a file it would refuse must not be stored as accepted. A
    // reply that is not refused holds a supported rate, channels and a length.
    if (reply.refusal.isNotEmpty())
        return Verdict::unreadable;

    const auto seconds = (double) reply.lengthInSamples / reply.sampleRate;
    // A file exactly at the limit is accepted, since the test is <=; for example, 480000 samples
    // at 48000 Hz give 10.0 s.
    return seconds <= AudioFileLimits::maxLengthSeconds ? Verdict::accepted : Verdict::tooLong;
}

void SignalGeneratorParamComp::chosenFileChecked (const juce::File& file, const SignalGeneratorParameter& chosenFor, Verdict verdict)
{
    // A replaced check, or a record that has changed in the meantime, ends silently with no
    // refusal shown.
    if (verdict == Verdict::replaced || ! canStillTake (chosenFor))
        return;

    if (verdict == Verdict::unreadable)
    {
        refuse (unreadableFileMessage);
        return;
    }

    if (verdict == Verdict::tooLong)
    {
        refuse (fileTooLongMessage);
        return;
    }

    const auto path = file.getFullPathName();
    // canStillTake has just confirmed that getRecord() is the record the file was chosen for.
    getRecord().setFilename (path);
    publish (sharedParametersChanged | restartGenerators);
    // Marking the path as answered means a later loadFromParameters keeps the file name on the
    // button during its own existence check.
    storedPathShown = path;
    loadButton.setButtonText (file.getFileName());
}

//==============================================================================
void SignalGeneratorParamComp::paintPanel (juce::Graphics& g, juce::Rectangle<int> bounds, float zoom)
{
    // The panel is inset 4 px on each side; both the generator panel and each port draw it.
    const auto width = juce::jmax (0, bounds.getWidth() - 8);
    const auto height = juce::jmax (0, bounds.getHeight() - 8);

    juce::Path panel;
    panel.addRoundedRectangle (juce::Rectangle<int> (4, 4, width, height).toFloat(), 4.0f);
    g.setColour (themeBackgroundColour.withAlpha ((juce::uint8) 250));
    g.fillPath (panel);

    // The saved state restores the clip region when painting ends.
    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (panel);

    // Each channel is scaled by about 0.714 and truncated; for example, 200 becomes 142.
    const auto darken = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.71428573f); };
    // The title bar is 20 px at 100 %, clamped to the panel's height, and its text is inset 5 px
    // on each side.
    const auto titleHeight = juce::jmin (height, (int) (20.0f * zoom));
    g.setColour (juce::Colour (darken (themeBackgroundColour.getRed()), darken (themeBackgroundColour.getGreen()),
                               darken (themeBackgroundColour.getBlue()), (juce::uint8) 250));
    g.fillRect (4, 4, width, titleHeight);

    g.setColour (themeTextColour);
    g.setFont (juce::Font (15.0f * zoom));
    g.drawText ("Signal Generator", juce::Rectangle<int> (9, 9, width - 10, titleHeight - 10), juce::Justification::centred, true);
}

void SignalGeneratorParamComp::paint (juce::Graphics& g)
{
    paintPanel (g, getLocalBounds(), ZoomLookup::getZoom (*this));
}

void SignalGeneratorParamComp::resized()
{
    const auto zoom = ZoomLookup::getZoom (*this);
    // One control row is 20 px at 100 %.
    const auto row = (int) (20.0f * zoom);
    auto area = juce::Rectangle<int> (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));
    const auto width = area.getWidth();

    typeCombo.setBounds (area.removeFromTop (row));

    // A type without an item reads as 0 here.
    const auto type = typeCombo.getSelectedId();

    // Only the file type gets a load-button row, 2 px below the combo box.
    if (type == signalTypeFile)
    {
        area.removeFromTop (2);
        loadButton.setBounds (area.removeFromTop (row));
    }

    loadButton.setVisible (type == signalTypeFile);

    // The knob row is 60 px at 100 %. Level and frequency each take a third of the inner width,
    // and interval takes the remainder: for a width of 200 that is 66, 66 and 68.
    auto knobs = area.removeFromTop ((int) (60.0f * zoom));
    levelSlider.setBounds (knobs.removeFromLeft (width / 3));
    frequencySlider.setBounds (knobs.removeFromLeft (width / 3));
    intervalSlider.setBounds (knobs);

    frequencySlider.setEnabled (hasFrequency (type));
    intervalSlider.setEnabled (hasInterval (type));
    levelSlider.setEnabled (true);
}
