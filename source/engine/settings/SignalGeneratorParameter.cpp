/*
 * Converts one generator port's settings to and from attributes. The file name lives in a fixed
 * char array and becomes a juce::String only at those two edges. chirpRepeatCount is not written,
 * and loadFromXml leaves it as it was.
 */
#include "SignalGeneratorParameter.h"
#include "StateAttributes.h"

juce::XmlElement* SignalGeneratorParameter::createXml() const
{
    auto* e = new juce::XmlElement ("SignalGeneratorParameter");
    e->setAttribute ("sgType", sgType);
    e->setAttribute ("frequency", frequency);
    e->setAttribute ("level", level);
    e->setAttribute ("burstOn1PeriodSec", burstOn1PeriodSec);
    e->setAttribute ("burstOn2PeriodSec", burstOn2PeriodSec);
    e->setAttribute ("burstOffPeriodSec", burstOffPeriodSec);
    e->setAttribute ("repeatIntervalSec", repeatIntervalSec);
    e->setAttribute ("filename", getFilename());
    return e;
}

void SignalGeneratorParameter::loadFromXml (const juce::XmlElement& e)
{
    // A missing or unknown type is stored as it stands. The default 1 is signalTypeOff.
    sgType = StateAttributes::readInt (e, "sgType", 1);
    frequency = StateAttributes::readDouble (e, "frequency", 1000.0, frequency);
    level = StateAttributes::readDouble (e, "level", 0.5, level);
    burstOn1PeriodSec = StateAttributes::readDouble (e, "burstOn1PeriodSec", 2.0, burstOn1PeriodSec);
    burstOn2PeriodSec = StateAttributes::readDouble (e, "burstOn2PeriodSec", 2.0, burstOn2PeriodSec);
    burstOffPeriodSec = StateAttributes::readDouble (e, "burstOffPeriodSec", 2.0, burstOffPeriodSec);
    repeatIntervalSec = StateAttributes::readDouble (e, "repeatIntervalSec", 6.0, repeatIntervalSec);
    // JUCE returns an empty String for a missing attribute. A state without a file name therefore
    // clears the array.
    setFilename (e.getStringAttribute ("filename"));
}

juce::String SignalGeneratorParameter::getFilename() const
{
    // strnlen never looks past the array, even if no zero is found within it.
    const auto length = (size_t) strnlen (filename, filenameCapacity);
    return juce::String::fromUTF8 (filename, (int) length);
}

void SignalGeneratorParameter::setFilename (const juce::String& newName)
{
    // Zeroing the whole array leaves no bytes of a longer earlier name behind the new one. This
    // matters because the record is copied byte for byte.
    std::fill (std::begin (filename), std::end (filename), 0);

    // Re-encoding character by character keeps the array valid UTF-8 whatever the
    // source held, and a name too long for the array is cut between characters.
    juce::CharPointer_UTF8 destination (filename);
    size_t used = 0;

    for (auto source = newName.getCharPointer(); ! source.isEmpty();)
    {
        auto c = source.getAndAdvance();

        if (c == 0)
            break;

        if (c > 0x10ffff || (c >= 0xd800 && c <= 0xdfff))
            c = 0xfffd;   // what a broken byte sequence decoded to

        const auto bytes = juce::CharPointer_UTF8::getBytesRequiredFor (c);

        // The last byte is kept for the terminating zero. With 1022 bytes used, a 3-byte character
        // would need 1025 > 1023, so the name stops at 1022 bytes.
        if (used + bytes > (size_t) filenameCapacity - 1)
            break;

        destination.write (c);
        used += bytes;
    }
}
