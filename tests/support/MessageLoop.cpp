#include "MessageLoop.h"

#include <juce_events/juce_events.h>

void MessageLoop::runFor (int milliseconds)
{
    juce::MessageManager::getInstance()->runDispatchLoopUntil (milliseconds);
}
