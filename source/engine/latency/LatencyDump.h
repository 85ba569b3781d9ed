#pragma once

#include <juce_events/juce_events.h>

#include <atomic>
#include <vector>

/** The debug dump of the latency estimator's two capture rings: "dump.csv" in the
    process's current directory, one line "%e\t%e\n" (processed, bypassed) per ring
    index.

    The audio thread only copies the rings into memory sized beforehand; a timer on
    the message thread writes the file, so no file access happens on the audio thread.
*/
class LatencyDump : private juce::Timer
{
public:
    static constexpr int writeIntervalMs = 100;

    LatencyDump();
    ~LatencyDump() override;

    /** Message thread, processing stopped: room for rings of up to this length. */
    void prepareToPlay (int maxRingLength);

    /** Audio thread: copies both rings (up to the prepared length) for writing.
        Returns false, copying nothing, while the previous copy waits to be written. */
    bool capture (const float* processed, const float* bypassed, int ringLength) noexcept;

private:
    void timerCallback() override;
    void writeCapture();

    // Owned by the audio thread while captureReady is false, by the message thread
    // while it is true.
    std::vector<float> processedCopy, bypassedCopy;
    int copiedLength = 0;

    std::atomic<bool> captureReady { false };   // hands the copies to the writer and back

    JUCE_DECLARE_NON_COPYABLE (LatencyDump)
};
