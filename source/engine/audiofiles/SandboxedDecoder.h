#pragma once

#include "DecoderReply.h"
#include "platform/RegularFileInputStream.h"

#include <functional>
#include <memory>

/** Decodes an outside audio file in a process of its own: the plug-in's side of the
    decoder program (AudioFileDecoderMain.cpp), for the generator's loader and the file
    chooser's check alike.

    The codec libraries take stack, memory and work from what a file says of itself, so
    they never run on outside bytes in the host's process. Here the file is only opened:
    a regular file (see RegularFileInputStream) no larger than AudioFileLimits::maxFileBytes.
    The open descriptor goes to a new child of the decoder program, which limits itself
    before it reads a byte (see ProcessSandbox) and answers on a pipe (see DecoderReply).
    Whatever the child does, crash, spin, run out of memory or lie, comes back here as a
    refusal with its reason; a child that takes too long, or whose answer is no longer
    wanted, is killed and reaped.

    Any thread but the audio and message threads: it blocks while the disk and the child do.
*/
class SandboxedDecoder
{
public:
    /** Limits of every decode. The largest file the generator plays, 10 s at 768 kHz in
        8 channels, decodes in at most 1.3 s of CPU and fits in 160 MB in any format (FLAC
        and Ogg Vorbis the most), so each limit leaves it several times that. */
    struct Settings
    {
        juce::File program;                                         // none: the one beside the plug-in's module
        int cpuSeconds = 10;
        juce::int64 memoryBytes = (juce::int64) 512 * 1024 * 1024;   // address space
        double wallClockSeconds = 30.0;
    };

    /** What the program is asked. */
    enum class Request { header, samples };

    /** Gives a file's bytes, or null with the reason it cannot. */
    using StreamSource = std::function<std::unique_ptr<RegularFileInputStream> (const juce::File&, juce::String& whyNot)>;

    /** Asked every few milliseconds while the child runs: true ends it, and the decode
        comes back stopped. */
    using ShouldStop = std::function<bool()>;

    /** The reply: refused with a reason, or described, with the samples when asked for
        and playable; or nothing, and stopped set, when shouldStop ended it. */
    static DecoderReply decode (const juce::File&, Request, const ShouldStop&, bool& stopped);

    /** The settings decodes start with from now on, for the whole process; tests shorten
        the limits or name another program. */
    static void setSettings (const Settings&);
    static Settings getSettings();

    /** How every decode from now on opens a file, for the whole process; null puts back
        the default, which reads regular files only. Tests hand in stand-ins that block. */
    static void setStreamSource (StreamSource);

    /** The default source: a regular file (see RegularFileInputStream). */
    static std::unique_ptr<RegularFileInputStream> openRegularFile (const juce::File&, juce::String& whyNot);

    /** The program's file name. */
    static constexpr const char* programName = "VarnicAudioFileDecoder";

    /** The requests on the program's command line. The probes test its sandbox from
        inside, as code a file took over would: they try to open a file, spin until
        stopped, signal another process with tgkill (its id and the signal's number
        follow the request: "probe-kill:PID:SIGNAL"), abort, write 16 MiB to standard
        error, make a call of another architecture (x32, or i386 through int 0x80) while
        a second thread waits to answer if the process outlives it, advise on memory
        (the advice's name follows the request: dontneed, free, willneed, cold or
        pageout) and map memory executable. */
    static constexpr const char* requestHeader = "header";
    static constexpr const char* requestSamples = "samples";
    static constexpr const char* probeOpeningAFile = "probe-open";
    static constexpr const char* probeSpinning = "probe-spin";
    static constexpr const char* probeKilling = "probe-kill:";
    static constexpr const char* probeAborting = "probe-abort";
    static constexpr const char* probeFillingStandardError = "probe-fill-stderr";
    static constexpr const char* probeCallingAsX32 = "probe-x32";
    static constexpr const char* probeCallingAsI386 = "probe-i386";
    static constexpr const char* probeAdvisingOnMemory = "probe-madvise:";
    static constexpr const char* probeMappingExecutable = "probe-map-exec";

    /** Runs the program on this open file with any request, for tests of the sandbox. */
    static DecoderReply run (RegularFileInputStream&, const juce::String& formatName, const juce::String& request,
                             const ShouldStop&, bool& stopped);

    /** The reason a child gives when it reaches its memory limit. */
    static juce::String outOfMemoryReason (juce::int64 memoryBytes)
    {
        return "the decoder went over its memory limit (" + juce::String (memoryBytes / (1024 * 1024)) + " MB)";
    }
};
