#pragma once

#include <juce_core/juce_core.h>

/** A new, empty folder that no other process can be handed, removed with the object.
    Tests run as parallel processes: a folder picked by name alone (the first free
    "name", "name (2)"...) can be picked by two of them at once. */
class ScratchFolder
{
public:
    explicit ScratchFolder (const juce::String& prefix,
                            const juce::File& parent = juce::File::getSpecialLocation (juce::File::tempDirectory));
    ~ScratchFolder();

    const juce::File& get() const { return folder; }
    juce::File getChildFile (const juce::String& name) const { return folder.getChildFile (name); }

private:
    const juce::File folder;

    JUCE_DECLARE_NON_COPYABLE (ScratchFolder)
};
