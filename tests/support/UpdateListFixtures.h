#pragma once

#include "ScratchFolder.h"

#include <juce_core/juce_core.h>

#include <initializer_list>
#include <utility>

/** Update lists as the maker's server would send them, and a fresh settings folder that
    goes away with the object. */
struct UpdateListFixtures
{
    /** A list with one "Varnic" entry per (version, page) and an entry of another product. */
    static juce::String listWith (std::initializer_list<std::pair<const char*, const char*>> entries,
                                  const juce::String& rootAttributes = {});

    /** A cached list: one "Varnic" entry, stamped with the download time. */
    static juce::String cachedList (const char* version, const juce::String& page, juce::int64 downloadTime);

    class Folder
    {
    public:
        const juce::File& get() const { return folder.get(); }
        juce::File cacheFile() const { return folder.getChildFile ("updates.xml"); }

    private:
        const ScratchFolder folder { "varnic-updates" };
    };
};
