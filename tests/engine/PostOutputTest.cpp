/*
 * Checks how the post instance of a processor pair forms its output from two signals: the
 * processed one, made by the chain under test, and the bypassed one, passed on by the pre
 * instance. Each case connects a pair, moves the fade-in past its end, runs a silent block and
 * empties the analysis queues. It then runs one block of constant levels and checks both the
 * output and the frame queued for analysis. Further tests check the gains in mix mode and the
 * fade-in curve, both over a run of blocks and from the first connected block.
 */
#include "engine/pairing/GroupTables.h"
#include "support/ProcessorPair.h"

#include <gtest/gtest.h>

namespace
{
    // The pre instance's input is the bypassed signal; the chain turns it into the processed one.
    constexpr float bypassedL = 0.1f, bypassedR = 0.2f, processedL = 0.3f, processedR = 0.5f;

    struct OutputCase
    {
        int channels, channelMode, mixMode;
        bool ingredients, phaseInvert, mute;
        int analysisMode;
        float expectedL, expectedR;
    };

    juce::AudioBuffer<float> constant (int channels, int samples, float left, float right)
    {
        juce::AudioBuffer<float> buffer (channels, samples);
        buffer.clear();
        for (int i = 0; i < samples; ++i)
        {
            buffer.setSample (0, i, left);
            if (channels > 1)
                buffer.setSample (1, i, right);
        }
        return buffer;
    }
}

TEST (PostOutput, ChannelModeOutputSwitchPhaseAndMute)
{
    // Traced from left 0.3 processed / 0.1 bypassed and right 0.5 / 0.2: mix halves the sum, (0.3
    // + 0.1) / 2 = 0.2, and difference subtracts, 0.3 - 0.1 = 0.2 and 0.5 - 0.2 = 0.3. Channel
    // mode 1 copies left to both sides, 2 copies right, 3 sums them (0.2 + 0.3 = 0.5), and 4 takes
    // left minus right (-0.1). Phase inversion negates only the processed side, so -0.3 - 0.1 =
    // -0.4. Analysis modes 2 and 4 give silence. In mono the right side is empty, so mode 2 gives
    // 0 and mode 3 gives just the left.
    const OutputCase cases[] = {
        // ch mode, mix mode, ingredients, phase, mute, analysis mode: expected left and right
        { 2, 0, outMixSelect,     false, false, false, 0,  0.3f,   0.5f  },
        { 2, 0, outMixSelect,     true,  false, false, 0,  0.1f,   0.2f  },
        { 2, 0, outMixMix,        false, false, false, 1,  0.2f,   0.35f },
        { 2, 0, outMixDifference, false, false, false, 0,  0.2f,   0.3f  },
        { 2, 1, outMixDifference, false, false, false, 0,  0.2f,   0.2f  },
        { 2, 2, outMixDifference, false, false, false, 0,  0.3f,   0.3f  },
        { 2, 3, outMixDifference, false, false, false, 0,  0.5f,   0.5f  },
        { 2, 4, outMixDifference, false, false, false, 3, -0.1f,  -0.1f  },
        { 2, 3, outMixMix,        false, false, false, 0,  0.55f,  0.55f },
        { 2, 4, outMixSelect,     true,  false, false, 0, -0.1f,  -0.1f  },
        { 2, 9, 7,                false, false, false, 0,  0.3f,   0.5f  },   // unknown values change nothing
        { 2, 0, outMixSelect,     false, true,  false, 0, -0.3f,  -0.5f  },
        { 2, 0, outMixDifference, false, true,  false, 0, -0.4f,  -0.7f  },
        { 2, 0, outMixDifference, false, false, true,  0,  0.0f,   0.0f  },
        { 2, 0, outMixSelect,     false, false, false, 2,  0.0f,   0.0f  },
        { 2, 0, outMixMix,        false, false, false, 4,  0.0f,   0.0f  },
        { 1, 0, outMixDifference, false, false, false, 0,  0.2f,   0.0f  },
        { 1, 1, outMixSelect,     false, false, false, 0,  0.3f,   0.0f  },
        { 1, 2, outMixSelect,     false, false, false, 0,  0.0f,   0.0f  },
        { 1, 2, outMixSelect,     true,  false, false, 0,  0.0f,   0.0f  },
        { 1, 3, outMixMix,        false, false, false, 0,  0.2f,   0.0f  },
        { 1, 0, outMixSelect,     true,  true,  false, 0,  0.1f,   0.0f  },
    };

    int group = 0;

    for (auto& c : cases)
    {
        SCOPED_TRACE (juce::String::formatted ("channels %d, channel mode %d, mix %d, ingredients %d, phase %d, mute %d, mode %d",
                                               c.channels, c.channelMode, c.mixMode, c.ingredients, c.phaseInvert, c.mute, c.analysisMode).toStdString());
        // Each case gets the next group index, wrapping at numGroups.
        ProcessorPair pair (group++ % numGroups, 48000.0, 256, c.channels);
        pair.chainUnderTest = [&] (juce::AudioBuffer<float>& b) { b = constant (c.channels, b.getNumSamples(), processedL, processedR); };
        auto& s = pair.post.settings;
        s.outChannelMode = c.channelMode;
        s.outMixMode = c.mixMode;
        s.bypassIngredients = c.ingredients;
        s.phaseInvert = c.phaseInvert;
        s.muteOut = c.mute;
        s.analysisMode = c.analysisMode;
        s.getModeParameters (c.analysisMode).sharedParameters.inputSwitchToSG = false;   // the pre passes its input on
        pair.connect();
        // Clearing the pending restart and putting the fade-in position far beyond the curve's end
        // keeps the measured block at full level.
        pair.post.feedIn.restartRequest = false;
        pair.post.feedIn.position = 1u << 30;
        pair.runBlock (pair.silence());
        // Null destinations discard what the silent block queued, so each queue holds only the
        // measured block's 256 frames.
        pair.post.spectrumFifo.read (nullptr, 4, -1);
        pair.post.scopeFifo.read (nullptr, 4, -1);

        const auto out = pair.runBlock (constant (c.channels, 256, bypassedL, bypassedR));
        EXPECT_NEAR (out.getSample (0, 255), c.expectedL, 1e-6f);
        if (c.channels > 1)
            EXPECT_NEAR (out.getSample (1, 0), c.expectedR, 1e-6f);

        // The analysis queues get both signals after gains and phase, before channel mode and output.
        ASSERT_EQ (pair.post.spectrumFifo.getNumReady(), 256);
        ASSERT_EQ (pair.post.scopeFifo.getNumReady(), 256);
        // A frame holds processed left and right, then bypassed left and right; in mono both right
        // slots are 0.
        const auto* frame = pair.post.spectrumFifo.readFrame();
        const float sign = c.phaseInvert ? -1.0f : 1.0f;
        EXPECT_FLOAT_EQ (frame[0], sign * processedL);
        EXPECT_FLOAT_EQ (frame[1], c.channels > 1 ? sign * processedR : 0.0f);
        EXPECT_FLOAT_EQ (frame[2], bypassedL);
        EXPECT_FLOAT_EQ (frame[3], c.channels > 1 ? bypassedR : 0.0f);
    }
}

TEST (PostOutput, GainsScaleBothSignals)
{
    ProcessorPair pair (1, 48000.0, 128);
    pair.post.settings.passGain = 0.5f;
    pair.post.settings.bypassGain = 2.0f;
    pair.post.settings.outMixMode = outMixMix;
    pair.connect();
    pair.post.feedIn.restartRequest = false;
    pair.post.feedIn.position = 1u << 30;
    pair.runBlock (pair.silence());
    pair.chainUnderTest = [] (juce::AudioBuffer<float>& b) { b.applyGain (3.0f); };

    const auto out = pair.runBlock (constant (2, 128, 0.1f, 0.2f));
    // Each side is scaled by its gain before mix halves the sum. Left: (0.3 × 0.5 + 0.1 × 2) / 2 =
    // 0.175. Right: (0.6 × 0.5 + 0.4) / 2 = 0.35.
    EXPECT_NEAR (out.getSample (0, 5), (0.1f * 3.0f * 0.5f + 0.1f * 2.0f) * 0.5f, 1e-6f);
    EXPECT_NEAR (out.getSample (1, 5), (0.2f * 3.0f * 0.5f + 0.2f * 2.0f) * 0.5f, 1e-6f);
}

TEST (PostOutput, FadeInCurveAt48kHz)
{
    FeedIn feedIn;
    feedIn.sampleRate = 48000.0;
    std::vector<float> ones (60000, 1.0f);
    float* channels[] = { ones.data() };

    // At 48 kHz the fade holds the first 24000 samples at zero, then rises along a quarter sine
    // over the next 24000. Sample 36000 is halfway, so it gets sin(π/4) ≈ 0.7071, and from 48000
    // on the gain is 1.
    for (int start = 0; start < 60000; start += 1000)   // in blocks, as the audio thread does
    {
        float* part[] = { channels[0] + start };
        feedIn.process (part, 1, 1000);
    }

    EXPECT_EQ (ones[0], 0.0f);
    EXPECT_EQ (ones[23999], 0.0f);
    EXPECT_EQ (ones[24000], 0.0f);   // sin (0)
    EXPECT_FLOAT_EQ (ones[36000], 0.70710677f);
    EXPECT_FLOAT_EQ (ones[30000], std::sin (0.25f * juce::MathConstants<float>::halfPi));
    EXPECT_EQ (ones[48000], 1.0f);
    EXPECT_EQ (ones[59999], 1.0f);
}

TEST (PostOutput, TheFirstConnectedBlockStartsTheFadeIn)
{
    ProcessorPair pair (2, 48000.0, 512);
    pair.connect();
    // The fade starts at position 0 on the first block after connecting, so all 512 samples are
    // still silent and the position has moved by exactly one block.
    const auto out = pair.runBlock (constant (2, 512, 0.5f, 0.5f));
    EXPECT_EQ (out.getMagnitude (0, 512), 0.0f);
    EXPECT_EQ (pair.post.feedIn.position, 512u);
}
