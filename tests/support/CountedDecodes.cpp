/*
 * Installs a decoder stream source that enlists the opening thread and bumps a counter for each
 * file opened, and removes it on waiting or destruction.
 */
#include "CountedDecodes.h"

#include "engine/audiofiles/SandboxedDecoder.h"

CountedDecodes::CountedDecodes()
{
    // The lambda captures its own copies of the shared pointers, so both counters stay alive for
    // as long as the decoder keeps the source.
    SandboxedDecoder::setStreamSource ([ends = ends, started = started] (const juce::File& file, juce::String& whyNot)
    {
        ends->enlist();
        ++*started;
        return SandboxedDecoder::openRegularFile (file, whyNot);
    });
}

CountedDecodes::~CountedDecodes()
{
    SandboxedDecoder::setStreamSource (nullptr);
}

void CountedDecodes::waitForAll()
{
    // The source is removed before waiting, so the count cannot grow while it is being waited on.
    SandboxedDecoder::setStreamSource (nullptr);
    ends->waitFor (*started);
}
