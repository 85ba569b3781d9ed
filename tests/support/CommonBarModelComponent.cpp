/*
 * Only stores the starting zoom; the bypass flag starts false.
 */
#include "CommonBarModelComponent.h"

CommonBarModelComponent::CommonBarModelComponent (int percent)
    : scalePercent (percent)
{
}
