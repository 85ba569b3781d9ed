/*
 * Opens an outside audio file in this process, checks its size and format, and hands the open
 * descriptor to a child process of the decoder program, whose reply comes back on the child's
 * output. decode picks the stream source and refuses files that are too large or of no known
 * format; run starts the child, reads a DecoderReply through ChildOutput under one wall-clock
 * deadline, then waits for the child and judges the reply by how the child ended. The process-wide
 * settings and stream source share one mutex, and each decode copies them once at its start, so a
 * change affects only later decodes.
 */
#include "SandboxedDecoder.h"

#include "AudioFileLimits.h"
#include "AudioFileFormats.h"
#include "platform/SpawnedProcess.h"

#include <csignal>
#include <mutex>

namespace
{
    std::mutex settingsLock;
    SandboxedDecoder::Settings processSettings;            // guarded by settingsLock
    SandboxedDecoder::StreamSource processStreamSource;    // guarded by settingsLock; null for the default

    /** The child's output as a stream, read until the deadline or a stop. */
    class ChildOutput : public juce::InputStream
    {
    public:
        // Holds references to the child and to shouldStop, so it must not outlive them; run keeps
        // all three on its own stack.
        ChildOutput (SpawnedProcess& child, double deadlineMs, const SandboxedDecoder::ShouldStop& shouldStop)
            : child (child), deadlineMs (deadlineMs), shouldStop (shouldStop) {}

        juce::int64 getTotalLength() override   { return -1; }
        bool isExhausted() override             { return ended; }
        juce::int64 getPosition() override      { return position; }
        // A pipe is read once, in order: no seeking.
        bool setPosition (juce::int64) override { return false; }

        int read (void* destination, int numBytes) override
        {
            if (ended)
                return 0;

            // Why the read ended lands in how, which run reads once the reply is complete.
            const auto got = child.readOutput (destination, numBytes, deadlineMs, shouldStop, how);
            // A short read counts as the end: asked for 4096 bytes and given 100, every later read
            // returns 0 without asking the child again.
            ended = got < numBytes;
            position += got;
            return got;
        }

        // Left at done, it sends run on to waitForExit after the reply.
        SpawnedProcess::Wait how = SpawnedProcess::Wait::done;

    private:
        SpawnedProcess& child;
        const double deadlineMs;
        const SandboxedDecoder::ShouldStop& shouldStop;
        juce::int64 position = 0;
        bool ended = false;
    };

    // A reply carrying only its reason, every other field at its default.
    DecoderReply refused (const juce::String& reason)
    {
        DecoderReply reply;
        reply.refusal = reason;
        return reply;
    }

    juce::File programOf (const SandboxedDecoder::Settings& settings)
    {
        // A default-constructed File means no program was named.
        if (settings.program != juce::File())
            return settings.program;

        // In a host this is the plug-in's own module inside its bundle.
        return juce::File::getSpecialLocation (juce::File::currentExecutableFile).getSiblingFile (SandboxedDecoder::programName);
    }
}

void SandboxedDecoder::setSettings (const Settings& settings)
{
    // Setters and readers take the same lock; getSettings hands back a copy, so no caller holds
    // the lock while it works.
    const std::lock_guard<std::mutex> lock (settingsLock);
    processSettings = settings;
}

SandboxedDecoder::Settings SandboxedDecoder::getSettings()
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    return processSettings;
}

void SandboxedDecoder::setStreamSource (StreamSource source)
{
    const std::lock_guard<std::mutex> lock (settingsLock);
    processStreamSource = std::move (source);
}

// The stream's own refusal decides: empty keeps the stream, anything else drops it and returns
// null with that reason.
std::unique_ptr<RegularFileInputStream> SandboxedDecoder::openRegularFile (const juce::File& file, juce::String& whyNot)
{
    auto stream = std::make_unique<RegularFileInputStream> (file);
    whyNot = stream->getRefusal();
    return whyNot.isEmpty() ? std::move (stream) : nullptr;
}

DecoderReply SandboxedDecoder::decode (const juce::File& file, Request request, const ShouldStop& shouldStop, bool& stopped)
{
    // Reset first, so any refusal before a child starts leaves it false.
    stopped = false;
    StreamSource source;

    {
        // Only the copy happens under the lock, so a source that blocks holds up neither the
        // setters nor other decodes.
        const std::lock_guard<std::mutex> lock (settingsLock);
        source = processStreamSource;
    }

    juce::String whyNot;
    const auto stream = source != nullptr ? source (file, whyNot) : openRegularFile (file, whyNot);

    if (stream == nullptr)
        return refused (whyNot);

    const auto length = stream->getTotalLength();

    // The message rounds down to whole megabytes: 250,900,000 bytes shows as 250 MB.
    if (length > AudioFileLimits::maxFileBytes)
        return refused ("larger than " + juce::String (AudioFileLimits::maxFileBytes / 1000000) + " MB, more than "
                        + juce::String ((int) AudioFileLimits::maxLengthSeconds) + " s of audio needs (" + juce::String (length / 1000000) + " MB)");

    const auto format = AudioFileFormats::formatOf (file);

    if (! format.has_value())
        return refused ("not an audio file of a readable format, or damaged");

    // The enum becomes the word on the program's command line.
    return run (*stream, AudioFileFormats::nameOf (*format), request == Request::samples ? requestSamples : requestHeader, shouldStop, stopped);
}

DecoderReply SandboxedDecoder::run (RegularFileInputStream& file, const juce::String& formatName, const juce::String& request,
                                    const ShouldStop& shouldStop, bool& stopped)
{
    stopped = false;
    // One copy of the settings serves the whole run, limits and program alike.
    const auto settings = getSettings();
    const auto program = programOf (settings);

    // The child gets the format's name, the request, the file's length, this process's id and its
    // CPU and memory limits as arguments, and the file's descriptor.
    SpawnedProcess child (program,
                          { formatName, request, juce::String (file.getTotalLength()), juce::String (SpawnedProcess::currentProcessId()),
                            juce::String (settings.cpuSeconds), juce::String (settings.memoryBytes) },
                          file.getDescriptor());

    // Tested before the general start error, so a lack of descriptors gets its own reason instead
    // of the missing-program one.
    if (child.ranOutOfDescriptors())
        return refused ("no descriptor is left for the decoder's reply (" + child.getStartError() + ")");

    if (child.getStartError().isNotEmpty())
        return refused ("the decoder program is missing or cannot be run (" + program.getFullPathName() + ": " + child.getStartError() + ")");

    // One deadline for reading and waiting together: with 30 s, both end by now plus 30,000 ms,
    // not 30 s each.
    const auto deadlineMs = juce::Time::getMillisecondCounterHiRes() + settings.wallClockSeconds * 1000.0;
    const auto tookTooLong = "the decoder took longer than " + juce::String (settings.wallClockSeconds) + " s";

    ChildOutput output (child, deadlineMs, shouldStop);
    // The second argument is true only when samples were asked for.
    auto reply = DecoderReply::read (output, request == requestSamples);
    auto how = output.how;

    // A child that broke its reply has nothing more to say: whether it writes on or
    // waits, it goes now, not at the time limit. One that had already ended on its own
    // keeps its own end, which says more than the reply.
    if (reply.brokeTheProtocol)
    {
        child.closeOutput();
        child.kill();
    }

    // Only a read that ended normally goes on to wait for the child's exit, under the same
    // deadline.
    if (how == SpawnedProcess::Wait::done)
        how = child.waitForExit (deadlineMs, shouldStop);

    if (how != SpawnedProcess::Wait::done)
    {
        // Whatever kept it from ending, the child is killed; only Wait::stopped reports stopped,
        // any other outcome counts as too long.
        child.kill();
        stopped = how == SpawnedProcess::Wait::stopped;
        return refused (stopped ? juce::String ("stopped") : tookTooLong);
    }

    // However complete the reply looks, a child that did not end well is not believed.
    if (child.getSignal() == SIGXCPU)
        return refused ("the decoder went over its CPU time limit (" + juce::String (settings.cpuSeconds) + " s)");

    // A broken reply says more than the end that it brought.
    if ((child.getSignal() == SIGKILL || child.getSignal() == SIGPIPE) && reply.brokeTheProtocol)
        return reply;

    // Any other signal, SIGKILL or SIGPIPE with an intact reply included, refuses the reply.
    if (child.getSignal() != 0)
        return refused ("the decoder failed on it (" + SpawnedProcess::signalName (child.getSignal()) + ")");

    if (child.getExitCode() > 0)
        return refused ("the decoder failed on it (exit code " + juce::String (child.getExitCode()) + ")");

    // A child with no signal and an exit code not above 0 has its reply passed on as given.
    return reply;
}
