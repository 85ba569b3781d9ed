#pragma once

#include "BypassParameter.h"
#include "engine/pairing/Connection.h"

#include <functional>

/** Folds the host's ways of bypassing an instance into one state: the bypass
    parameter, calls of processBlockBypassed, and no calls at all for a while.

    While it says Bypassed the instance gives up its slot (Connection::suspended).
    Transitions come from the audio thread and from the timer; each is one
    compare-and-swap. A transition made on the audio thread leaves its log line in a
    small lock-free queue and the timer writes it, so the audio thread never touches
    the log file.
*/
class BypassDetector : public juce::Timer
{
public:
    enum State { Undefined = 0, Bypassed = 1, Processed = 2 };

    /** Milliseconds since 1970; the wall clock unless a test drives time itself. */
    using Clock = std::function<juce::int64()>;

    enum Cause
    {
        PROC_BLOCK_CALL_WO_BYPASS = 0,
        PROC_BLOCK_CALL_W_BYPASS  = 1,
        PROC_BLOCK_BYPASSED       = 2,
        NO_BLOCK_CALL_FOR_A_WHILE = 3
    };

    BypassDetector (BypassParameter&, Connection&);
    ~BypassDetector() override;

    /** Message thread: times out a silent host and writes the audio thread's log lines. */
    void timerCallback() override;

    virtual int getState() const noexcept { return state.load(); }

    /** Audio thread: a processBlock call, with the bypass parameter's value. */
    void processBlockCalled() noexcept;

    /** Audio thread: a processBlockBypassed call. */
    void processBlockBypassedCalled() noexcept;

    /** Message thread, with processing stopped: they set the timeout. */
    void setSampleRate (double newSampleRate) noexcept  { sampleRate = newSampleRate; }
    void setBlockSize (int newBlockSize) noexcept       { blockSize = newBlockSize; }

    /** The timeout in milliseconds for the current rate and block size. */
    float getTimeoutMs() const noexcept;

    /** Message thread, with processing stopped: the clock that stamps calls and times them out. */
    void setClock (Clock newClock)                      { clock = std::move (newClock); }

    static juce::String describeTransition (int from, int to, int cause);

private:
    bool changeState (int from, int to, int cause, bool fromAudioThread) noexcept;
    void writePendingLogLines();

    BypassParameter& bypassParameter;
    Connection& connection;
    Clock clock;
    std::atomic<int> state { Undefined };
    std::atomic<juce::int64> lastCallMs { -1 };
    double sampleRate = 44100.0;
    int blockSize = 4096;
    const float timeoutFactor = 1.5f;
    const float minTimeoutMs = 30.0f;

    // Transitions made on the audio thread, waiting for the timer to log them.
    static constexpr int logQueueSize = 32;
    juce::AbstractFifo pendingLogLines { logQueueSize };
    int pendingTransitions[logQueueSize] = {};   // from | to << 4 | cause << 8

    JUCE_DECLARE_NON_COPYABLE (BypassDetector)
};
