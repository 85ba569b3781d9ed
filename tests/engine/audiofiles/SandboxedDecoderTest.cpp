#include "engine/audiofiles/SandboxedDecoder.h"
#include "platform/SpawnedProcess.h"
#include "support/AudioFileFixtures.h"
#include "support/ChildProcesses.h"
#include "support/ForkedProcess.h"
#include "support/HostileVorbisFiles.h"
#include "support/ScopedDecoderSettings.h"
#include "support/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <linux/audit.h>
#include <linux/capability.h>
#include <linux/filter.h>
#include <linux/sched.h>
#include <linux/seccomp.h>
#include <poll.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{
    juce::File shortWav()
    {
        return AudioFileFixtures::write ("sandboxed.wav", 8000.0, 1, 800, 16, [] (int n, int) { return 0.5f * (float) std::sin (0.1 * n); });
    }

    DecoderReply decode (const juce::File& file, SandboxedDecoder::Request request = SandboxedDecoder::Request::samples)
    {
        bool stopped = false;
        auto reply = SandboxedDecoder::decode (file, request, nullptr, stopped);
        EXPECT_FALSE (stopped);
        return reply;
    }

    juce::MemoryBlock replyBytes (const std::function<void (juce::OutputStream&)>& write)
    {
        juce::MemoryOutputStream out;
        write (out);
        return out.getMemoryBlock();
    }

    juce::String errorText()
    {
        return std::strerror (errno);
    }

    volatile std::sig_atomic_t abortSignalsReceived = 0;

    void countAbortSignal (int)
    {
        abortSignalsReceived = abortSignalsReceived + 1;
    }

    /** A process that calls kill() from now on dies of SIGSYS. */
    bool forbidKill()
    {
        sock_filter filter[] = {
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, arch)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, AUDIT_ARCH_X86_64, 1, 0),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
            BPF_STMT (BPF_LD | BPF_W | BPF_ABS, offsetof (seccomp_data, nr)),
            BPF_JUMP (BPF_JMP | BPF_JEQ | BPF_K, SYS_kill, 0, 1),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_KILL_PROCESS),
            BPF_STMT (BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        };
        const sock_fprog program { (unsigned short) (sizeof (filter) / sizeof (filter[0])), filter };

        return ::prctl (PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 && ::prctl (PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
    }

    /** In a process forked from the test process: becomes user 65534 (nobody) holding
        CAP_NET_BIND_SERVICE as an ambient capability, which a program it starts keeps,
        and returns what then returns; or why it could not. */
    juce::String asAnotherUserHoldingACapability (const std::function<juce::String()>& then)
    {
        return ForkedProcess::run ([&]() -> juce::String
        {
            __user_cap_header_struct header { _LINUX_CAPABILITY_VERSION_3, 0 };
            __user_cap_data_struct held[_LINUX_CAPABILITY_U32S_3] {};
            held[0].effective = held[0].permitted = held[0].inheritable = 1u << CAP_NET_BIND_SERVICE;

            // The capabilities stay across the change of user (in the permitted set), and
            // one of them is raised again, as inheritable and ambient.
            if (::prctl (PR_SET_KEEPCAPS, 1, 0, 0, 0) != 0)
                return "failed: to keep capabilities (" + errorText() + ")";

            if (const auto whyNot = ForkedProcess::becomeNobody(); whyNot.isNotEmpty())
                return whyNot;

            if (::syscall (SYS_capset, &header, held) != 0
                || ::prctl (PR_CAP_AMBIENT, PR_CAP_AMBIENT_RAISE, CAP_NET_BIND_SERVICE, 0, 0) != 0)
                return "failed: to raise an ambient capability (" + errorText() + ")";

            const auto self = (int) ::getpid();
            const auto uid = ChildProcesses::statusLine (self, "Uid:");
            const auto ambient = ChildProcesses::statusLine (self, "CapAmb:");

            if (uid != "Uid:\t65534\t65534\t65534\t65534" || ambient != "CapAmb:\t0000000000000400")
                return "failed: not the user and capability meant (" + uid + ", " + ambient + ")";

            return then();
        });
    }

    /** A new process on exactly this pid, which waits until it is killed; or -1. */
    pid_t startProcessOnPid (pid_t pid)
    {
        clone_args args {};
        args.exit_signal = SIGCHLD;
        args.set_tid = (juce::uint64) (uintptr_t) &pid;
        args.set_tid_size = 1;
        const auto started = (pid_t) ::syscall (SYS_clone3, &args, sizeof (args));

        if (started == 0)
            for (;;)
                ::pause();

        return started;
    }

    /** What the system shows of a spinning child's walls once its filter is up, a line
        each; the child is stopped then. */
    juce::String wallsOfARunningChild (RegularFileInputStream& stream)
    {
        juce::StringArray seen;
        bool stopped = false;

        SandboxedDecoder::run (stream, "wav", SandboxedDecoder::probeSpinning, [&seen]
        {
            const auto children = ChildProcesses::list();

            // Listed from its start, the filter only once the program has put it up.
            if (children.size() != 1 || ChildProcesses::statusLine (children.front(), "Seccomp:") != "Seccomp:\t2")
                return false;

            const auto pid = children.front();
            seen.add (ChildProcesses::statusLine (pid, "NoNewPrivs:"));
            seen.add (ChildProcesses::statusLine (pid, "CapPrm:"));
            seen.add (ChildProcesses::statusLine (pid, "CapEff:"));

            for (const auto* limit : { "Max cpu time", "Max address space", "Max file size", "Max core file size" })
            {
                // The name takes the first 26 columns; soft limit, hard limit and unit follow.
                juce::StringArray words;
                words.addTokens (ChildProcesses::limitLine (pid, limit).substring (26), " ", {});
                words.removeEmptyStrings();
                seen.add (juce::String (limit) + ": " + words.joinIntoString (" "));
            }

            juce::StringArray descriptors;

            for (const auto& entry : juce::File ("/proc/" + juce::String (pid) + "/fd").findChildFiles (juce::File::findFiles | juce::File::ignoreHiddenFiles, false))
                descriptors.add (entry.getFileName());

            descriptors.sortNatural();
            seen.add ("descriptors: " + descriptors.joinIntoString (" "));
            seen.add ("standard error: " + juce::File ("/proc/" + juce::String (pid) + "/fd/2").getLinkedTarget().getFullPathName());
            return true;
        }, stopped);

        if (! stopped)
            seen.add ("not stopped");

        return seen.joinIntoString ("\n");
    }
}

// While a child runs, the system shows its walls: a system-call filter, no new
// privileges, no capabilities, its CPU, memory, file size and core limits, and no
// descriptor but its file, its reply and standard error, which is /dev/null, although the
// test process holds one open that a child would inherit. No capability is left whoever
// starts it: root (as the tests may run), or another user that holds one as ambient, which
// a program it starts would keep. A child that tries to open a file is killed by the
// filter.
TEST (SandboxedDecoder, AChildCanOnlyReadItsFileAndWriteItsReply)
{
    const auto file = shortWav();
    const auto inheritable = ::open (file.getFullPathName().toRawUTF8(), O_RDONLY);   // no O_CLOEXEC
    ASSERT_GE (inheritable, 0);
    const ScopedDecoderSettings settings ([] (SandboxedDecoder::Settings& s) { s.cpuSeconds = 7; s.memoryBytes = 300 * 1024 * 1024; });

    RegularFileInputStream stream (file);
    const auto walls = juce::StringArray ({ "NoNewPrivs:\t1",
                                            "CapPrm:\t0000000000000000",
                                            "CapEff:\t0000000000000000",
                                            "Max cpu time: 7 8 seconds",
                                            "Max address space: 314572800 314572800 bytes",
                                            "Max file size: 0 0 bytes",
                                            "Max core file size: 0 0 bytes",
                                            "descriptors: 0 1 2",
                                            "standard error: /dev/null" }).joinIntoString ("\n");

    const struct { const char* startedBy; std::function<juce::String()> walls; } cases[] = {
        { "this process", [&] { return wallsOfARunningChild (stream); } },
        { "user 65534 holding an ambient capability", [&] { return asAnotherUserHoldingACapability ([&] { return wallsOfARunningChild (stream); }); } },
    };

    juce::String notPermitted;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.startedBy);
        const auto seen = c.walls();

        if (seen.startsWith ("not permitted"))
            notPermitted = seen;
        else
            EXPECT_EQ (seen, walls);
    }

    ::close (inheritable);
    bool stopped = false;
    const auto reply = SandboxedDecoder::run (stream, "wav", SandboxedDecoder::probeOpeningAFile, nullptr, stopped);
    EXPECT_EQ (reply.refusal, "the decoder failed on it (SIGSYS)");
    EXPECT_TRUE (ChildProcesses::list().empty());

    if (notPermitted.isNotEmpty())
        GTEST_SKIP() << "a child started by another user is not seen: " << notPermitted << " (the tests run as root in CI)";
}

// Calls that code a file took over would make to harm the host or leave the sandbox,
// each made from inside the child's filter, end the child (SIGSYS): tgkill on another
// process or on the host, with SIGKILL or with SIGABRT (the signal the child may send
// itself), after which both go on; a call of another architecture, which ends the whole
// process although a second thread waits to answer if only the calling thread ended;
// advice on memory of any kind, which the allocator never gives; an executable map.
// abort(), which signals the child itself, still ends it as usual.
TEST (SandboxedDecoder, CallsAFileMakesFromInsideTheChildEndIt)
{
    RegularFileInputStream stream (shortWav());
    SpawnedProcess bystander (juce::File ("/bin/sleep"), { "600" }, stream.getDescriptor());
    ASSERT_EQ (bystander.getStartError(), "");

    const auto signalling = [] (pid_t target, int signal)
    {
        return SandboxedDecoder::probeKilling + juce::String (target) + ":" + juce::String (signal);
    };
    const auto advising = [] (const char* advice) { return SandboxedDecoder::probeAdvisingOnMemory + juce::String (advice); };
    const auto ended = "the decoder failed on it (SIGSYS)";
    const auto self = SpawnedProcess::currentProcessId();

    const struct { juce::String request; juce::String reason; } cases[] = {
        { signalling (bystander.getPid(), SIGKILL), ended },
        { signalling (bystander.getPid(), SIGABRT), ended },
        { signalling (self, SIGKILL), ended },   // through the wall, it would end this test
        { signalling (self, SIGABRT), ended },
        { SandboxedDecoder::probeCallingAsX32, ended },
        { SandboxedDecoder::probeCallingAsI386, ended },
        { advising ("dontneed"), ended },
        { advising ("free"), ended },
        { advising ("willneed"), ended },
        { advising ("cold"), ended },
        { advising ("pageout"), ended },
        { SandboxedDecoder::probeMappingExecutable, ended },
        { SandboxedDecoder::probeAborting, "the decoder failed on it (SIGABRT)" },
    };

    // A SIGABRT that reached this process is counted instead of ending the test unheard.
    struct sigaction counting {}, hosts {};
    counting.sa_handler = countAbortSignal;
    counting.sa_flags = SA_RESTART;
    ASSERT_EQ (::sigaction (SIGABRT, &counting, &hosts), 0);

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.request);
        bool stopped = false;
        EXPECT_EQ (SandboxedDecoder::run (stream, "wav", c.request, nullptr, stopped).refusal, c.reason);
        EXPECT_EQ (ChildProcesses::list(), std::vector<int> { bystander.getPid() });
    }

    ::sigaction (SIGABRT, &hosts, nullptr);
    EXPECT_EQ ((int) abortSignalsReceived, 0) << "SIGABRTs that reached this process";

    const auto bystandersState = ChildProcesses::statusLine (bystander.getPid(), "State:");
    EXPECT_TRUE (bystandersState.isNotEmpty() && ! bystandersState.contains ("zombie")) << bystandersState;
}

// What a child writes beside its reply reaches nothing of the host's: 16 MiB written to
// standard error from inside the filter leave the host's own standard error, a log file
// here, as it was. A child handed a file as its standard error all the same (by a
// wrapper that runs the program) cannot grow it.
TEST (SandboxedDecoder, WhatAChildWritesBesideItsReplyReachesNothingOfTheHosts)
{
    const ScratchFolder folder ("decoder-standard-error");
    const auto log = folder.getChildFile ("host.log");
    const auto program = SandboxedDecoder::getSettings().program;
    const auto wrapped = ChildProcesses::script (folder.get(), "wrapped",
                                                 "exec '" + program.getFullPathName() + "' \"$@\" 2>>'" + log.getFullPathName() + "'");
    RegularFileInputStream stream (shortWav());

    const struct { const char* name; juce::File program; const char* reason; } cases[] = {
        { "a child as the plug-in starts it", program, "16777216 bytes written to standard error" },
        { "a child whose standard error is a file", wrapped, "the decoder failed on it (SIGXFSZ)" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const juce::String hostsLine ("a line the host wrote\n");
        log.replaceWithText (hostsLine, false, false, "\n");
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = c.program; });

        // The test's own standard error is the log while the child starts.
        const auto hostsStandardError = ::dup (2);
        const auto logged = ::open (log.getFullPathName().toRawUTF8(), O_WRONLY | O_APPEND | O_CLOEXEC);
        ASSERT_GE (logged, 0);
        ::dup2 (logged, 2);
        ::close (logged);

        bool stopped = false;
        const auto reply = SandboxedDecoder::run (stream, "wav", SandboxedDecoder::probeFillingStandardError, nullptr, stopped);
        ::dup2 (hostsStandardError, 2);
        ::close (hostsStandardError);

        EXPECT_EQ (reply.refusal, c.reason);
        EXPECT_EQ (log.getSize(), (juce::int64) hostsLine.getNumBytesAsUTF8());
        EXPECT_TRUE (log.loadFileAsString() == hostsLine);
        EXPECT_TRUE (ChildProcesses::list().empty());
    }
}

// Stand-ins for the decoder program that answer anything: each reply that breaks the
// protocol, and each child that does not end well after a good reply, is a refusal with
// its reason; a good reply gives its samples. No child is left.
TEST (SandboxedDecoder, RepliesThatBreakTheProtocolAreRefused)
{
    const ScratchFolder folder ("lying-decoders");
    const auto file = shortWav();

    juce::AudioBuffer<float> samples (1, 8);

    for (int n = 0; n < 8; ++n)
        samples.setSample (0, n, 0.125f * (float) n);

    const auto audio = [] (double rate, juce::uint32 channels, juce::int64 length, const juce::AudioBuffer<float>* withSamples)
    {
        return replyBytes ([=] (juce::OutputStream& out) { DecoderReply::writeAudio (out, rate, channels, length, withSamples); });
    };

    const auto good = audio (8000.0, 1, 8, &samples);
    // Within the bound on any file's length, and 1 ms beyond the 10 s the generator plays.
    juce::AudioBuffer<float> tenSecondsAndOneMs (1, 80008);
    tenSecondsAndOneMs.clear();
    const auto refusal = [] (const juce::String& reason)
    {
        return replyBytes ([&] (juce::OutputStream& out) { DecoderReply::writeRefusal (out, reason); });
    };
    auto cut = good;
    cut.setSize (good.getSize() - 3);
    auto trailing = good;
    trailing.append ("x", 1);
    auto longReason = replyBytes ([] (juce::OutputStream& out) { DecoderReply::writeRefusal (out, "x"); });
    longReason.removeSection (5, 5);
    juce::MemoryOutputStream withLongReason;
    withLongReason << longReason;
    const juce::uint32 tooLong = DecoderReply::maxReasonBytes + 1;
    withLongReason.write (&tooLong, sizeof (tooLong));
    withLongReason.writeRepeatedByte ('x', tooLong);

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        const char* then;     // the stand-in's last command
        SandboxedDecoder::Request request;
        juce::String reason;  // empty: plays the samples
    };

    const auto samplesAsked = SandboxedDecoder::Request::samples;
    const Case cases[] = {
        { "a good reply", good, "exit 0", samplesAsked, {} },
        { "a length beyond any file's", audio (8000.0, 1, (juce::int64) 1 << 50, nullptr), "exit 0", samplesAsked,
          "the decoder's reply is malformed (a length of 1125899906842624 samples)" },
        { "samples beyond 10 s at their rate", audio (8000.0, 1, 80008, &tenSecondsAndOneMs), "exit 0", samplesAsked,
          "the decoder's reply is malformed (samples not asked for)" },
        { "a length of 0", audio (8000.0, 1, 0, nullptr), "exit 0", samplesAsked, "the decoder's reply is malformed (a length of 0 samples)" },
        { "256 channels", audio (8000.0, 256, 8, nullptr), "exit 0", samplesAsked, "the decoder's reply is malformed (256 channels)" },
        { "a rate beyond the engine's", audio (1.0e9, 1, 8, nullptr), "exit 0", samplesAsked, "the decoder's reply is malformed (a rate of 1e+09 Hz)" },
        { "a playable file without its samples", audio (8000.0, 1, 8, nullptr), "exit 0", samplesAsked, "the decoder's reply is malformed (no samples)" },
        { "samples not asked for", good, "exit 0", SandboxedDecoder::Request::header, "the decoder's reply is malformed (samples not asked for)" },
        { "a reply cut short", cut, "exit 0", samplesAsked, "the decoder's reply is malformed (samples cut short)" },
        { "bytes after the reply", trailing, "exit 0", samplesAsked, "the decoder's reply is malformed (bytes after its end)" },
        { "bytes after the reply without end", good, "exec /bin/cat /dev/zero", samplesAsked, "the decoder's reply is malformed (bytes after its end)" },
        { "a reason longer than allowed", withLongReason.getMemoryBlock(), "exit 0", samplesAsked,
          "the decoder's reply is malformed (a reason longer than 1024 bytes)" },
        { "no reply", {}, "exit 0", samplesAsked, "the decoder's reply is malformed (no reply)" },
        { "a reason of two lines", refusal ("damaged\nSignalGenerator cannot play \"x.wav\": y"), "exit 0", samplesAsked,
          "the decoder's reply is malformed (a reason holding control characters)" },
        { "a reason with a terminal's command", refusal (juce::String::fromUTF8 ("damaged \xc2\x9b" "2J")), "exit 0", samplesAsked,
          "the decoder's reply is malformed (a reason holding control characters)" },
        { "a reason of any other text", refusal (juce::String::fromUTF8 ("endommag\xc3\xa9 ~ \xc2\xa0")), "exit 0", samplesAsked,
          juce::String::fromUTF8 ("endommag\xc3\xa9 ~ \xc2\xa0") },
        { "a broken reply, then a child that waits", trailing, "exec /bin/sleep 600", samplesAsked,
          "the decoder's reply is malformed (bytes after its end)" },
        { "a good reply, then exit code 3", good, "exit 3", samplesAsked, "the decoder failed on it (exit code 3)" },
        { "a good reply, then a crash", good, "kill -SEGV $$", samplesAsked, "the decoder failed on it (SIGSEGV)" },
    };

    int index = 0;

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto reply = folder.getChildFile ("reply-" + juce::String (index));
        reply.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        const auto standIn = ChildProcesses::script (folder.get(), "decoder-" + juce::String (index++),
                                                     "/bin/cat '" + reply.getFullPathName() + "'\n" + c.then);
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = standIn; s.wallClockSeconds = 3600.0; });

        const auto decoded = decode (file, c.request);
        EXPECT_EQ (decoded.refusal, c.reason);
        EXPECT_TRUE (ChildProcesses::list().empty());

        if (c.reason.isEmpty())
        {
            ASSERT_EQ (decoded.samples.getNumSamples(), 8);
            EXPECT_EQ (decoded.samples.getSample (0, 7), 0.875f);
        }
    }
}

// A child ends with the process that started it, whenever that goes, and one whose
// parent is already gone when it starts does not begin.
TEST (SandboxedDecoder, AChildEndsWithTheProcessThatStartedIt)
{
    const ScratchFolder folder ("decoder-parent");
    const auto program = SandboxedDecoder::getSettings().program.getFullPathName();
    const auto pidFile = folder.getChildFile ("pid");

    // A parent that starts a spinning decoder (with limits far beyond the test), waits
    // until it is in its sandbox, and leaves.
    const auto leaving = ChildProcesses::script (folder.get(), "leaving-parent",
                                                 "'" + program + "' wav " + SandboxedDecoder::probeSpinning + " 0 $$ 600 0 &\n"
                                                 "echo $! > '" + pidFile.getFullPathName() + "'\n"
                                                 "until /bin/grep -q 'Seccomp:.2' /proc/$!/status; do /bin/sleep 0.01; done");
    {
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = leaving; s.wallClockSeconds = 3600.0; });
        decode (shortWav());
    }

    // The orphan held the reply's pipe open: the decode came back once it was ending (its
    // descriptors close before it is gone), and it does end.
    const auto orphan = pidFile.loadFileAsString().trim().getIntValue();
    ASSERT_GT (orphan, 0);

    for (auto state = ChildProcesses::statusLine (orphan, "State:"); state.isNotEmpty() && ! state.contains ("zombie");
         state = ChildProcesses::statusLine (orphan, "State:"))
        std::this_thread::sleep_for (std::chrono::milliseconds (2));

    const auto orphaned = ChildProcesses::script (folder.get(), "orphaned", "exec '" + program + "' wav " + SandboxedDecoder::requestHeader + " 0 1 10 0");
    const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = orphaned; });
    EXPECT_EQ (decode (shortWav(), SandboxedDecoder::Request::header).refusal, "the decoder could not enter its sandbox: the parent is gone");
}

// A host may ignore SIGCHLD or reap every child itself, so that a decoder's end cannot be
// waited for: a good reply still plays, and a child no longer wanted is still ended.
TEST (SandboxedDecoder, AHostThatReapsEveryChildStillGetsItsFiles)
{
    const ScratchFolder folder ("reaping-host");
    const auto sleeper = ChildProcesses::script (folder.get(), "sleeper", "exec /bin/sleep 600");
    const auto hostsHandler = std::signal (SIGCHLD, SIG_IGN);

    EXPECT_EQ (decode (shortWav()).samples.getNumSamples(), 800);

    {
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = sleeper; s.wallClockSeconds = 3600.0; });
        bool stopped = false;
        SandboxedDecoder::decode (shortWav(), SandboxedDecoder::Request::samples, [] { return ! ChildProcesses::list().empty(); }, stopped);
        EXPECT_TRUE (stopped);
    }

    std::signal (SIGCHLD, hostsHandler);
    EXPECT_TRUE (ChildProcesses::list().empty());
}

// In a host that ignores SIGCHLD, a child that ends is reaped at once, and its pid is free
// for any new process. A decode stopped after that must not end the process that got the
// pid. Here the stand-in ends when the test lets it, and the test starts a bystander on
// its pid before the decode is stopped, inside a pid namespace of its own so that no other
// process on the machine takes or loses a pid.
TEST (SandboxedDecoder, AStoppedDecodeSparesTheProcessGivenItsReapedChildsPid)
{
    const ScratchFolder folder ("reused-pid");
    const auto gate = folder.getChildFile ("gate");
    ASSERT_EQ (::mkfifo (gate.getFullPathName().toRawUTF8(), 0600), 0);
    const auto standIn = ChildProcesses::script (folder.get(), "decoder", ": < '" + gate.getFullPathName() + "'");
    const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = standIn; s.wallClockSeconds = 3600.0; });
    const auto file = shortWav();

    const auto stopAfterThePidIsTaken = [&]() -> juce::String
    {
        std::signal (SIGCHLD, SIG_IGN);
        juce::String setUp;
        int bystander = -1;   // a pidfd of it

        bool stopped = false;
        SandboxedDecoder::decode (file, SandboxedDecoder::Request::samples, [&]
        {
            // Nothing else in the namespace starts a process: the last pid given is the child's.
            const auto child = (pid_t) juce::File ("/proc/sys/kernel/ns_last_pid").loadFileAsString().getIntValue();

            if (::kill (child, 0) != 0)
            {
                setUp = "no child on pid " + juce::String (child);
                return true;
            }

            ::close (::open (gate.getFullPathName().toRawUTF8(), O_WRONLY));

            while (::kill (child, 0) == 0)
                std::this_thread::sleep_for (std::chrono::milliseconds (1));

            const auto taken = startProcessOnPid (child);

            if (taken != child)
                setUp = "no process started on pid " + juce::String (child) + " (" + errorText() + ")";
            else
                bystander = (int) ::syscall (SYS_pidfd_open, taken, 0);

            return true;
        }, stopped);

        if (setUp.isNotEmpty())
            return setUp;

        pollfd ended { bystander, POLLIN, 0 };
        return juce::String (stopped ? "stopped" : "not stopped") + (::poll (&ended, 1, 0) == 0 ? ", the bystander lives" : ", the bystander was killed");
    };

    const auto outcome = ForkedProcess::run ([&]() -> juce::String
    {
        if (::unshare (CLONE_NEWPID) != 0 && ::unshare (CLONE_NEWUSER | CLONE_NEWPID) != 0)
            return (errno == EPERM ? "not permitted: " : "failed: ") + juce::String ("a pid namespace of its own (") + errorText() + ")";

        // The first process started after unshare is the namespace's first.
        return ForkedProcess::run (stopAfterThePidIsTaken);
    });

    if (outcome.startsWith ("not permitted"))
        GTEST_SKIP() << outcome << "; AChildIsEndedThroughItsPidfdAndNeverByItsPid shows that no pid is signalled";

    EXPECT_EQ (outcome, "stopped, the bystander lives");
}

// Where the kernel gives pidfds, a child is ended through its own and never by its pid:
// in a process that dies of SIGSYS as soon as it calls kill(), a stopped decode still
// ends its child, and the process lives.
TEST (SandboxedDecoder, AChildIsEndedThroughItsPidfdAndNeverByItsPid)
{
    const ScratchFolder folder ("pidfd-kill");
    const auto sleeper = ChildProcesses::script (folder.get(), "sleeper", "exec /bin/sleep 600");
    const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = sleeper; s.wallClockSeconds = 3600.0; });
    const auto file = shortWav();

    EXPECT_EQ (ForkedProcess::run ([&]() -> juce::String
    {
        if (! forbidKill())
            return "no filter (" + errorText() + ")";

        bool stopped = false;
        SandboxedDecoder::decode (file, SandboxedDecoder::Request::samples, [] { return ! ChildProcesses::list().empty(); }, stopped);
        return juce::String (stopped ? "stopped" : "not stopped") + (ChildProcesses::list().empty() ? ", no child left" : ", a child left");
    }), "stopped, no child left");
}

// A host that has no descriptor left for the reply's pipe is told so, not that the
// program is missing.
TEST (SandboxedDecoder, AHostWithNoDescriptorLeftIsToldSo)
{
    const auto file = shortWav();

    const auto outcome = ForkedProcess::run ([&]() -> juce::String
    {
        RegularFileInputStream stream (file);

        // A limit just above the descriptors open now, and every one below it taken.
        const auto openNow = juce::File ("/proc/self/fd").getNumberOfChildFiles (juce::File::findFilesAndDirectories | juce::File::ignoreHiddenFiles);
        rlimit limit {};
        ::getrlimit (RLIMIT_NOFILE, &limit);
        limit.rlim_cur = (rlim_t) openNow + 16;

        if (::setrlimit (RLIMIT_NOFILE, &limit) != 0)
            return "no limit set (" + errorText() + ")";

        std::vector<int> taken;
        taken.reserve ((size_t) limit.rlim_cur);

        for (auto copy = ::dup (stream.getDescriptor()); copy >= 0; copy = ::dup (stream.getDescriptor()))
            taken.push_back (copy);

        bool stopped = false;
        const auto refusal = SandboxedDecoder::run (stream, "wav", SandboxedDecoder::requestHeader, nullptr, stopped).refusal;

        // The sanitizers' own checks need a descriptor or two.
        for (const auto copy : taken)
            ::close (copy);

        return juce::String ((juce::int64) limit.rlim_cur) + ": " + refusal;
    });

    const auto limit = outcome.upToFirstOccurrenceOf (": ", false, false);
    EXPECT_GT (limit.getIntValue(), 16);
    EXPECT_EQ (outcome, limit + ": no descriptor is left for the decoder's reply (this process's limit of " + limit + " open files is reached)");
}

// The child inherits nothing of the host's environment (variables that could change what
// the program or its libraries do, or tell it the user's secrets).
TEST (SandboxedDecoder, AChildStartsWithAnEmptyEnvironment)
{
    const ScratchFolder folder ("decoder-environment");
    const auto seen = folder.getChildFile ("environment");
    const auto standIn = ChildProcesses::script (folder.get(), "decoder", "/usr/bin/env > '" + seen.getFullPathName() + "'");
    const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = standIn; });
    ASSERT_NE (getenv ("HOME"), nullptr);

    decode (shortWav());
    EXPECT_TRUE (seen.existsAsFile());
    EXPECT_FALSE (seen.loadFileAsString().contains ("HOME=")) << seen.loadFileAsString();
}

// A decoder program that is not there, or cannot be run, refuses every file with the
// reason; nothing else happens.
TEST (SandboxedDecoder, AMissingProgramRefusesWithItsReason)
{
    const ScratchFolder folder ("missing-decoder");
    const auto notExecutable = folder.getChildFile ("not-executable");
    notExecutable.replaceWithText ("#!/bin/sh\n");
    const auto file = shortWav();

    const struct { juce::File program; const char* error; } cases[] = {
        { folder.getChildFile ("absent"), "No such file or directory" },
        { notExecutable, "Permission denied" },
    };

    for (const auto& c : cases)
    {
        const ScopedDecoderSettings settings ([&] (SandboxedDecoder::Settings& s) { s.program = c.program; });
        EXPECT_EQ (decode (file).refusal, "the decoder program is missing or cannot be run (" + c.program.getFullPathName() + ": " + c.error + ")");
    }
}

// Files that make libvorbis overflow its stack, spin or eat memory, and a decoder that
// never answers, each under a limit set as the plug-in sets it (short here, so that the
// test is quick): each is refused with the limit it met, this process goes on, and no
// child is left. The CPU limit holds although this process ignores its signal, as a
// host may: a child starts with every signal at its default.
TEST (SandboxedDecoder, HostileFilesAreRefusedWithTheLimitTheyMeet)
{
    const ScratchFolder folder ("hostile-files");
    const auto hostsHandler = std::signal (SIGXCPU, SIG_IGN);
    const auto sleeper = ChildProcesses::script (folder.get(), "sleeper", "exec /bin/sleep 600");

    struct Case
    {
        const char* name;
        juce::MemoryBlock bytes;
        std::function<void (SandboxedDecoder::Settings&)> limit;
        const char* reason;
    };

    const Case cases[] = {
        { "a codebook of 8 million entries (96 MB on the stack)", HostileVorbisFiles::codebookOfEntries (8000000),
          [] (SandboxedDecoder::Settings&) {}, "the decoder failed on it (SIGSEGV)" },
        { "255 channels of silence at 768 kHz (18 s of CPU)", HostileVorbisFiles::manyChannelsOfSilence(),
          [] (SandboxedDecoder::Settings& s) { s.cpuSeconds = 1; }, "the decoder went over its CPU time limit (1 s)" },
        { "a million empty comments (48 MB)", HostileVorbisFiles::commentHeaderBomb (1000000),
          [] (SandboxedDecoder::Settings& s) { s.memoryBytes = 40 * 1024 * 1024; }, "the decoder went over its memory limit (40 MB)" },
        { "a decoder that never answers", HostileVorbisFiles::codebookOfEntries (1000),
          [&] (SandboxedDecoder::Settings& s) { s.program = sleeper; s.wallClockSeconds = 0.5; }, "the decoder took longer than 0.5 s" },
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.name);
        const auto file = folder.getChildFile ("hostile.ogg");
        file.replaceWithData (c.bytes.getData(), c.bytes.getSize());
        const ScopedDecoderSettings settings (c.limit);

        EXPECT_EQ (decode (file).refusal, c.reason);
        EXPECT_TRUE (ChildProcesses::list().empty());
    }

    // The same stream with a small codebook, and a few comments, plays.
    for (const auto& harmless : { HostileVorbisFiles::codebookOfEntries (1000), HostileVorbisFiles::commentHeaderBomb (100) })
    {
        const auto file = folder.getChildFile ("harmless.ogg");
        file.replaceWithData (harmless.getData(), harmless.getSize());
        const auto reply = decode (file);
        EXPECT_EQ (reply.refusal, "");
        EXPECT_EQ (reply.samples.getNumSamples(), 256);
    }

    std::signal (SIGXCPU, hostsHandler);
}
