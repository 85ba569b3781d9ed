/*
 * Folds processBlock calls, processBlockBypassed calls and a silent host into transitions of one
 * atomic state, mirrors Bypassed into the connection's suspended flag, and logs every transition.
 * Audio-thread calls stamp lastCallMs; the 100 ms timer measures the silence since then against a
 * timeout from block size and rate, and writes the log lines the audio thread queued.
 */
#include "BypassDetector.h"
#include "platform/WallClock.h"

namespace
{
    // A packed transition holds four bits per field, so a value outside the enums prints as
    // Unknown.
    const char* stateName (int state)
    {
        switch (state)
        {
            case BypassDetector::Undefined: return "Undefined";
            case BypassDetector::Bypassed:  return "Bypassed";
            case BypassDetector::Processed: return "Processed";
            default:                        return "Unknown";
        }
    }

    const char* causeName (int cause)
    {
        switch (cause)
        {
            case BypassDetector::PROC_BLOCK_CALL_WO_BYPASS: return "PROC_BLOCK_CALL_WO_BYPASS";
            case BypassDetector::PROC_BLOCK_CALL_W_BYPASS:  return "PROC_BLOCK_CALL_W_BYPASS";
            case BypassDetector::PROC_BLOCK_BYPASSED:       return "PROC_BLOCK_BYPASSED";
            case BypassDetector::NO_BLOCK_CALL_FOR_A_WHILE: return "NO_BLOCK_CALL_FOR_A_WHILE";
            default:                                        return "Unknown";
        }
    }

    // Goes to the current logger only when one is set, and always to debug output.
    void writeLine (const juce::String& line)
    {
        if (juce::Logger::getCurrentLogger() != nullptr)
            juce::Logger::writeToLog (line);

        juce::Logger::outputDebugString (line);
    }
}

BypassDetector::BypassDetector (BypassParameter& parameter, Connection& c)
    : bypassParameter (parameter), connection (c), clock (&WallClock::millisecondsSinceEpoch)
{
    startTimer (100);
}

// The timer stops first so no callback runs during the last drain of queued lines.
BypassDetector::~BypassDetector()
{
    stopTimer();
    writePendingLogLines();
}

juce::String BypassDetector::describeTransition (int from, int to, int cause)
{
    return juce::String ("BypassDetector state from ") + stateName (from) + " to " + stateName (to)
         + " by " + causeName (cause);
}

float BypassDetector::getTimeoutMs() const noexcept
{
    // With 4096 samples at 44.1 kHz: 4096 / 44100 * 1000 * 1.5 gives 139.3 ms; 64 samples at 48
    // kHz gives 2 ms, raised to the 30 ms floor.
    return std::max (minTimeoutMs, (float) ((double) blockSize / sampleRate * 1000.0 * (double) timeoutFactor));
}

void BypassDetector::processBlockCalled() noexcept
{
    // Each call tries from Undefined first, then from the opposite state; when the state already
    // matches, both fail and nothing is logged.
    if (bypassParameter.getValue() > 0.5f)
    {
        if (! changeState (Undefined, Bypassed, PROC_BLOCK_CALL_W_BYPASS, true))
            changeState (Processed, Bypassed, PROC_BLOCK_CALL_W_BYPASS, true);
    }
    else if (! changeState (Undefined, Processed, PROC_BLOCK_CALL_WO_BYPASS, true))
    {
        changeState (Bypassed, Processed, PROC_BLOCK_CALL_WO_BYPASS, true);
    }

    lastCallMs.store (clock());
}

void BypassDetector::processBlockBypassedCalled() noexcept
{
    if (! changeState (Undefined, Bypassed, PROC_BLOCK_BYPASSED, true))
        changeState (Processed, Bypassed, PROC_BLOCK_BYPASSED, true);

    lastCallMs.store (clock());
}

void BypassDetector::timerCallback()
{
    writePendingLogLines();

    // lastCallMs starts at -1, so before any call the silence looks huge, yet only Processed can
    // time out, and Undefined stays.
    const auto elapsed = (float) (clock() - lastCallMs.load());

    if (elapsed > getTimeoutMs())
        changeState (Processed, Bypassed, NO_BLOCK_CALL_FOR_A_WHILE, false);
}

bool BypassDetector::changeState (int from, int to, int cause, bool fromAudioThread) noexcept
{
    auto expected = from;

    // Fails unless the state is still from, so each transition happens once even when both threads
    // race for it.
    if (! state.compare_exchange_strong (expected, to))
        return false;

    // The audio thread and the timer may both change the state: whoever stores last
    // re-reads it, so 'suspended' always ends up matching the final state.
    for (auto current = state.load();; )
    {
        connection.suspended.store (current == Bypassed);
        const auto now = state.load();

        if (now == current)
            break;

        current = now;
    }

    // Four bits per field: Bypassed to Processed by PROC_BLOCK_CALL_WO_BYPASS packs as 1 | 2 << 4
    // | 0 << 8, which is 33.
    const auto transition = from | (to << 4) | (cause << 8);

    if (fromAudioThread)
    {
        const auto scope = pendingLogLines.write (1);

        // A full queue gives no room, and the line is lost; the state change itself still stands.
        if (scope.blockSize1 > 0)
            pendingTransitions[scope.startIndex1] = transition;
    }
    else
    {
        writeLine (describeTransition (from, to, cause));
    }

    return true;
}

void BypassDetector::writePendingLogLines()
{
    // Takes every queued line at once, in up to two blocks where the ring wraps.
    const auto scope = pendingLogLines.read (pendingLogLines.getNumReady());

    scope.forEach ([this] (int index)
    {
        const auto t = pendingTransitions[index];
        writeLine (describeTransition (t & 0xf, (t >> 4) & 0xf, (t >> 8) & 0xf));
    });
}
