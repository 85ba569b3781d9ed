#pragma once

#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

/** Posts a message every 2 ms from a thread of its own; the message thread notes how
    late each arrives. The measure of how long the message thread was kept from its host. */
class MessageThreadPinger
{
public:
    MessageThreadPinger();
    ~MessageThreadPinger();

    /** Stops posting and dispatches the pings still queued. Message thread. */
    void stop();

    /** How many pings have arrived so far: a mark for longestSince. Message thread. */
    size_t arrived() const noexcept   { return latenessMs.size(); }

    /** The latest of the pings that arrived after a mark, 0 with none. Message thread,
        before report. */
    double longestSince (size_t mark) const;

    /** Median, 99th percentile, longest, count over 40 ms and count of pings. */
    void report (benchmark::State&);

    /** Pings while the message loop runs for the time, then reports. Message thread. */
    static void pingFor (benchmark::State&, int milliseconds);

private:
    using Clock = std::chrono::steady_clock;

    struct Ping : public juce::MessageManager::MessageBase
    {
        explicit Ping (MessageThreadPinger& p) : pinger (p) {}
        void messageCallback() override;

        MessageThreadPinger& pinger;
        const Clock::time_point sentAt = Clock::now();
    };

    std::atomic<bool> stopRequested { false };
    std::vector<double> latenessMs;   // message thread
    std::thread thread;
};
