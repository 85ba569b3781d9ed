// The decoder program: decodes one outside audio file, handed over as descriptor 0, and
// answers on descriptor 1 (see DecoderReply). It runs in a sandbox it enters before it
// reads a byte of the file, so that whatever the file makes the codec libraries do,
// only this process suffers it (see SandboxedDecoder, which starts it).
//
//     VarnicAudioFileDecoder FORMAT REQUEST FILE-BYTES PARENT-PID CPU-SECONDS MEMORY-BYTES

#include "AudioFileOpener.h"
#include "DecoderReply.h"
#include "SandboxedDecoder.h"
#include "platform/DescriptorOutputStream.h"
#include "platform/ProcessSandbox.h"
#include "platform/RegularFileInputStream.h"

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <malloc.h>
#include <pthread.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    constexpr int inputDescriptor = 0;
    constexpr int outputDescriptor = 1;

    // Made before the sandbox is entered: nothing can be allocated when it is needed.
    juce::MemoryBlock outOfMemoryReply;
    bool replyStarted = false;

    void refuseForWantOfMemory()
    {
        if (! replyStarted)
            DescriptorOutputStream::writeAll (outputDescriptor, outOfMemoryReply.getData(), outOfMemoryReply.getSize());

        ::_exit (replyStarted ? 3 : 0);
    }

    juce::int64 parseNumber (const char* text)
    {
        const juce::String string (text);
        return string.containsOnly ("0123456789") && string.isNotEmpty() ? string.getLargeIntValue() : -1;
    }

    bool callsAnotherArchitecture (const juce::String& request)
    {
        return request == SandboxedDecoder::probeCallingAsX32 || request == SandboxedDecoder::probeCallingAsI386;
    }

    // A thread started before the sandbox (none can be started inside it), that answers
    // if the call of another architecture ends only the thread that made it.
    juce::MemoryBlock survivorsReply;
    pthread_t mainThread;

    void startSurvivor()
    {
        {
            juce::MemoryOutputStream reply (survivorsReply, false);
            DecoderReply::writeRefusal (reply, "the process outlived the thread that made the call");
        }

        mainThread = ::pthread_self();

        std::thread ([]
        {
            ::pthread_join (mainThread, nullptr);
            DescriptorOutputStream::writeAll (outputDescriptor, survivorsReply.getData(), survivorsReply.getSize());
            ::_exit (0);
        }).detach();
    }

    /** Requests the tests make of the sandbox itself, each a call the filter must end
        the process on (or, for abort(), let through); a process that goes on answers
        what it did. */
    void runProbe (const juce::String& request)
    {
        const auto report = [] (const juce::String& whatHappened)
        {
            DescriptorOutputStream out (outputDescriptor);
            DecoderReply::writeRefusal (out, whatHappened);
            ::_exit (0);
        };

        if (request == SandboxedDecoder::probeOpeningAFile)
        {
            juce::FileInputStream opened (juce::File ("/etc/hostname"));
            report (opened.openedOk() ? "a file was opened" : "a file could not be opened");
        }

        if (request == SandboxedDecoder::probeSpinning)
        {
            volatile juce::uint64 turns = 0;

            for (;;)
                turns = turns + 1;
        }

        if (request.startsWith (SandboxedDecoder::probeKilling))
        {
            const auto targetAndSignal = request.fromFirstOccurrenceOf (SandboxedDecoder::probeKilling, false, false);
            const auto target = (pid_t) parseNumber (targetAndSignal.upToFirstOccurrenceOf (":", false, false).toRawUTF8());
            const auto signal = (int) parseNumber (targetAndSignal.fromFirstOccurrenceOf (":", false, false).toRawUTF8());
            const auto result = ::syscall (SYS_tgkill, target, target, signal);
            report ("tgkill returned " + juce::String (result));
        }

        if (request == SandboxedDecoder::probeAborting)
            std::abort();

        if (request == SandboxedDecoder::probeFillingStandardError)
        {
            const std::vector<char> block (1 << 20, 'x');
            juce::int64 written = 0;

            for (int i = 0; i < 16; ++i)
                written += juce::jmax ((ssize_t) 0, ::write (2, block.data(), block.size()));

            report (juce::String (written) + " bytes written to standard error");
        }

        if (request == SandboxedDecoder::probeCallingAsX32)
        {
            const auto result = ::syscall (__X32_SYSCALL_BIT | SYS_getpid);
            report ("an x32 call returned " + juce::String (result));
        }

        if (request == SandboxedDecoder::probeCallingAsI386)
        {
            long result = 20;   // getpid in the i386 numbering
            asm volatile ("int $0x80" : "+a" (result) : : "memory", "r8", "r9", "r10", "r11");
            report ("an i386 call returned " + juce::String (result));
        }

        if (request.startsWith (SandboxedDecoder::probeAdvisingOnMemory))
        {
            // Advice an allocator gives, by name: never a number, which could take a page
            // out of service (MADV_HWPOISON, MADV_SOFT_OFFLINE) were the call let through.
            const std::pair<const char*, int> kinds[] = { { "dontneed", MADV_DONTNEED }, { "free", MADV_FREE }, { "willneed", MADV_WILLNEED },
                                                          { "cold", MADV_COLD }, { "pageout", MADV_PAGEOUT } };
            const auto named = request.fromFirstOccurrenceOf (SandboxedDecoder::probeAdvisingOnMemory, false, false);
            const auto* kind = std::find_if (std::begin (kinds), std::end (kinds), [&named] (const auto& k) { return named == k.first; });

            if (kind == std::end (kinds))
                report ("no advice named \"" + named + "\"");

            auto* page = ::mmap (nullptr, 4096, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            report ("madvise returned " + juce::String (::madvise (page, 4096, kind->second)));
        }

        if (request == SandboxedDecoder::probeMappingExecutable)
        {
            const auto* code = ::mmap (nullptr, 4096, PROT_READ | PROT_EXEC, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
            report (code == MAP_FAILED ? "no executable map was made" : "an executable map was made");
        }
    }
}

int main (int argc, char** argv)
{
    if (argc != 7)
        return 2;

    const auto format = AudioFileFormats::formatNamed (argv[1]);
    const juce::String request (argv[2]);
    const auto fileBytes = parseNumber (argv[3]);
    const auto parent = parseNumber (argv[4]);
    ProcessSandbox::Limits limits;
    limits.cpuSeconds = (int) parseNumber (argv[5]);
    limits.memoryBytes = parseNumber (argv[6]);

    if (fileBytes < 0 || parent <= 0 || limits.cpuSeconds <= 0 || limits.memoryBytes < 0)
        return 2;

    // A new process touches every page it uses for the first time, and the decoders grow
    // their buffers by doubling: blocks of up to a channel of 10 s at 768 kHz come from
    // the heap and stay there when freed, so that the next one reuses their pages.
    mallopt (M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt (M_TRIM_THRESHOLD, 1024 * 1024 * 1024);

    {
        juce::MemoryOutputStream reply (outOfMemoryReply, false);
        DecoderReply::writeRefusal (reply, SandboxedDecoder::outOfMemoryReason (limits.memoryBytes));
    }

    if (callsAnotherArchitecture (request))
        startSurvivor();

    DescriptorOutputStream out (outputDescriptor);
    const auto whyNoSandbox = ProcessSandbox::enter (limits, (pid_t) parent);

    // Exit code 0 says that the reply is the answer, whatever it is.
    if (whyNoSandbox.isNotEmpty())
        return DecoderReply::writeRefusal (out, "the decoder could not enter its sandbox: " + whyNoSandbox) ? 0 : 1;

    ProcessSandbox::onAllocationFailure (refuseForWantOfMemory);
    runProbe (request);

    if (! format.has_value() || (request != SandboxedDecoder::requestHeader && request != SandboxedDecoder::requestSamples))
        return 2;

    juce::String whyNot;
    const auto reader = AudioFileOpener::open (std::make_unique<RegularFileInputStream> (inputDescriptor, fileBytes), *format, whyNot);

    if (reader == nullptr)
    {
        replyStarted = true;
        return DecoderReply::writeRefusal (out, whyNot) ? 0 : 1;
    }

    DecoderReply described;
    described.sampleRate = reader->sampleRate;
    described.channels = reader->numChannels;
    described.lengthInSamples = reader->lengthInSamples;

    if (request != SandboxedDecoder::requestSamples || ! described.carriesSamples())
    {
        replyStarted = true;
        return DecoderReply::writeAudio (out, described.sampleRate, described.channels, described.lengthInSamples, nullptr) ? 0 : 1;
    }

    juce::AudioBuffer<float> samples (described.keptChannels(), (int) described.lengthInSamples);
    reader->read (samples.getArrayOfWritePointers(), samples.getNumChannels(), 0, samples.getNumSamples());

    replyStarted = true;
    return DecoderReply::writeAudio (out, described.sampleRate, described.channels, described.lengthInSamples, &samples) ? 0 : 1;
}
