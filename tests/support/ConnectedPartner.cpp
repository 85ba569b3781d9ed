/*
 * Builds the other half of a pair for an instance under test. It makes a partner of the opposite
 * role in the same group and gives both instances a stereo layout. It then freezes both clocks,
 * connects pre to post, and stops each side's connection and bypass-detector timers.
 */
#include "ConnectedPartner.h"

#include "ProcessorPair.h"

#include <gtest/gtest.h>

ConnectedPartner::ConnectedPartner (VarnicAudioProcessor& instance, double sampleRate, int blockSize)
{
    partner.settings.isPre = ! instance.settings.isPre.get();
    partner.settings.group = instance.settings.group.get();

    // An instance that has already been prepared (sample rate above zero) keeps its own rate and
    // block size; only an unprepared one gets the given layout.
    if (instance.getSampleRate() <= 0.0)
        ProcessorPair::setLayout (instance, 2, sampleRate, blockSize);

    ProcessorPair::setLayout (partner, 2, sampleRate, blockSize);
    // Whichever of the two is pre is passed to connect first, whatever role the instance under
    // test has.
    auto& pre = instance.settings.isPre.get() ? instance : partner;
    auto& post = instance.settings.isPre.get() ? partner : instance;
    ProcessorPair::freezeClock (pre);
    ProcessorPair::freezeClock (post);
    ProcessorPair::connect (pre, post);

    // Tests tick timers themselves: the pairing holds however long their message loop runs.
    for (auto* p : { &pre, &post })
    {
        p->connection.stopTimer();
        p->bypassDetector->stopTimer();
    }
}
