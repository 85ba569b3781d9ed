#pragma once

#include "UpdateInfo.h"

#include <juce_core/juce_core.h>

#include <functional>

/** Finds out from the maker's update list whether a newer version of a product exists.
    The list is cached as "updates.xml" in the settings folder and fetched again when the
    cached copy is missing, unsuitable or too old. Every call blocks: run it off the
    message thread (UpdateChecker does). */
class UpdateCheck
{
public:
    using Clock = std::function<juce::int64()>;

    /** settingsFolder: where "updates.xml" lives (an empty File turns the check off);
        listAddress: the list's https address, empty to use only the cache;
        clock: milliseconds since 1970; timeoutMs: for connecting and for a stalled answer. */
    UpdateCheck (juce::File settingsFolder, juce::String listAddress, Clock clock, int timeoutMs = 5000);

    /** The list address this build was configured with; empty unless the build set one. */
    static juce::String getBuiltInListAddress();

    /** Whether there is a settings folder to read and write the cache in. */
    bool canRun() const;

    juce::File getCacheFile() const;

    /** Reads the cached list into a fresh info; true when it names the product. */
    bool readUpdateInfo (const juce::String& product, const juce::String& running, UpdateInfo& info) const;

    /** Reads the cache, fetches a new list when the cached one is unsuitable or too old,
        and reads again. */
    bool refreshUpdateInfo (const juce::String& product, const juce::String& running, UpdateInfo& info);

    /** Fetches the list and stores it when it is a good list. False (with the reason in
        error) when nothing could be fetched; a fetched answer that is not a good list
        keeps the old cache. */
    bool downloadUpdateInfo (juce::String& error);

    /** True, with the page to download it from, when the list has a newer version of the
        product with the running major version. */
    bool isUpdateAvailable (const juce::String& product, const juce::String& running, juce::String& page);

    /** The line the fetch writes to standard output for an answer: "Reponse : " and the
        text, with every control character but the line ends written as \xNN (its code in
        hex), so that an answer cannot drive the terminal it is echoed to. */
    static juce::String responseEcho (const juce::String& text);

    /** Stops a fetch in progress and every later one; callable from any thread. */
    void cancelDownload();

    static constexpr int maxListBytes = 64 * 1024;
    /** The cached list is a fetched one stamped and stored indented, so it may grow
        beyond maxListBytes; a bigger file is no cache of ours and is never written. */
    static constexpr int maxCachedListBytes = 4 * maxListBytes;
    static constexpr juce::int64 dayMs = 86400000;

private:
    bool storeList (const juce::String& text);

    const juce::File settingsFolder;
    const juce::String listAddress;
    const Clock clock;
    const int timeoutMs;

    // The fetching thread registers its stream here; cancelDownload may come from the owner's thread.
    juce::CriticalSection streamLock;
    juce::WebInputStream* activeStream = nullptr;
    bool downloadCancelled = false;
};
