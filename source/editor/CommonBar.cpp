/*
 * Builds the editor's top bar. From left to right it holds the bypass toggle, the logo, undo and
 * redo, then an update notice, the title, zoom, spot help and config. Clicks on config, undo, redo
 * and spot help go to the Listener. Bypass and zoom read and write the CommonBarModel, whose scale
 * percent also sizes every item in resized and the logo in paint. The zoom menu answers
 * asynchronously and is checked against zoomPercents before the model changes. showUpdateNotice
 * makes the update button appear by giving it text and laying out again.
 */
#include "editor/CommonBar.h"
#include "controls/ZoomLookup.h"

#include "resources/IconPaths.h"
#include "resources/LogoImage.h"

namespace
{
    std::unique_ptr<SVGButton> makeIconButton (const juce::String& name, IconPaths::Icon icon, const juce::String& tooltip)
    {
        auto button = std::make_unique<SVGButton> (name, icon);
        button->setTooltip (tooltip);
        return button;
    }
}

CommonBar::CommonBar (CommonBarModel* barModel, Listener* barListener, const juce::String& name,
                      const juce::String& version, int itemMask)
    : configButton (makeIconButton ("Config", IconPaths::config, "Configuration")),
      undoButton (makeIconButton ("Undo", IconPaths::undo, "Undo")),
      redoButton (makeIconButton ("Redo", IconPaths::redo, "Redo")),
      model (barModel),
      listener (barListener),
      productName (name),
      versionText (version),
      bypassTotalButton (makeIconButton ("BypassTotal", IconPaths::bypassTotal, "Bypass")),
      spotHelpButton (makeIconButton ("SpotHelp", IconPaths::spotHelp, "Spot help")),
      visibleItemMask (itemMask)
{
    // Every other method checks model for null as well, so a release build still runs without one,
    // at 100 percent and not bypassed.
    jassert (model != nullptr);

    // The listener may be null; clicks are then ignored.
    configButton->onClick = [this] { if (listener != nullptr) listener->configButtonClicked (configButton.get()); };
    undoButton->onClick   = [this] { if (listener != nullptr) listener->undoButtonClicked (undoButton.get()); };
    redoButton->onClick   = [this] { if (listener != nullptr) listener->redoButtonClicked (redoButton.get()); };

    for (auto* button : { configButton.get(), undoButton.get(), redoButton.get() })
        addAndMakeVisible (button);

    // The toggle shows "on" while the plug-in is not bypassed.
    bypassTotalButton->setClickingTogglesState (true);
    // Set without notification, so building the bar does not write the bypass state back to the
    // model.
    bypassTotalButton->setToggleState (model == nullptr || ! model->isOverallBypassed(), juce::dontSendNotification);
    // The toggle is the inverse of bypass: on means the plug-in is processing.
    bypassTotalButton->onStateChange = [this]
    {
        if (model != nullptr)
            model->setOverallBypassed (! bypassTotalButton->getToggleState());
    };
    addAndMakeVisible (*bypassTotalButton);

    spotHelpButton->setClickingTogglesState (true);
    spotHelpButton->setToggleState (false, juce::dontSendNotification);
    spotHelpButton->onStateChange = [this]
    {
        if (listener != nullptr)
            listener->spotHelpButtonToggled (spotHelpButton->getToggleState());
    };
    addAndMakeVisible (*spotHelpButton);

    // Transparent button fills let the bar's black background show behind the percent text.
    zoomButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0x00000000));
    zoomButton.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0x00000000));
    zoomButton.setColour (juce::TextButton::textColourOnId, juce::Colours::white);
    showScalePercent();
    zoomButton.onClick = [this] { showZoomMenu(); };
    addAndMakeVisible (zoomButton);

    // Reads as the product name, " v", then the version text.
    titleLabel.setText (productName + " v" + versionText, juce::dontSendNotification);
    titleLabel.setJustificationType (juce::Justification::centredRight);
    addAndMakeVisible (titleLabel);

    // Uses its own look-and-feel for the font. The destructor clears it before that member is
    // destroyed.
    updateButton.setLookAndFeel (&updateButtonLaF);
    updateButton.setColour (juce::TextButton::buttonColourId, juce::Colour (0xffff0000));
    updateButton.setColour (juce::ComboBox::outlineColourId, juce::Colour (0x00000000));
    addAndMakeVisible (updateButton);
}

CommonBar::~CommonBar()
{
    // updateButtonLaF is declared after the button, so it goes first.
    updateButton.setLookAndFeel (nullptr);
}

float CommonBar::getZoom() const
{
    // Gives 1.0 without a model, so layout falls back to unscaled sizes.
    return ZoomLookup::zoomOf (model);
}

void CommonBar::showScalePercent()
{
    // A model at 150 shows "150%"; without a model the button shows "100%".
    zoomButton.setButtonText (juce::String (model != nullptr ? model->getScalePercent() : 100) + "%");
}

void CommonBar::resized()
{
    const auto z = getZoom();
    // Truncates toward zero: an itemWidth of 30 at zoom 1.5 gives 45 px per item.
    const auto item = (int) ((float) itemWidth * z);
    auto area = getLocalBounds();

    // Each removeFromLeft or removeFromRight takes its slice from what is left. Changing the order
    // of these steps moves the items, and whatever remains goes to the update button and the
    // title.
    if ((visibleItemMask & bypassTotalItem) != 0)
        bypassTotalButton->setBounds (area.removeFromLeft (item));

    // The logo block is always reserved, even when the bypass button before it is hidden.
    area.removeFromLeft ((int) ((float) logoBlockWidth * z));   // paint draws the logo there

    if ((visibleItemMask & configItem) != 0)
        configButton->setBounds (area.removeFromRight (item));

    if ((visibleItemMask & undoRedoItems) != 0)
    {
        undoButton->setBounds (area.removeFromLeft (item));
        redoButton->setBounds (area.removeFromLeft (item));
    }

    if ((visibleItemMask & spotHelpItem) != 0)
        spotHelpButton->setBounds (area.removeFromRight (item));

    if ((visibleItemMask & zoomItem) != 0)
        zoomButton.setBounds (area.removeFromRight ((int) ((double) itemWidth * 2.2 * (double) z)));

    // The room test compares with the unscaled width on purpose: at 200 % a button of
    // 150 pixels is still shown.
    if (updateButton.getButtonText().isNotEmpty() && area.getWidth() > updateButtonWidth)
        updateButton.setBounds (area.removeFromRight ((int) ((float) updateButtonWidth * z)).reduced (0, 2));
    else
        updateButton.setBounds ({});

    // Below 51 px of room, the title is hidden instead of squeezed.
    titleLabel.setBounds (area.getWidth() > 50 ? area : juce::Rectangle<int>());
}

void CommonBar::paint (juce::Graphics& g)
{
    const auto z = getZoom();
    g.fillAll (juce::Colour (0xff000000));

    const auto margin = 3.0f * z;
    // The logo starts after the bypass button when that button is shown.
    const auto offset = (visibleItemMask & bypassTotalItem) != 0 ? (float) itemWidth * z : 0.0f;
    // The logo fills the bar's height minus a margin above and below, with its aspect ratio kept.
    const auto scale = ((float) getHeight() - 2.0f * margin) / (float) LogoImage::height;
    const auto logo = LogoImage::get();

    // Nothing is drawn without an image, or when the bar is too short to leave room inside the
    // margins.
    if (logo.isValid() && scale > 0.0f)
        g.drawImage (logo, { margin + offset, margin, scale * (float) LogoImage::width, scale * (float) LogoImage::height });
}

void CommonBar::showUpdateNotice (std::function<void()> onClick)
{
    updateButton.setButtonText ("Update available");
    updateButton.onClick = std::move (onClick);
    // The button only gets bounds in resized once its text is set, so layout must run again for it
    // to appear.
    resized();
}

juce::PopupMenu CommonBar::createZoomMenu() const
{
    juce::PopupMenu menu;

    for (auto percent : zoomPercents)
        menu.addItem (percent, juce::String (percent) + "%");

    return menu;
}

void CommonBar::showZoomMenu()
{
    // The bar may be gone when the menu answers (the window closed meanwhile).
    createZoomMenu().showMenuAsync (juce::PopupMenu::Options().withTargetComponent (&zoomButton),
                                    [bar = juce::Component::SafePointer<CommonBar> (this)] (int result)
                                    {
                                        if (bar != nullptr)
                                            bar->zoomMenuItemChosen (result);
                                    });
}

void CommonBar::zoomMenuItemChosen (int result)
{
    // Any result not in zoomPercents is ignored, such as the 0 that a dismissed menu returns.
    if (model == nullptr || std::find (std::begin (zoomPercents), std::end (zoomPercents), result) == std::end (zoomPercents))
        return;

    model->setScalePercent (result);
    showScalePercent();
}

juce::Font CommonBar::UpdateButtonLaF::getTextButtonFont (juce::TextButton&, int buttonHeight)
{
    // The font is 0.8 of the button height, capped at 16: a 15 px button gets 12, a 30 px button
    // gets 16.
    return juce::Font (juce::jmin (0.8f * (float) buttonHeight, 16.0f), juce::Font::plain);
}
