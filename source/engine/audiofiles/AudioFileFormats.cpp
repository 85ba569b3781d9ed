/*
 * Maps an audio file to one of four formats by its extension, and each format to and from the
 * short name kept in one table. formatOf tests the extensions in turn, while nameOf and
 * formatNamed both scan formatNames.
 */
#include "AudioFileFormats.h"

namespace
{
    struct FormatName
    {
        AudioFileFormats::Format format;
        const char* name;
    };

    // Each format appears here once, so for these four formats nameOf and formatNamed undo each
    // other.
    constexpr FormatName formatNames[] = {
        { AudioFileFormats::Format::wav, "wav" },
        { AudioFileFormats::Format::aiff, "aiff" },
        { AudioFileFormats::Format::flac, "flac" },
        { AudioFileFormats::Format::oggVorbis, "ogg" },
    };
}

std::optional<AudioFileFormats::Format> AudioFileFormats::formatOf (const juce::File& file)
{
    // The extensions JUCE's formats claim.
    if (file.hasFileExtension ("wav;bwf"))
        return Format::wav;

    if (file.hasFileExtension ("aiff;aif"))
        return Format::aiff;

    if (file.hasFileExtension ("flac"))
        return Format::flac;

    if (file.hasFileExtension ("ogg"))
        return Format::oggVorbis;

    // A file with an extension not listed above, or with none, has no format.
    return {};
}

const char* AudioFileFormats::nameOf (Format format)
{
    for (const auto& entry : formatNames)
        if (entry.format == format)
            return entry.name;

    return "";
}

std::optional<AudioFileFormats::Format> AudioFileFormats::formatNamed (const juce::String& name)
{
    // Matches the whole name exactly, so "oggVorbis" finds nothing: only "ogg" does.
    for (const auto& entry : formatNames)
        if (name == entry.name)
            return entry.format;

    return {};
}
