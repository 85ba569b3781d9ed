#pragma once

#include "controls/CommonBarModel.h"
#include "controls/SVGButton.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** The black strip across the top of the window: the logo, the product name and
    version, the zoom button with its menu, the spot-help toggle and, once an update is
    known, the update button. It reads and changes its owner's state only through a
    CommonBarModel and reports its buttons through a Listener. Message thread only.

    The Config, Undo, Redo and overall-bypass buttons are always built; the item mask
    decides which of the optional items are given room.
*/
class CommonBar : public juce::Component
{
public:
    class Listener
    {
    public:
        virtual ~Listener() = default;

        virtual void configButtonClicked (juce::Button*) = 0;
        virtual void undoButtonClicked (juce::Button*) = 0;
        virtual void redoButtonClicked (juce::Button*) = 0;

        /** Also called when only the toggle's hover state changes: ignore a repeat. */
        virtual void spotHelpButtonToggled (bool) {}
    };

    /** Bits of the item mask. */
    enum Items
    {
        bypassTotalItem = 0x02,
        configItem      = 0x08,
        undoRedoItems   = 0x10,
        spotHelpItem    = 0x20,
        zoomItem        = 0x40
    };

    /** The zoom menu's percentages, which are also its item IDs. */
    static constexpr int zoomPercents[] = { 100, 125, 150, 175, 200 };

    /** Neither the model nor the listener is owned; both must outlive the bar. */
    CommonBar (CommonBarModel* model, Listener* listener, const juce::String& productName,
               const juce::String& versionText, int itemMask);
    ~CommonBar() override;

    void resized() override;
    void paint (juce::Graphics&) override;

    /** Shows the update notice: the button reads "Update available", runs onClick when
        clicked, and gets its place. Until this is called the button is hidden. */
    void showUpdateNotice (std::function<void()> onClick);

    /** The zoom menu: one item per percentage, none ticked. */
    juce::PopupMenu createZoomMenu() const;

    /** Opens the zoom menu under the zoom button without waiting for the choice. */
    void showZoomMenu();

    /** Applies a zoom menu result: an item's percentage goes to the model; 0 (the menu
        dismissed) or any other value changes nothing. */
    void zoomMenuItemChosen (int result);

    /** The logo block's width before zoom. */
    static constexpr int logoBlockWidth = 133;

    const std::unique_ptr<SVGButton> configButton;
    const std::unique_ptr<SVGButton> undoButton;
    const std::unique_ptr<SVGButton> redoButton;
    const int itemWidth = 22;
    const int updateButtonWidth = 100;
    CommonBarModel* const model;
    Listener* const listener;
    const juce::String productName;
    const juce::String versionText;
    const std::unique_ptr<SVGButton> bypassTotalButton;
    const std::unique_ptr<SVGButton> spotHelpButton;
    const int visibleItemMask;
    juce::Label titleLabel;

    /** Empty, and so given no room, until the update check finds a newer version. The
        owner may set its text and onClick itself and then call resized. */
    juce::TextButton updateButton;
    juce::TextButton zoomButton;

    /** The update button's font: not scaled by the zoom; otherwise LookAndFeel_V4's dark scheme. */
    class UpdateButtonLaF : public juce::LookAndFeel_V4
    {
    public:
        juce::Font getTextButtonFont (juce::TextButton&, int buttonHeight) override;
    };

    UpdateButtonLaF updateButtonLaF;

private:
    float getZoom() const;
    void showScalePercent();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CommonBar)
};
