/*
 * Swaps AudioFileOpener's stream source, for the object's life, for one that ignores file and
 * error text and returns make(); destruction passes nullptr.
 */
#include "OpenerStreamSource.h"

#include "engine/audiofiles/AudioFileOpener.h"

OpenerStreamSource::OpenerStreamSource (std::function<std::unique_ptr<juce::InputStream>()> make)
{
    AudioFileOpener::setStreamSource ([make = std::move (make)] (const juce::File&, juce::String&) { return make(); });
}

OpenerStreamSource::~OpenerStreamSource()
{
    AudioFileOpener::setStreamSource (nullptr);
}
