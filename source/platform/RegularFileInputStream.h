#pragma once

#include <juce_core/juce_core.h>

/** Reads a file only when it is a regular file (a link is followed to one), and opens
    nothing else: not a pipe, which would block the opening thread until a writer comes,
    not a device, a socket or a folder.

    The type is checked before opening, and again on what was opened, so a name that
    changes into a pipe meanwhile blocks nothing either. A file cut short while it is
    read ends where a read first finds nothing. Whichever thread creates and uses it; it
    may still block where the disk does (a share that stops answering).
*/
class RegularFileInputStream : public juce::InputStream
{
public:
    explicit RegularFileInputStream (const juce::File&);

    /** Reads a regular file another process opened and checked, and handed over as this
        descriptor, up to the length it found; closes it at the end. */
    RegularFileInputStream (int inheritedDescriptor, juce::int64 length);
    ~RegularFileInputStream() override;

    /** Why the file could not be opened ("no such file", "a pipe", ...), or empty when it is open. */
    const juce::String& getRefusal() const noexcept   { return refusal; }

    /** The open file, for a process this one hands it to; -1 when refused. */
    int getDescriptor() const noexcept   { return descriptor; }

    /** Why this file is not one to read, from its type alone, without opening it; empty
        for a regular file. */
    static juce::String whyNotRegular (const juce::File&);

    juce::int64 getTotalLength() override;
    bool isExhausted() override;
    int read (void* destBuffer, int maxBytesToRead) override;
    juce::int64 getPosition() override;
    bool setPosition (juce::int64 newPosition) override;

private:
    int descriptor = -1;
    juce::int64 length = 0;     // from the open, cut short where a read finds nothing
    juce::int64 position = 0;
    juce::String refusal;

    JUCE_DECLARE_NON_COPYABLE (RegularFileInputStream)
};
