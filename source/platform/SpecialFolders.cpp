/*
 * Finds the per-user application-data folder and the maker and product folders under it, creating
 * a missing folder when asked for it.
 */
#include "SpecialFolders.h"

juce::File SpecialFolders::getRoamingApplicationDataFolder()
{
    return juce::File::getSpecialLocation (juce::File::userApplicationDataDirectory);
}

juce::File SpecialFolders::getProductFolder (const juce::String& maker, const juce::String& product)
{
    const auto makerFolder = getRoamingApplicationDataFolder().getChildFile (maker);
    const auto productFolder = makerFolder.getChildFile (product);

    // Failures are ignored: the log then simply cannot be written.
    if (! productFolder.isDirectory())
        productFolder.createDirectory();

    return productFolder;
}

juce::File SpecialFolders::getSettingsFolder (const juce::String& maker)
{
    const auto base = getRoamingApplicationDataFolder();

    // No base folder or no maker gives an empty File before anything is created.
    if (base == juce::File() || maker.isEmpty())
        return {};

    const auto folder = base.getChildFile (maker);

    if (! folder.isDirectory() && ! folder.createDirectory().wasOk())
        return {};

    // Checked again after creation, so a caller gets either an existing folder or an empty File.
    return folder.isDirectory() ? folder : juce::File();
}
