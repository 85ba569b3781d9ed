/*
 * Lets change edit a copy of the settings saved at construction and applies it; the destructor
 * applies the saved ones again.
 */
#include "ScopedDecoderSettings.h"

ScopedDecoderSettings::ScopedDecoderSettings (const std::function<void (SandboxedDecoder::Settings&)>& change)
{
    auto settings = saved;
    change (settings);
    SandboxedDecoder::setSettings (settings);
}

ScopedDecoderSettings::~ScopedDecoderSettings()
{
    SandboxedDecoder::setSettings (saved);
}
