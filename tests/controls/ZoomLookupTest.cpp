/*
 * Tests ZoomLookup, which looks for the nearest CommonBarModel above a component, starting at its
 * parent, and reads its scale percent; with no model found it gives 100 percent, a zoom of 1.0.
 * The lookup finds the model on the message thread or on a thread holding the MessageManagerLock.
 * From any other thread it gives a null model and 100, and where assertions are reported each of
 * the two calls leaves one failure in ZoomLookup.cpp. Each test builds its own small component
 * tree with models at chosen percents.
 */
#include "controls/ZoomLookup.h"
#include "support/CommonBarModelComponent.h"
#include "support/JuceAssertionLog.h"
#include "support/MessageLoop.h"

#include <gtest/gtest.h>

#include <thread>

TEST (ZoomLookup, FindsTheModelThroughAnyNumberOfParents)
{
    for (int percent : { 100, 125, 150, 175, 200 })
    {
        CommonBarModelComponent model (percent);
        juce::Component a, b, c;
        model.addChildComponent (a);
        a.addChildComponent (b);
        b.addChildComponent (c);

        EXPECT_EQ (ZoomLookup::findModel (c), &model);
        EXPECT_EQ (ZoomLookup::getScalePercent (c), percent);
        EXPECT_EQ (ZoomLookup::getScalePercent (a), percent);
        // Zoom is the percent over 100, e.g. 150 gives 1.5.
        EXPECT_FLOAT_EQ (ZoomLookup::getZoom (c), (float) percent / 100.0f);
    }
}

TEST (ZoomLookup, NearestModelWinsAndTheComponentItselfDoesNotCount)
{
    CommonBarModelComponent outer (200), inner (150);
    juce::Component child;
    outer.addChildComponent (inner);
    inner.addChildComponent (child);

    EXPECT_EQ (ZoomLookup::getScalePercent (child), 150);
    // The component itself is skipped, so inner finds outer's 200.
    EXPECT_EQ (ZoomLookup::getScalePercent (inner), 200);
    // Outer has nothing above it, so the default applies.
    EXPECT_EQ (ZoomLookup::getScalePercent (outer), 100);
}

TEST (ZoomLookup, WithoutAModelAboveTheZoomIs100Percent)
{
    juce::Component parent, child;
    parent.addChildComponent (child);

    EXPECT_EQ (ZoomLookup::findModel (child), nullptr);
    EXPECT_EQ (ZoomLookup::getScalePercent (child), 100);
    EXPECT_FLOAT_EQ (ZoomLookup::getZoom (child), 1.0f);

    // The model's own default.
    struct DefaultModel : juce::Component, CommonBarModel
    {
        bool isOverallBypassed() override   { return false; }
        void setOverallBypassed (bool) override {}
    } model;

    model.addChildComponent (parent);
    model.setScalePercent (200);
    EXPECT_EQ (ZoomLookup::getScalePercent (child), 100);
}

TEST (ZoomLookup, NeverWalksTheTreeOffTheMessageThread)
{
    CommonBarModelComponent model (200);
    juce::Component child;
    model.addChildComponent (child);

    // Non-null and 0 to start with, so null and 100 afterwards prove the thread set them.
    CommonBarModel* found = &model;
    int percent = 0;
    JuceAssertionLog assertions;

    std::thread renderThread ([&]
    {
        found = ZoomLookup::findModel (child);
        percent = ZoomLookup::getScalePercent (child);
    });
    // Joined before reading, so the thread's writes are seen.
    renderThread.join();

    EXPECT_EQ (found, nullptr);
    EXPECT_EQ (percent, 100);
    // Two failures, one for each lookup call on the thread.
    if (JuceAssertionLog::assertionsAreReported)
        EXPECT_EQ (assertions.getFailuresIn ("ZoomLookup.cpp").size(), 2);
}

TEST (ZoomLookup, AThreadHoldingTheMessageManagersLockFindsTheModel)
{
    // A plug-in host may build the editor on its own thread under the message manager's
    // lock (the VST3 wrapper on Linux does): its components must see the zoom.
    CommonBarModelComponent model (175);
    juce::Component child;
    model.addChildComponent (child);

    CommonBarModel* found = nullptr;
    int percent = 0;
    // Atomic because the host thread writes it while this thread polls it.
    std::atomic<bool> finished { false };
    JuceAssertionLog assertions;

    std::thread hostThread ([&]
    {
        {
            const juce::MessageManagerLock lock;
            found = ZoomLookup::findModel (child);
            percent = ZoomLookup::getScalePercent (child);
        }
        // Set only after the lock's scope has ended, so the polling loop stops once the lock is
        // given back.
        finished = true;
    });

    // The lock is granted from inside the message loop.
    while (! finished)
        MessageLoop::runFor (5);

    hostThread.join();

    EXPECT_EQ (found, &model);
    EXPECT_EQ (percent, 175);
    // Under the lock neither lookup asserts.
    EXPECT_TRUE (assertions.getFailuresIn ("ZoomLookup.cpp").isEmpty());
}
