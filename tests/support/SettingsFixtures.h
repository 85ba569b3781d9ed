#pragma once

#include "engine/settings/SandwichParameterForSerialization.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** Settings helpers shared by the state tests: every saved field set to a value that
    differs from both its construction and its load default, and a field-by-field
    comparison that names the field that differs. */
struct SettingsFixtures
{
    static void changeEverySavedField (SandwichParameterForSerialization&);
    static void expectSameSavedFields (const SandwichParameterForSerialization& expected,
                                       const SandwichParameterForSerialization& actual);
    static void expectValid (const SandwichParameterForSerialization&);

    static juce::MemoryBlock stateOf (juce::AudioProcessor&);

    /** The state document of an instance holding these settings. */
    static std::string documentOf (const SandwichParameterForSerialization&);
};
