#include "engine/settings/ForbiddenCharacterReferences.h"
#include "support/SettingsFixtures.h"

#include <gtest/gtest.h>

// A text with no reference XML forbids (the program's own state with non-ASCII file names,
// legal and refused references, one in a CDATA section, the escape character) is read as
// it stands: nothing is copied, and nothing is left to undo in what expat reads.
TEST (ForbiddenCharacterReferences, TextWithoutThemIsReadAsItStands)
{
    SandwichParameterForSerialization settings;
    SettingsFixtures::changeEverySavedField (settings);
    const auto state = SettingsFixtures::documentOf (settings);
    ASSERT_NE (state.find ("&#"), std::string::npos);

    for (const std::string text : { state, std::string ("<r a=\"&#9;&#233;&#0;&#xD800;\"/>"), std::string ("<r><![CDATA[&#27;]]></r>"),
                                    std::string ("<r a=\"\uFDD01B; &#xFDD0;\"/>") })
    {
        SCOPED_TRACE (text.substr (0, 100));
        std::string escaped = "untouched";
        EXPECT_FALSE (ForbiddenCharacterReferences::escape (text, escaped));
        EXPECT_EQ (escaped, "untouched");
    }
}
