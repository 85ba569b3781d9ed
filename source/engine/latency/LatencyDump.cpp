#include "LatencyDump.h"

#include "platform/DetachedThread.h"
#include "platform/ModuleLifetime.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

LatencyDump::LatencyDump (Opener openerToUse) : opener (std::move (openerToUse))
{
    startTimer (writeIntervalMs);
}

LatencyDump::~LatencyDump()
{
    stopTimer();

    // A writer still at work (a disk that stopped answering) needs its code to return to.
    if (copies != nullptr && copies->stage.load (std::memory_order_acquire) == Copies::writing)
        ModuleLifetime::keepLoaded();
}

void LatencyDump::prepareToPlay (int maxRingLength)
{
    // A copy waiting for its writer is written first; one being written keeps its memory.
    startWriting();

    copies = std::make_shared<Copies>();
    copies->processed.resize ((size_t) std::max (maxRingLength, 0));
    copies->bypassed.resize (copies->processed.size());
}

bool LatencyDump::capture (const float* processed, const float* bypassed, int ringLength, int written) noexcept
{
    auto& c = *copies;

    if (c.stage.load (std::memory_order_acquire) != Copies::empty)
        return false;

    c.length = juce::jlimit (0, (int) c.processed.size(), ringLength);
    const auto numWritten = juce::jlimit (0, c.length, written);

    const auto copyRing = [&] (const float* ring, std::vector<float>& copy)
    {
        std::copy_n (ring, numWritten, copy.begin());
        std::fill_n (copy.begin() + numWritten, c.length - numWritten, 0.0f);
    };

    copyRing (processed, c.processed);
    copyRing (bypassed, c.bypassed);

    c.stage.store (Copies::captured, std::memory_order_release);
    return true;
}

void LatencyDump::timerCallback()
{
    startWriting();
}

void LatencyDump::startWriting()
{
    if (copies == nullptr || copies->stage.load (std::memory_order_acquire) != Copies::captured)
        return;

    copies->stage.store (Copies::writing, std::memory_order_relaxed);

    // The current directory of the moment of the request, whatever it is when the writer runs.
    const auto file = juce::File::getCurrentWorkingDirectory().getChildFile ("dump.csv");

    if (! DetachedThread::start ("LatencyDump", [c = copies, file, open = opener] { write (*c, file, open); }))
        copies->stage.store (Copies::captured, std::memory_order_relaxed);
}

void LatencyDump::write (Copies& c, const juce::File& file, const Opener& open)
{
    juce::String whyRefused;
    std::optional<juce::String> whyNotWritten;

    if (auto stream = open (file, whyRefused))
        whyNotWritten = writeLines (c, std::move (stream));
    else
        whyNotWritten = whyRefused;

    if (whyNotWritten.has_value())
    {
        // Logged on the message thread: the log may go with the last instance while this
        // thread still runs, and it goes on the message thread.
        juce::MessageManager::callAsync ([line = "The latency dump is not written to \"" + file.getFullPathName() + "\": " + *whyNotWritten]
        {
            juce::Logger::writeToLog (line);
        });
    }

    c.stage.store (Copies::empty, std::memory_order_release);
}

std::optional<juce::String> LatencyDump::writeLines (const Copies& c, RegularFileOutput::Stream stream)
{
    for (int i = 0; i < c.length; ++i)
        if (std::fprintf (stream.get(), "%e\t%e\n", (double) c.processed[(size_t) i], (double) c.bypassed[(size_t) i]) < 0)
            return juce::String (std::strerror (errno));

    // The close writes out what is still buffered: a full disk may show only there.
    if (std::fclose (stream.release()) != 0)
        return juce::String (std::strerror (errno));

    return std::nullopt;
}
