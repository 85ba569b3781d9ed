/*
 * Keeps a cached copy of the update list and fetches a new one when needed. isUpdateAvailable
 * calls refreshUpdateInfo, which reads the cache through readUpdateInfo and calls
 * downloadUpdateInfo when the cached entry is missing, stale or behind the running version;
 * storeList stamps a good answer and writes it, and the cache is then read again. The fetching
 * thread registers its stream under streamLock, so cancelDownload from another thread can stop it,
 * even before it connects.
 */
#include "UpdateCheck.h"

#include "UpdateAddressRules.h"
#include "UpdateVersion.h"
#include "engine/ControlCharacters.h"
#include "engine/settings/UntrustedXml.h"
#include "engine/settings/IntegerText.h"

#include <iostream>

UpdateCheck::UpdateCheck (juce::File folder, juce::String address, Clock clockToUse, int timeout)
    : settingsFolder (std::move (folder)),
      listAddress (std::move (address)),
      clock (std::move (clockToUse)),
      timeoutMs (timeout)
{
}

juce::String UpdateCheck::getBuiltInListAddress()
{
    return VARNIC_UPDATE_LIST_URL;
}

bool UpdateCheck::canRun() const
{
    // The cache is written into this folder, so the folder must exist as well as be set.
    return settingsFolder != juce::File() && settingsFolder.isDirectory();
}

juce::File UpdateCheck::getCacheFile() const
{
    return settingsFolder == juce::File() ? juce::File() : settingsFolder.getChildFile ("updates.xml");
}

bool UpdateCheck::readUpdateInfo (const juce::String& product, const juce::String& running, UpdateInfo& info) const
{
    info = {};
    const auto file = getCacheFile();

    if (file == juce::File() || ! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);
    juce::MemoryBlock bytes;

    // The length test refuses a big file before reading it; reading at most one byte past the
    // limit also catches a file that grows while it is read.
    if (! in.openedOk() || in.getTotalLength() > maxCachedListBytes
         || in.readIntoMemoryBlock (bytes, maxCachedListBytes + 1) > (size_t) maxCachedListBytes)
        return false;

    const auto root = UntrustedXml::parse (juce::String::createStringFromData (bytes.getData(), (int) bytes.getSize()));

    if (root == nullptr)
        return false;

    info.downloadTime = IntegerText::readLeadingInt64 (root->getStringAttribute ("downloadtime"));
    const auto* products = root->getChildByName ("Products");

    if (products == nullptr)
        return false;

    // Entries are sorted by major version alone: the running major fills latestVersion, any other
    // major fills otherVersion, and among several of one kind the last in the list wins.
    const auto runningMajor = parseVersion (running).majorNumber;
    bool found = false;

    for (const auto* entry : products->getChildIterator())
    {
        if (entry->getStringAttribute ("name") != product)
            continue;

        const auto version = entry->getStringAttribute ("ver");
        const auto page = entry->getStringAttribute ("downloadpage");

        if (parseVersion (version).majorNumber == runningMajor)
        {
            info.latestVersion = version;
            info.downloadPage = page;
        }
        else
        {
            info.otherVersion = version;
            info.otherDownloadPage = page;
        }

        found = true;
    }

    // True also when the product appears only under another major; latestVersion then stays
    // "0.0.0".
    return found;
}

bool UpdateCheck::refreshUpdateInfo (const juce::String& product, const juce::String& running, UpdateInfo& info)
{
    if (readUpdateInfo (product, running, info))
    {
        const auto runningVersion = parseVersion (running);
        const auto latest = parseVersion (info.latestVersion);
        // A cache that already shows a newer version is kept for 30 days (2592000000 ms), any
        // other for one day (86400000 ms).
        const auto limit = runningVersion < latest ? 30 * dayMs : dayMs;
        const auto now = clock();

        // A stamp in the future counts as stale, so a wrong clock cannot pin an old list.
        const bool fresh = info.downloadTime <= now && info.downloadTime >= now - limit;

        // A cached latest below the running version is fetched again even when fresh.
        if (fresh && ! (latest < runningVersion))
            return true;
    }

    juce::String error;

    if (! downloadUpdateInfo (error))
        return false;

    // downloadUpdateInfo also returns true when it kept the old cache, so this read may see the
    // same list again.
    return readUpdateInfo (product, running, info);
}

bool UpdateCheck::downloadUpdateInfo (juce::String& error)
{
    if (listAddress.isEmpty())
    {
        error = "No update list address.";
        return false;
    }

    if (! UpdateAddressRules::isAllowedListAddress (listAddress))
    {
        error = "The update list address is neither https nor loopback http.";
        return false;
    }

    if (! canRun())
    {
        error = "No settings folder.";
        return false;
    }

    const auto url = juce::URL (listAddress).withParameter ("d", juce::String (clock()));
    std::cout << "Connecting to " << url.toString (true) << std::endl;

    juce::WebInputStream stream (url, false);
    stream.withConnectionTimeout (timeoutMs).withNumRedirectsToFollow (0);

    {
        // Testing the flag and registering under one lock means a cancel either comes first and is
        // seen here, or comes later and finds the stream to cancel.
        const juce::ScopedLock lock (streamLock);

        if (downloadCancelled)
        {
            error = "Cancelled.";
            return false;
        }

        activeStream = &stream;
    }

    // Clears the pointer before the stack stream is destroyed and reports whether a cancel came in
    // meanwhile.
    const auto unregister = [this]
    {
        const juce::ScopedLock lock (streamLock);
        activeStream = nullptr;
        return downloadCancelled;
    };

    // A server that accepts but never answers leaves status 0 once the stall timeout ends.
    if (! stream.connect (nullptr) || stream.getStatusCode() == 0)
    {
        unregister();
        std::cout << "Failed to Connected" << std::endl;
        error = "Filed to connect the server.";
        return false;
    }

    std::cout << "Connected" << std::endl;
    std::cout << "thread : " << static_cast<void*> (juce::Thread::getCurrentThread()) << std::endl;

    // One byte past the limit tells an oversized answer from one that just fits.
    juce::MemoryBlock body;
    char buffer[8192];

    // With 65536 bytes held, wanted is 1; reading that byte makes 65537 and ends the loop as
    // oversized. A read of zero or less ends it early.
    while (body.getSize() <= (size_t) maxListBytes)
    {
        const auto wanted = juce::jmin ((int) sizeof (buffer), maxListBytes + 1 - (int) body.getSize());
        const auto got = stream.read (buffer, wanted);

        if (got <= 0)
            break;

        body.append (buffer, (size_t) got);
    }

    // Past the limit the answer is refused whatever state the transfer is in.
    const bool oversized = body.getSize() > (size_t) maxListBytes;
    const bool brokenOff = ! oversized && stream.isError();
    const bool cancelled = unregister();
    // Bytes that are not UTF-8 are no list; they are not even turned into text.
    const auto* bytes = static_cast<const char*> (body.getData());
    const bool isText = juce::CharPointer_UTF8::isValidString (bytes, (int) body.getSize());
    const auto text = isText ? juce::String::fromUTF8 (bytes, (int) body.getSize()) : juce::String();
    std::cout << responseEcho (text) << std::endl;

    if (cancelled || brokenOff)
    {
        error = cancelled ? "Cancelled." : "The answer broke off.";
        return false;
    }

    // A fetched answer that is not a good list is dropped; the old cache stays in use.
    if (stream.getStatusCode() == 200 && ! oversized && isText)
        storeList (text);

    // True means an answer came, not that the cache changed: a status other than 200, an oversized
    // or non-UTF-8 answer, and a list storeList refuses all end here too.
    return true;
}

juce::String UpdateCheck::responseEcho (const juce::String& text)
{
    return "Reponse : " + ControlCharacters::escaped (text, ControlCharacters::LineEnds::kept);
}

bool UpdateCheck::storeList (const juce::String& text)
{
    // A good list parses and has a Products child; it is stamped with the current time, which
    // refreshUpdateInfo later judges freshness by.
    const auto root = UntrustedXml::parse (text);

    if (root == nullptr || root->getChildByName ("Products") == nullptr)
        return false;

    root->setAttribute ("downloadtime", juce::String (clock()));

    if (root->toString().getNumBytesAsUTF8() > (size_t) maxCachedListBytes)
        return false;

    // Written to a temporary file beside the cache and renamed over it.
    return root->writeTo (getCacheFile());
}

bool UpdateCheck::isUpdateAvailable (const juce::String& product, const juce::String& running, juce::String& page)
{
    UpdateInfo info;

    // Only a newer version with the running major counts; an entry of another major is never
    // reported here.
    if (refreshUpdateInfo (product, running, info) && parseVersion (running) < parseVersion (info.latestVersion))
    {
        page = info.downloadPage;
        return true;
    }

    return false;
}

void UpdateCheck::cancelDownload()
{
    const juce::ScopedLock lock (streamLock);
    // The flag is never cleared, so every later downloadUpdateInfo call returns "Cancelled."
    // before it connects.
    downloadCancelled = true;

    if (activeStream != nullptr)
        activeStream->cancel();
}
