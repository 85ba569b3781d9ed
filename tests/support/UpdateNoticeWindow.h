#pragma once

#include "editor/CommonBar.h"
#include "support/CommonBarModelComponent.h"

/** Stands in for the editor around the update check: its top bar, which shows the notice. */
struct UpdateNoticeWindow : public CommonBar::Listener
{
    UpdateNoticeWindow();

    void configButtonClicked (juce::Button*) override {}
    void undoButtonClicked (juce::Button*) override {}
    void redoButtonClicked (juce::Button*) override {}

    juce::TextButton& updateButton() { return bar.updateButton; }

    CommonBarModelComponent window;
    CommonBar bar;
};
