#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

#include <limits>

// A pair prepared at 48 kHz is prepared again at the host's new rate. What the parts count
// in whole samples shows the rate they took: the pre's noise burst and the post's latency
// measurement last 4 s, the fade-in runs at the rate. A rate outside (0, 768 kHz] leaves
// 48 kHz in place.
TEST (ProcessorSampleRate, RatesOutsideWhatTheEngineTakesKeepTheLastUsableOne)
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    struct Case { double hostRate, usedRate; };
    const Case cases[] = {
        { 96000.0,  96000.0 },
        { 8000.0,   8000.0 },
        { 768000.0, 768000.0 },
        { 768000.5, 48000.0 },
        { inf,      48000.0 },
        { -inf,     48000.0 },
        { std::numeric_limits<double>::quiet_NaN(), 48000.0 },
        { std::numeric_limits<double>::max(), 48000.0 },
        { 0.0,      48000.0 },
        { -44100.0, 48000.0 },
    };

    constexpr int blockSize = 480;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.hostRate);
        ProcessorPair pair (2, 48000.0, blockSize);
        pair.connect();
        pair.pre.prepareToPlay (c.hostRate, blockSize);
        pair.post.prepareToPlay (c.hostRate, blockSize);

        GroupTables::getInstance().postCommand (pair.group, startNoiseBurst);
        pair.post.startLatencyMeasurementRequest = true;
        pair.runBlock (pair.silence());

        const auto fourSeconds = (int) (4.0 * c.usedRate);
        EXPECT_EQ (pair.pre.measurementCountdown.get(), fourSeconds - blockSize);
        EXPECT_EQ (pair.post.measurementCountdown.get(), fourSeconds - blockSize);
        EXPECT_EQ (pair.post.feedIn.sampleRate, c.usedRate);
    }
}
