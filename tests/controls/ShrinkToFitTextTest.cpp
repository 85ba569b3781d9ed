#include "controls/ShrinkToFitText.h"

#include <gtest/gtest.h>

// Value boxes and the usage text are sized for narrower fonts than Linux's: a text keeps
// every character, squeezed sideways first and made smaller only after that.
TEST (ShrinkToFitText, FontKeepsItsHeightWhileSqueezingSufficesAndShrinksOnlyBeyond)
{
    const juce::Font font (15.0f);
    const juce::String text ("1000.00Hz");
    const auto natural = font.getStringWidthFloat (text);
    const auto squeezed = natural * ShrinkToFitText::minimumHorizontalScale;

    struct Case { float width; bool shrinks; };
    const Case cases[] = {
        { natural + 10.0f, false },            // fits as it is
        { std::ceil (squeezed) + 1.0f, false }, // fits squeezed
        { squeezed * 0.5f, true },             // needs a smaller font
        { 1.0f, true },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.width);
        const auto fitted = ShrinkToFitText::fontFor (text, (int) c.width, font);

        if (c.shrinks)
        {
            EXPECT_LT (fitted.getHeight(), font.getHeight());
            EXPECT_LE (fitted.getStringWidthFloat (text) * ShrinkToFitText::minimumHorizontalScale, (float) (int) c.width);
        }
        else
        {
            EXPECT_EQ (fitted.getHeight(), font.getHeight());
        }
    }

    EXPECT_EQ (ShrinkToFitText::fontFor (text, 0, font).getHeight(), font.getHeight());   // nothing to fit into
}
