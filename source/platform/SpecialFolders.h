#pragma once

#include <juce_core/juce_core.h>

/** The user's folders where this program keeps its files. */
struct SpecialFolders
{
    /** The per-user folder for application settings (~/.config on Linux). */
    static juce::File getRoamingApplicationDataFolder();

    /** The folder "maker/product" under the application-data folder, created when
        missing; a folder that cannot be created is not an error. */
    static juce::File getProductFolder (const juce::String& maker, const juce::String& product);

    /** The maker's folder under the application-data folder, created when missing;
        an empty File when there is no such folder and it cannot be made. */
    static juce::File getSettingsFolder (const juce::String& maker);
};
