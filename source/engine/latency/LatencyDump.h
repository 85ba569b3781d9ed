#pragma once

#include "platform/RegularFileOutput.h"

#include <juce_events/juce_events.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

/** The debug dump of the latency estimator's two capture rings: "dump.csv" in the
    process's current directory, one line "%e\t%e\n" (processed, bypassed) per ring
    index. A link, pipe or anything else not a regular file of that name is refused,
    and a write or close that fails (a full disk) ends the dump; either way the reason
    goes to the log, written from the message thread.

    The audio thread only copies the rings into memory sized beforehand; a timer on the
    message thread hands a copy to a writer thread of its own, so neither the audio nor
    the message thread touches the file.
*/
class LatencyDump : private juce::Timer
{
public:
    static constexpr int writeIntervalMs = 100;

    /** Opens the dump file on the writer thread: RegularFileOutput::openEmptied, or a
        stand-in for a disk that stops answering. */
    using Opener = std::function<RegularFileOutput::Stream (const juce::File&, juce::String& whyRefused)>;

    explicit LatencyDump (Opener opener = &RegularFileOutput::openEmptied);
    ~LatencyDump() override;

    /** Message thread, processing stopped: room for rings of up to this length. */
    void prepareToPlay (int maxRingLength);

    /** Audio thread: copies both rings (up to the prepared length) for writing, their
        first 'written' positions as they are and zeros for the rest, which hold nothing
        captured yet. Returns false, copying nothing, while the previous copy waits to be
        written. */
    bool capture (const float* processed, const float* bypassed, int ringLength, int written) noexcept;

private:
    // Shared with the writer, which may still be writing them when the dump goes.
    struct Copies
    {
        enum Stage { empty, captured, writing };

        std::vector<float> processed, bypassed;
        int length = 0;
        // empty: the audio thread's to fill; captured: filled, for the message thread to
        // hand on; writing: the writer's until it sets empty again.
        std::atomic<int> stage { empty };
    };

    void timerCallback() override;
    void startWriting();
    static void write (Copies&, const juce::File&, const Opener&);

    /** Writes the lines and closes the file; the reason when a write or the close failed. */
    static std::optional<juce::String> writeLines (const Copies&, RegularFileOutput::Stream);

    const Opener opener;
    std::shared_ptr<Copies> copies;   // replaced only by the message thread, processing stopped

    JUCE_DECLARE_NON_COPYABLE (LatencyDump)
};
