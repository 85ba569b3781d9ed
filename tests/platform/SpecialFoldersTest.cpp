/*
 * Tests where the settings folder lands. Each test points HOME at a fresh scratch folder through
 * ScopedHome. It then checks two cases. First, getSettingsFolder returns the maker's folder under
 * .config in that home, creates it when it is absent, and returns the same folder on a second
 * call. Second, it returns an empty File when a plain file stands where .config should be.
 */
#include "platform/SpecialFolders.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace
{
    /** Points HOME at a fresh folder for the life of the object. */
    class ScopedHome
    {
    public:
        ScopedHome()
        {
            setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
        }

        ~ScopedHome()
        {
            setenv ("HOME", previous.toRawUTF8(), 1);
        }

        const juce::File& get() const { return home.get(); }

    private:
        // Declared before home, so it is read before the scratch home exists; the destructor puts
        // it back.
        const juce::String previous { getenv ("HOME") };
        const ScratchFolder home { "varnic-home" };
    };
}

TEST (SpecialFolders, SettingsFolderIsTheMakersFolderInTheConfigFolderMadeWhenMissing)
{
    ScopedHome home;
    const auto expected = home.get().getChildFile (".config/KOLM AUDIO");
    ASSERT_FALSE (expected.exists());

    EXPECT_EQ (SpecialFolders::getSettingsFolder ("KOLM AUDIO"), expected);
    EXPECT_TRUE (expected.isDirectory());
    EXPECT_EQ (SpecialFolders::getSettingsFolder ("KOLM AUDIO"), expected);
}

TEST (SpecialFolders, SettingsFolderThatCannotBeMadeIsEmpty)
{
    ScopedHome home;
    home.get().getChildFile (".config").replaceWithText ("a file where the folder should be");

    EXPECT_EQ (SpecialFolders::getSettingsFolder ("KOLM AUDIO"), juce::File());
}
