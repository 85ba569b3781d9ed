#include "controls/ColourPalette.h"
#include "controls/SandwichLookAndFeel.h"
#include "editor/CommonBar.h"
#include "resources/LogoImage.h"
#include "support/CommonBarModelComponent.h"
#include "support/ComponentSnapshot.h"
#include "support/DesktopWindows.h"
#include "support/JuceAssertionLog.h"
#include "support/MessageLoop.h"
#include "support/SyntheticMouse.h"

#include <gtest/gtest.h>

namespace
{
    struct RecordingListener : public CommonBar::Listener
    {
        void configButtonClicked (juce::Button* b) override   { calls.add ("config"); lastButton = b; }
        void undoButtonClicked (juce::Button* b) override     { calls.add ("undo"); lastButton = b; }
        void redoButtonClicked (juce::Button* b) override     { calls.add ("redo"); lastButton = b; }
        void spotHelpButtonToggled (bool on) override         { calls.add (on ? "spot on" : "spot off"); }

        juce::StringArray calls;
        juce::Button* lastButton = nullptr;
    };

    /** The editor's bar: the stand-in window as model, the product name and version the
        editor passes, and only the spot-help toggle and the zoom button as items. */
    struct BarFixture
    {
        explicit BarFixture (int percent, int itemMask = 0x61)
            : window (percent),
              bar (&window, &listener, "Varnic", "1.2.1", itemMask)
        {
            window.addAndMakeVisible (bar);
        }

        void layOut (int width, int height)
        {
            window.setSize (width, height);
            bar.setBounds (0, 0, width, height);
        }

        CommonBarModelComponent window;
        RecordingListener listener;
        CommonBar bar;
    };

    using R = juce::Rectangle<int>;
}

TEST (CommonBar, LayoutAtEveryZoom)
{
    // The editor's bar is its width by int(24 x zoom). Logo block int(133 z) on the left,
    // spot help int(22 z) and zoom int(48.4 z) on the right, the update button int(100 z)
    // inset by 2 at top and bottom, the title what is left.
    struct Case { int percent, width, height; bool update; R spotHelp, zoom, updateButton, title; };

    const Case cases[] =
    {
        { 100,  900, 24, false, { 878, 0, 22, 24 },  { 830, 0, 48, 24 },  {},                    { 133, 0, 697, 24 } },
        { 100,  900, 24, true,  { 878, 0, 22, 24 },  { 830, 0, 48, 24 },  { 730, 2, 100, 20 },   { 133, 0, 597, 24 } },
        { 125, 1125, 30, true,  { 1098, 0, 27, 30 }, { 1038, 0, 60, 30 }, { 913, 2, 125, 26 },   { 166, 0, 747, 30 } },
        { 150, 1350, 36, false, { 1317, 0, 33, 36 }, { 1245, 0, 72, 36 }, {},                    { 199, 0, 1046, 36 } },
        { 150, 1350, 36, true,  { 1317, 0, 33, 36 }, { 1245, 0, 72, 36 }, { 1095, 2, 150, 32 },  { 199, 0, 896, 36 } },
        { 175, 1575, 42, true,  { 1537, 0, 38, 42 }, { 1453, 0, 84, 42 }, { 1278, 2, 175, 38 },  { 232, 0, 1046, 42 } },
        { 200, 1800, 48, false, { 1756, 0, 44, 48 }, { 1660, 0, 96, 48 }, {},                    { 266, 0, 1394, 48 } },
        { 200, 1800, 48, true,  { 1756, 0, 44, 48 }, { 1660, 0, 96, 48 }, { 1460, 2, 200, 44 },  { 266, 0, 1194, 48 } },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (juce::String (c.percent) + "% " + (c.update ? "with" : "without") + " update notice");
        BarFixture f (c.percent);

        if (c.update)
            f.bar.showUpdateNotice ({});

        f.layOut (c.width, c.height);

        EXPECT_EQ (f.bar.spotHelpButton->getBounds(), c.spotHelp);
        EXPECT_EQ (f.bar.zoomButton.getBounds(), c.zoom);
        EXPECT_EQ (f.bar.updateButton.getBounds(), c.updateButton);
        EXPECT_EQ (f.bar.titleLabel.getBounds(), c.title);

        // The mask 0x61 gives the four never-shown items no room.
        for (auto* hidden : { f.bar.configButton.get(), f.bar.undoButton.get(), f.bar.redoButton.get(), f.bar.bypassTotalButton.get() })
            EXPECT_TRUE (hidden->getBounds().isEmpty()) << hidden->getName();
    }
}

TEST (CommonBar, NarrowBarsGiveTheLaterItemsWhatIsLeft)
{
    struct Case { const char* name; int percent, width; R spotHelp, zoom, updateButton, title; };

    const Case cases[] =
    {
        // A pre instance's window: logo 133, spot help 22, the zoom button the last 25.
        { "180 at 100 %",                 100, 180, { 158, 0, 22, 24 },  { 133, 0, 25, 24 },  {},                   {} },
        // The room test uses the unscaled 100: 150 pixels left at 200 % show the button 150 wide.
        { "150 left at 200 %",            200, 556, { 512, 0, 44, 48 },  { 416, 0, 96, 48 },  { 266, 2, 150, 44 },  {} },
        // Exactly 100 left is not enough for the button; the title takes it.
        { "100 left at 100 %",            100, 303, { 281, 0, 22, 24 },  { 233, 0, 48, 24 },  {},                   { 133, 0, 100, 24 } },
        // 50 left is too little for the title too.
        { "50 left at 100 %",             100, 253, { 231, 0, 22, 24 },  { 183, 0, 48, 24 },  {},                   {} },
        // Narrower than the logo block: everything after it gets nothing, never a negative size.
        { "narrower than the logo block", 100, 100, { 100, 0, 0, 24 },   { 100, 0, 0, 24 },   {},                   {} },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        BarFixture f (c.percent);
        f.bar.showUpdateNotice ({});
        f.layOut (c.width, (int) (24 * c.percent / 100));

        EXPECT_EQ (f.bar.spotHelpButton->getBounds(), c.spotHelp);
        EXPECT_EQ (f.bar.zoomButton.getBounds(), c.zoom);
        EXPECT_EQ (f.bar.updateButton.getBounds(), c.updateButton);
        EXPECT_EQ (f.bar.titleLabel.getBounds(), c.title);
    }
}

TEST (CommonBar, ItemMaskPlacesTheOptionalItems)
{
    // Every optional item: bypass left of the logo, undo and redo after it, config
    // rightmost, then spot help and zoom leftwards.
    BarFixture f (100, 0x7a);
    f.layOut (900, 24);

    EXPECT_EQ (f.bar.bypassTotalButton->getBounds(), R (0, 0, 22, 24));
    EXPECT_EQ (f.bar.undoButton->getBounds(), R (155, 0, 22, 24));
    EXPECT_EQ (f.bar.redoButton->getBounds(), R (177, 0, 22, 24));
    EXPECT_EQ (f.bar.configButton->getBounds(), R (878, 0, 22, 24));
    EXPECT_EQ (f.bar.spotHelpButton->getBounds(), R (856, 0, 22, 24));
    EXPECT_EQ (f.bar.zoomButton.getBounds(), R (808, 0, 48, 24));
    EXPECT_EQ (f.bar.titleLabel.getBounds(), R (199, 0, 609, 24));
}

TEST (CommonBar, TitleAndZoomTextsComeFromTheArgumentsAndTheModel)
{
    BarFixture f (175);
    EXPECT_EQ (f.bar.titleLabel.getText(), "Varnic v1.2.1");
    EXPECT_EQ (f.bar.titleLabel.getJustificationType(), juce::Justification::centredRight);
    EXPECT_EQ (f.bar.zoomButton.getButtonText(), "175%");
    EXPECT_TRUE (f.bar.updateButton.getButtonText().isEmpty());
}

TEST (CommonBar, ZoomMenuListsTheFiveStepsUnticked)
{
    BarFixture f (150);
    juce::StringArray texts;
    juce::Array<int> ids;

    const auto menu = f.bar.createZoomMenu();

    for (juce::PopupMenu::MenuItemIterator it (menu); it.next();)
    {
        const auto& item = it.getItem();
        texts.add (item.text);
        ids.add (item.itemID);
        EXPECT_FALSE (item.isTicked) << item.text;
    }

    EXPECT_EQ (texts, juce::StringArray ({ "100%", "125%", "150%", "175%", "200%" }));
    EXPECT_EQ (ids, juce::Array<int> ({ 100, 125, 150, 175, 200 }));
}

TEST (CommonBar, ZoomMenuResultSetsTheModelAndTheButtonText)
{
    struct Case { int result, expectedPercent; };

    // 0 is a dismissed menu; other values are no item of this menu.
    const Case cases[] = { { 150, 150 }, { 200, 200 }, { 100, 100 }, { 0, 125 }, { 120, 125 }, { -1, 125 } };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.result);
        BarFixture f (125);
        f.bar.zoomMenuItemChosen (c.result);

        EXPECT_EQ (f.window.getScalePercent(), c.expectedPercent);
        EXPECT_EQ (f.bar.zoomButton.getButtonText(), juce::String (c.expectedPercent) + "%");
    }
}

TEST (CommonBar, ZoomMenuAnsweringAfterTheBarIsGoneDoesNothing)
{
    if (! DesktopWindows::allow())
        GTEST_SKIP() << "needs an X display";

    // The model outlives the bar here, so a late answer that got through would show on it.
    CommonBarModelComponent window (100);
    RecordingListener listener;
    auto bar = std::make_unique<CommonBar> (&window, &listener, "Varnic", "1.2.1", 0x61);
    window.addAndMakeVisible (*bar);
    window.setSize (900, 24);
    bar->setBounds (0, 0, 900, 24);
    window.addToDesktop (0);
    bar->showZoomMenu();

    // "150%" picked: the menu's answer is on its way when the bar goes.
    juce::Component::SafePointer<juce::Component> menu (juce::ModalComponentManager::getInstance()->getModalComponent (0));
    ASSERT_NE (menu, nullptr);
    menu->exitModalState (150);
    bar.reset();

    // The menu window goes in the same dispatch that hands its answer to the bar's callback.
    MessageLoop::runUntil ([&menu] { return menu == nullptr; });
    EXPECT_EQ (window.getScalePercent(), 100);
}

TEST (CommonBar, ButtonsReportToTheListenerAndTheModel)
{
    BarFixture f (100, 0x7a);
    f.layOut (900, 24);

    f.bar.configButton->triggerClick();
    f.bar.undoButton->triggerClick();
    f.bar.redoButton->triggerClick();
    MessageLoop::runFor (20);
    EXPECT_EQ (f.listener.calls, juce::StringArray ({ "config", "undo", "redo" }));
    EXPECT_EQ (f.listener.lastButton, f.bar.redoButton.get());

    // The bypass toggle shows "on" while not bypassed; a click bypasses.
    EXPECT_TRUE (f.bar.bypassTotalButton->getToggleState());
    SyntheticMouse (*f.bar.bypassTotalButton).click ({ 10.0f, 10.0f });
    EXPECT_TRUE (f.window.isOverallBypassed());
}

TEST (CommonBar, SpotHelpToggleReportsItsStateAlsoOnHover)
{
    BarFixture f (100);
    f.layOut (900, 24);
    SyntheticMouse mouse (*f.bar.spotHelpButton);

    // Hovering changes only the button's look, and the listener hears the unchanged state.
    mouse.enter ({ 10.0f, 10.0f });
    ASSERT_FALSE (f.listener.calls.isEmpty());
    EXPECT_EQ (f.listener.calls.strings.getLast(), "spot off");

    mouse.click ({ 10.0f, 10.0f });
    EXPECT_EQ (f.listener.calls.strings.getLast(), "spot on");
    EXPECT_TRUE (f.bar.spotHelpButton->getToggleState());
}

TEST (CommonBar, UpdateNoticeShowsTheButtonAndRunsItsAction)
{
    BarFixture f (100);
    f.layOut (900, 24);
    EXPECT_TRUE (f.bar.updateButton.getBounds().isEmpty());

    int clicks = 0;
    f.bar.showUpdateNotice ([&clicks] { ++clicks; });
    EXPECT_EQ (f.bar.updateButton.getButtonText(), "Update available");
    EXPECT_EQ (f.bar.updateButton.getBounds(), R (730, 2, 100, 20));

    f.bar.updateButton.triggerClick();
    MessageLoop::runFor (20);
    EXPECT_EQ (clicks, 1);

    SandwichLookAndFeel windowLookAndFeel;
    f.window.setLookAndFeel (&windowLookAndFeel);
    ComponentSnapshot (f.bar).saveForReview ("CommonBar 100 update notice");
    f.window.setLookAndFeel (nullptr);
}

TEST (CommonBar, UpdateButtonFontIsCappedAndNotZoomed)
{
    CommonBar::UpdateButtonLaF laf;
    juce::TextButton button;

    struct Case { int buttonHeight; float fontHeight; };
    for (auto c : { Case { 20, 16.0f }, Case { 10, 8.0f }, Case { 44, 16.0f } })
        EXPECT_FLOAT_EQ (laf.getTextButtonFont (button, c.buttonHeight).getHeight(), c.fontHeight) << c.buttonHeight;
}

TEST (CommonBar, PaintsTheLogoInsideItsBlockOnBlack)
{
    // The logo is drawn at (3z + offset, 3z), (h - 6z) / 50 times its size, on black.
    struct Case { int percent; float renderScale; };

    for (auto c : { Case { 100, 1.0f }, Case { 200, 1.0f }, Case { 100, 2.0f }, Case { 200, 2.0f } })
    {
        SCOPED_TRACE (juce::String (c.percent) + "% at rendering scale " + juce::String (c.renderScale));
        BarFixture f (c.percent);
        f.layOut (900 * c.percent / 100, 24 * c.percent / 100);

        const auto z = (float) c.percent / 100.0f;
        const auto s = c.renderScale;
        const ComponentSnapshot snapshot (f.bar.createComponentSnapshot (f.bar.getLocalBounds(), true, s));

        if (c.percent == 100 && s == 1.0f)
            snapshot.saveForReview ("CommonBar 100");
        if (c.percent == 200 && s == 1.0f)
            snapshot.saveForReview ("CommonBar 200");

        const auto logoScale = (24.0f * z - 6.0f * z) / 50.0f;
        const juce::Rectangle<float> logo (3.0f * z, 3.0f * z, 341.0f * logoScale, 50.0f * logoScale);
        const auto logoPixels = (logo * s).getSmallestIntegerContainer();

        // Nothing but the logo lights up left of the title (the title is right-aligned).
        const auto leftPart = R (0, 0, (int) (133.0f * z * s), (int) (24.0f * z * s));
        const auto notBlack = [] (juce::Colour col) { return col.getBrightness() > 0.1f; };
        const auto lit = ComponentSnapshot (snapshot.getImage().getClippedImage (leftPart)).boundsOf (notBlack);

        EXPECT_FALSE (lit.isEmpty());
        EXPECT_TRUE (logoPixels.contains (lit)) << lit.toString() << " outside " << logoPixels.toString();
        EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel (0, 0), juce::Colours::black));

        // The rule under the letters: the bypassed colour left, the processed colour right.
        const auto ruleY = (logo.getY() + 44.5f * logoScale) * s;
        const auto ruleLeft = logo.getX() + LogoImage::getRule (false).getCentreX() * logoScale;
        const auto ruleRight = logo.getX() + LogoImage::getRule (true).getCentreX() * logoScale;

        if (c.percent * s >= 200)   // three logo pixels span at least two screen pixels
        {
            EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel ((int) (ruleLeft * s), (int) ruleY), themeAccentColour, 40));
            EXPECT_TRUE (ComponentSnapshot::matches (snapshot.getPixel ((int) (ruleRight * s), (int) ruleY), themeHighlightColour, 40));
        }
    }
}

TEST (CommonBar, LogoIsTheWordmarkOnATransparentBackground)
{
    const auto logo = LogoImage::get();
    ASSERT_TRUE (logo.isValid());
    EXPECT_EQ (logo.getWidth(), 341);
    EXPECT_EQ (logo.getHeight(), 50);

    const ComponentSnapshot snapshot (logo);
    snapshot.saveForReview ("Logo");

    // Transparent around the letters and the rule; the letters fill their area.
    const auto painted = snapshot.boundsOf (ComponentSnapshot::painted);
    EXPECT_TRUE (R (0, 0, 341, 50).reduced (2).contains (painted)) << painted.toString();
    EXPECT_EQ (snapshot.getPixel (0, 0).getAlpha(), 0);
    EXPECT_EQ (snapshot.getPixel (170, 25 + 15).getAlpha(), 0);   // between letters and rule

    const auto letters = LogoImage::createLetterLines().getBounds();
    EXPECT_GT (letters.getWidth(), 300.0f);
    EXPECT_GT (letters.getHeight(), 25.0f);

    // Drawn once: a second request is the cached image.
    EXPECT_EQ (LogoImage::get().getPixelData(), logo.getPixelData());
}

TEST (CommonBar, DropsTheUpdateButtonsLookAndFeelBeforeDestroyingIt)
{
    if (! JuceAssertionLog::assertionsAreReported)
        GTEST_SKIP() << "JUCE reports failed assertions in debug builds only";

    JuceAssertionLog assertions;
    {
        SandwichLookAndFeel windowLookAndFeel;
        BarFixture f (100);
        f.window.setLookAndFeel (&windowLookAndFeel);
        f.bar.showUpdateNotice ({});
        f.layOut (900, 24);
        ComponentSnapshot snapshot (f.bar);
        f.window.setLookAndFeel (nullptr);
    }

    EXPECT_TRUE (assertions.getFailuresIn ("juce_LookAndFeel.cpp").isEmpty())
        << assertions.getFailures().joinIntoString (", ");
}
