#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

/** The host's bypass switch: the processor's only host parameter. */
class BypassParameter final : public juce::AudioProcessorParameter
{
public:
    float getValue() const override                            { return value.load (std::memory_order_relaxed); }
    void setValue (float newValue) override                    { value.store (newValue, std::memory_order_relaxed); }
    float getDefaultValue() const override                     { return 0.0f; }
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override                     { return {}; }
    float getValueForText (const juce::String& text) const override { return text.getFloatValue(); }

private:
    // The host sets it from its own threads while the audio thread reads it.
    std::atomic<float> value { 0.0f };
};
