#pragma once

#include "controls/CommonBarModel.h"
#include "engine/RelaxedAtomic.h"

#include <juce_gui_basics/juce_gui_basics.h>

/** Stands in for the editor in component tests: a component that is the top bar's
    model, with a zoom the test sets.
*/
class CommonBarModelComponent : public juce::Component,
                                public CommonBarModel
{
public:
    explicit CommonBarModelComponent (int scalePercent = 100);

    bool isOverallBypassed() override                  { return overallBypassed; }
    void setOverallBypassed (bool bypassed) override   { overallBypassed = bypassed; }
    int getScalePercent() override                     { return scalePercent; }
    void setScalePercent (int percent) override        { scalePercent = percent; }

private:
    RelaxedAtomic<int> scalePercent;
    RelaxedAtomic<bool> overallBypassed { false };
};
