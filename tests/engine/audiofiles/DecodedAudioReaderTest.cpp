#include "engine/audiofiles/DecodedAudioReader.h"

#include <gtest/gtest.h>

// What was decoded reads as it was decoded, from any start; past the samples held it
// reads as silence, never as what the destination held before, however the read is
// placed in it.
TEST (DecodedAudioReader, ReadsWhatItHoldsAndSilenceBeyondIt)
{
    juce::AudioBuffer<float> held (2, 4);

    for (int c = 0; c < 2; ++c)
        for (int n = 0; n < 4; ++n)
            held.setSample (c, n, (float) (10 * (c + 1) + n));

    // Stopped after 4 of at least 6 samples, as a decoder stopped at the loader's limit.
    DecodedAudioReader reader ("test", held, 8000.0, 6, 16);
    EXPECT_EQ (reader.numChannels, 2u);
    EXPECT_EQ (reader.lengthInSamples, 6);

    const struct { int start, destinationOffset, count; } reads[] = { { 0, 0, 4 }, { 1, 2, 6 }, { 3, 1, 5 }, { 5, 0, 3 } };

    for (const auto& r : reads)
    {
        SCOPED_TRACE (juce::String (r.start) + " " + juce::String (r.destinationOffset) + " " + juce::String (r.count));
        juce::AudioBuffer<float> destination (2, r.destinationOffset + r.count);

        for (int c = 0; c < 2; ++c)
            std::fill_n (destination.getWritePointer (c), destination.getNumSamples(), 7.0f);

        reader.read (&destination, r.destinationOffset, r.count, r.start, true, true);

        for (int c = 0; c < 2; ++c)
        {
            for (int i = 0; i < destination.getNumSamples(); ++i)
            {
                const auto n = r.start + i - r.destinationOffset;
                const auto expected = i < r.destinationOffset ? 7.0f : (n < 4 ? (float) (10 * (c + 1) + n) : 0.0f);
                EXPECT_EQ (destination.getSample (c, i), expected) << "channel " << c << ", index " << i;
            }
        }
    }
}
