#include "UpdateAddressRules.h"

namespace
{
    bool hasUnsafeCharacter (const juce::String& address)
    {
        for (auto p = address.getCharPointer(); ! p.isEmpty(); ++p)
        {
            const auto c = *p;

            if (c < 0x20 || (c >= 0x7f && c <= 0x9f) || juce::CharacterFunctions::isWhitespace (c)
                || c == '"' || c == '\'' || c == '`')
                return true;
        }

        return false;
    }

    /** The host of "scheme://[user@]host[:port][/...]", or empty when the address has
        another scheme or no host. */
    juce::String hostOf (const juce::String& address, const juce::String& scheme)
    {
        const auto prefix = scheme + "://";

        if (! address.startsWithIgnoreCase (prefix))
            return {};

        const auto rest = address.substring (prefix.length());
        const auto authorityEnd = rest.indexOfAnyOf ("/?#");
        const auto authority = authorityEnd < 0 ? rest : rest.substring (0, authorityEnd);
        const auto hostAndPort = authority.fromLastOccurrenceOf ("@", false, false);

        // A bracketed IPv6 host keeps its brackets and ends at "]"; any other host ends at the
        // first colon, so "host:8080" gives "host".
        const auto host = hostAndPort.startsWithChar ('[')
                              ? hostAndPort.upToFirstOccurrenceOf ("]", true, false)
                              : hostAndPort.upToFirstOccurrenceOf (":", false, false);
        const auto port = hostAndPort.substring (host.length());

        // What follows the host must be a colon and digits: "host:443" keeps the host, while
        // "host:x" or "[::1]junk" gives empty.
        if (port.isNotEmpty() && ! (port.startsWithChar (':') && port.substring (1).containsOnly ("0123456789")))
            return {};

        return host;
    }

    bool isLoopbackHost (const juce::String& host)
    {
        if (host.equalsIgnoreCase ("localhost") || host == "[::1]")
            return true;

        const auto parts = juce::StringArray::fromTokens (host, ".", "");

        if (parts.size() != 4 || parts[0] != "127")
            return false;

        for (const auto& part : parts)
            if (part.isEmpty() || part.length() > 3 || ! part.containsOnly ("0123456789") || part.getIntValue() > 255)
                return false;

        return true;
    }
}

bool UpdateAddressRules::isAllowedListAddress (const juce::String& address)
{
    if (hasUnsafeCharacter (address))
        return false;

    // hostOf gives empty on a scheme mismatch, and an empty host is no loopback host, so an
    // address that is neither https nor http fails both tests.
    return hostOf (address, "https").isNotEmpty() || isLoopbackHost (hostOf (address, "http"));
}

bool UpdateAddressRules::isSafeDownloadPage (const juce::String& address)
{
    return ! hasUnsafeCharacter (address) && hostOf (address, "https").isNotEmpty();
}
