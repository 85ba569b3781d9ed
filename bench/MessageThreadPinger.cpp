/*
 * Measures message-thread lateness: a background thread posts a heap-allocated Ping every 2 ms,
 * and each Ping, when the message loop dispatches it, appends how many milliseconds passed since
 * it was built to latenessMs. stop ends the posting, joins the thread and drains the queue; report
 * then sorts the list in place and writes the counters. Call stop before report, as pingFor does.
 */
#include "MessageThreadPinger.h"

#include "support/MessageLoop.h"

#include <algorithm>

MessageThreadPinger::MessageThreadPinger()
{
    thread = std::thread ([this]
    {
        while (! stopRequested)
        {
            (new Ping (*this))->post();
            std::this_thread::sleep_for (std::chrono::milliseconds (2));
        }
    });
}

MessageThreadPinger::~MessageThreadPinger()
{
    stop();
}

void MessageThreadPinger::stop()
{
    stopRequested = true;

    if (thread.joinable())
        thread.join();

    // Joining first means no more pings are posted, so this pass only dispatches those already
    // queued and counts them too.
    MessageLoop::runFor (50);   // the pings still queued
}

double MessageThreadPinger::longestSince (size_t mark) const
{
    return mark < latenessMs.size() ? *std::max_element (latenessMs.begin() + (std::ptrdiff_t) mark, latenessMs.end()) : 0.0;
}

void MessageThreadPinger::report (benchmark::State& state)
{
    std::sort (latenessMs.begin(), latenessMs.end());
    // Index truncates toward zero: with 101 pings, fraction 0.5 gives 0.5 * 100 = 50, the middle
    // one.
    const auto at = [&] (double fraction) { return latenessMs[(size_t) (fraction * (double) (latenessMs.size() - 1))]; };

    state.counters["median_ms"] = latenessMs.empty() ? 0.0 : at (0.5);
    state.counters["p99_ms"] = latenessMs.empty() ? 0.0 : at (0.99);
    state.counters["longest_ms"] = latenessMs.empty() ? 0.0 : latenessMs.back();
    state.counters["over_40ms"] = (double) std::count_if (latenessMs.begin(), latenessMs.end(), [] (double ms) { return ms > 40.0; });
    state.counters["pings"] = (double) latenessMs.size();
}

void MessageThreadPinger::pingFor (benchmark::State& state, int milliseconds)
{
    MessageThreadPinger pinger;
    MessageLoop::runFor (milliseconds);
    pinger.stop();
    pinger.report (state);
}

void MessageThreadPinger::Ping::messageCallback()
{
    pinger.latenessMs.push_back (std::chrono::duration<double, std::milli> (Clock::now() - sentAt).count());
}
