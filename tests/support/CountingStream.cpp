/*
 * Forwards every stream call to the wrapped source; read also adds the bytes it returned, and one
 * call, to the test's Count.
 */
#include "CountingStream.h"

CountingStream::CountingStream (std::unique_ptr<juce::InputStream> s, Count& c) : source (std::move (s)), count (c)
{
}

juce::int64 CountingStream::getTotalLength()              { return source->getTotalLength(); }
bool CountingStream::isExhausted()                        { return source->isExhausted(); }
juce::int64 CountingStream::getPosition()                 { return source->getPosition(); }
bool CountingStream::setPosition (juce::int64 position)   { return source->setPosition (position); }

int CountingStream::read (void* destination, int maxBytes)
{
    const auto got = source->read (destination, maxBytes);
    // A negative return from the source adds nothing to bytes but still counts as a call.
    count.bytes += juce::jmax (0, got);
    ++count.calls;
    return got;
}
