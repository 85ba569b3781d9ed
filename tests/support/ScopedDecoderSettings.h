#pragma once

#include "engine/audiofiles/SandboxedDecoder.h"

#include <functional>

/** The decodes' settings, changed while it exists: shorter limits, a stand-in program. */
class ScopedDecoderSettings
{
public:
    explicit ScopedDecoderSettings (const std::function<void (SandboxedDecoder::Settings&)>& change);
    ~ScopedDecoderSettings();

private:
    const SandboxedDecoder::Settings saved = SandboxedDecoder::getSettings();

    JUCE_DECLARE_NON_COPYABLE (ScopedDecoderSettings)
};
