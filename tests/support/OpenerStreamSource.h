#pragma once

#include <juce_core/juce_core.h>

#include <functional>
#include <memory>

/** Hands every AudioFileOpener made while it lives the bytes of make(), whatever the
    file; the default source is put back with it. */
class OpenerStreamSource
{
public:
    explicit OpenerStreamSource (std::function<std::unique_ptr<juce::InputStream>()> make);
    ~OpenerStreamSource();

private:
    JUCE_DECLARE_NON_COPYABLE (OpenerStreamSource)
};
