#include "OpenerStreamSource.h"

#include "engine/generators/AudioFileOpener.h"

OpenerStreamSource::OpenerStreamSource (std::function<std::unique_ptr<juce::InputStream>()> make)
{
    AudioFileOpener::setStreamSource ([make = std::move (make)] (const juce::File&, juce::String&) { return make(); });
}

OpenerStreamSource::~OpenerStreamSource()
{
    AudioFileOpener::setStreamSource (nullptr);
}
