#include "SignalGeneratorParamComp.h"

#include "controls/ColourPalette.h"
#include "controls/GainDecibels.h"
#include "controls/ZoomLookup.h"
#include "engine/generators/AudioFileLoader.h"
#include "engine/SupportedSampleRate.h"
#include "engine/VarnicAudioProcessor.h"

const char* const SignalGeneratorParamComp::fileTooLongMessage
    = "Cannot load the file as it is too long. Maximum loadable audio length is 10 sec";
const char* const SignalGeneratorParamComp::pathTooLongMessage
    = "Cannot load the file as its full path is too long. Maximum path length is 1023 bytes";
const char* const SignalGeneratorParamComp::unreadableFileMessage
    = "Cannot load the file as it is not a readable audio file";

namespace
{
    const juce::Array<float> knobProportions { 0.25f, 0.5f, 0.25f };

    bool hasFrequency (int type)
    {
        return type != signalTypePulse && type != signalTypeWhiteNoise && type != signalTypeLinearChirp
            && type != signalTypeExpChirp && type != signalTypeFile;
    }

    bool hasInterval (int type)
    {
        return type == signalTypePulse || type == signalTypeTwoStepSine || type == signalTypeFile;
    }
}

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
    frequency->setSkewFactorFromMidPoint (1000.0);
    frequency->setNumDecimalPlacesToDisplay (2);
    frequency->setTextValueSuffix ("Hz");

    auto* level = levelSlider.getSlider();
    level->setRange (-100.0, 0.0, 0.1);
    level->setNumDecimalPlacesToDisplay (1);
    level->setTextValueSuffix ("dB");

    auto* interval = intervalSlider.getSlider();
    interval->setRange (100.0, 6000.0, 100.0);
    interval->setNumDecimalPlacesToDisplay (0);
    interval->setTextValueSuffix ("ms");

    loadButton.setButtonText ("Load");
    loadButton.setTooltip ("Choose a file");

    addAndMakeVisible (typeCombo);
    addAndMakeVisible (frequencySlider);
    addAndMakeVisible (levelSlider);
    addAndMakeVisible (intervalSlider);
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
        getRecord().level = std::pow (10.0, level->getValue() / 20.0);
        publish (sharedParametersChanged);
    };

    interval->onValueChange = [this, interval]
    {
        getRecord().repeatIntervalSec = interval->getValue() / 1000.0;
        publish (sharedParametersChanged);
    };

    loadButton.onClick = [this] { openChooser(); };

    launchChooser = [this] (std::function<void (const juce::File&)> fileChosen)
    {
        fileChooser = std::make_unique<juce::FileChooser> ("Select a Wave file to play...", juce::File(), "*.wav", true);
        fileChooser->launchAsync (juce::FileBrowserComponent::openMode | juce::FileBrowserComponent::canSelectFiles,
                                  [fileChosen] (const juce::FileChooser& chooser) { fileChosen (chooser.getResult()); });
    };

    showRefusal = [] (const juce::String& message)
    {
        juce::AlertWindow::showAsync (juce::MessageBoxOptions()
                                          .withIconType (juce::MessageBoxIconType::NoIcon)
                                          .withTitle ({})
                                          .withMessage (message)
                                          .withButton ("Close"),
                                      nullptr);
    };

    loadFromParameters();
}

SignalGeneratorParamComp::~SignalGeneratorParamComp() = default;

SignalGeneratorParameter& SignalGeneratorParamComp::getRecord() const
{
    return processor->settings.currentModeRecord().sharedParameters.generatorParameters[portIndex];
}

//==============================================================================
void SignalGeneratorParamComp::showValue (RotarySliderTypeA& knob, double value)
{
    auto* slider = knob.getSlider();
    slider->setValue (std::isfinite (value) ? value : slider->getMinimum(), juce::dontSendNotification);
}

void SignalGeneratorParamComp::loadFromParameters()
{
    const auto& record = getRecord();

    typeCombo.setSelectedId (record.sgType, juce::dontSendNotification);
    showValue (frequencySlider, record.frequency);
    showValue (levelSlider, GainDecibels::fromGain ((float) record.level));
    showValue (intervalSlider, record.repeatIntervalSec * 1000.0);

    // A stored file that is gone keeps its path in the record.
    const auto path = record.getFilename();
    const auto file = juce::File::isAbsolutePath (path) ? juce::File (path) : juce::File();
    loadButton.setButtonText (file.exists() ? file.getFileName() : juce::String ("Choose a file"));

    if (getParentComponent() != nullptr)
        resized();
}

void SignalGeneratorParamComp::typeChanged()
{
    const auto type = typeCombo.getSelectedId();

    if (type == 0)
        return;

    getRecord().sgType = type;
    publish (sharedParametersChanged);
    resized();
}

void SignalGeneratorParamComp::publish (juce::int32 word)
{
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

void SignalGeneratorParamComp::audioFileChosen (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return;

    const auto refuse = [this] (const juce::String& message)
    {
        if (showRefusal != nullptr)
            showRefusal (message);
    };

    // A path cut to fit the record would name another file.
    if (path.getNumBytesAsUTF8() >= (size_t) SignalGeneratorParameter::filenameCapacity)
    {
        refuse (pathTooLongMessage);
        return;
    }

    double seconds = 0.0;

    {
        juce::AudioFormatManager formats;
        formats.registerBasicFormats();
        const std::unique_ptr<juce::AudioFormatReader> reader (formats.createReaderFor (file));

        // The loader's own limits: a file it would refuse must not be stored as accepted.
        if (reader == nullptr || reader->numChannels == 0 || reader->lengthInSamples < 0
            || ! SupportedSampleRate::contains (reader->sampleRate))
        {
            refuse (unreadableFileMessage);
            return;
        }

        seconds = (double) reader->lengthInSamples / reader->sampleRate;
    }

    if (! (seconds <= AudioFileLoader::maxLengthSeconds))
    {
        refuse (fileTooLongMessage);
        return;
    }

    getRecord().setFilename (path);
    publish (sharedParametersChanged | restartGenerators);
    loadButton.setButtonText (file.getFileName());
}

//==============================================================================
void SignalGeneratorParamComp::paintPanel (juce::Graphics& g, juce::Rectangle<int> bounds, float zoom)
{
    const auto width = juce::jmax (0, bounds.getWidth() - 8);
    const auto height = juce::jmax (0, bounds.getHeight() - 8);

    juce::Path panel;
    panel.addRoundedRectangle (juce::Rectangle<int> (4, 4, width, height).toFloat(), 4.0f);
    g.setColour (themeBackgroundColour.withAlpha ((juce::uint8) 250));
    g.fillPath (panel);

    juce::Graphics::ScopedSaveState saved (g);
    g.reduceClipRegion (panel);

    const auto darken = [] (juce::uint8 c) { return (juce::uint8) ((float) c * 0.71428573f); };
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
    const auto row = (int) (20.0f * zoom);
    auto area = juce::Rectangle<int> (4, 4, juce::jmax (0, getWidth() - 8), juce::jmax (0, getHeight() - 8));
    const auto width = area.getWidth();

    typeCombo.setBounds (area.removeFromTop (row));

    // A type without an item reads as 0 here.
    const auto type = typeCombo.getSelectedId();

    if (type == signalTypeFile)
    {
        area.removeFromTop (2);
        loadButton.setBounds (area.removeFromTop (row));
    }

    loadButton.setVisible (type == signalTypeFile);

    auto knobs = area.removeFromTop ((int) (60.0f * zoom));
    levelSlider.setBounds (knobs.removeFromLeft (width / 3));
    frequencySlider.setBounds (knobs.removeFromLeft (width / 3));
    intervalSlider.setBounds (knobs);

    frequencySlider.setEnabled (hasFrequency (type));
    intervalSlider.setEnabled (hasInterval (type));
    levelSlider.setEnabled (true);
}
