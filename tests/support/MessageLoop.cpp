#include "MessageLoop.h"

#include <juce_events/juce_events.h>

void MessageLoop::runFor (int milliseconds)
{
    // JUCE's loop stops when the time is up, however few messages it dispatched: after a
    // stall of the machine that can be none. A marker posted behind the messages waiting
    // now comes through only after all of them, so the loop runs on until it has.
    auto markerSeen = std::make_shared<std::atomic<bool>> (false);
    juce::MessageManager::callAsync ([markerSeen] { *markerSeen = true; });

    auto* messageManager = juce::MessageManager::getInstance();
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) milliseconds;

    for (;;)
    {
        const auto now = juce::Time::getMillisecondCounter();

        if (markerSeen->load() && now >= end)
            return;

        if (! messageManager->runDispatchLoopUntil (now < end ? (int) (end - now) : 1))
            return;   // the loop was told to quit
    }
}

void MessageLoop::runUntil (const std::function<bool()>& condition)
{
    while (! condition())
        runFor (5);
}

bool MessageLoop::runUntil (const std::function<bool()>& condition, int timeoutMilliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + (juce::uint32) timeoutMilliseconds;
    runUntil ([&] { return condition() || juce::Time::getMillisecondCounter() > end; });
    return condition();
}
