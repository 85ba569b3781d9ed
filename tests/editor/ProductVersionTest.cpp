#include "editor/VarnicAudioProcessorEditor.h"
#include "support/EditorRig.h"

#include <gtest/gtest.h>

// JUCE's VST3 client tells hosts JucePlugin_VersionString, the build's project version.
// A user comparing the host's plug-in list with the window must see one number, and the
// update check must compare that same number.
TEST (ProductVersion, TheWindowAndTheUpdateCheckUseTheVersionHostsAreTold)
{
    EditorRig rig;
    auto& editor = rig.openEditor();

    EXPECT_EQ (editor.commonBar->titleLabel.getText(), juce::String ("Varnic v") + JucePlugin_VersionString);
    EXPECT_STREQ (UpdateChecker::runningVersion, JucePlugin_VersionString);
}
