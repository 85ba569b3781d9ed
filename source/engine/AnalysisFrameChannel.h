#pragma once

/** The channels of the post instance's analysis queues, one frame per sample. Both
    queues carry the four signals as analysed (after the gains, the delay line and the
    phase inversion); the spectrum queue adds the bypassed left channel as it was before
    its gain, on which the spectrum engine recognises the test signal's start: a gain
    that changes while samples wait in the queue cannot hide it. */
enum AnalysisFrameChannel
{
    processedLeft,
    processedRight,
    bypassedLeft,
    bypassedRight,
    bypassedLeftBeforeGain,

    scopeFrameChannels = bypassedRight + 1,
    spectrumFrameChannels = bypassedLeftBeforeGain + 1
};
