#include "ZoomLookup.h"

CommonBarModel* ZoomLookup::findModel (const juce::Component& component)
{
    // A plug-in host may build and delete the editor on its own thread while holding
    // the message manager's lock; that is as safe as the message thread itself.
    if (! juce::MessageManager::existsAndIsLockedByCurrentThread())
    {
        jassertfalse;   // the component tree may be changing under this thread
        return nullptr;
    }

    return component.findParentComponentOfClass<CommonBarModel>();
}

int ZoomLookup::getScalePercent (const juce::Component& component)
{
    if (auto* model = findModel (component))
        return model->getScalePercent();

    return 100;
}

float ZoomLookup::getZoom (const juce::Component& component)
{
    return zoomOf (findModel (component));
}

float ZoomLookup::zoomOf (CommonBarModel* model, float fallback)
{
    return model != nullptr ? (float) model->getScalePercent() / 100.0f : fallback;
}
