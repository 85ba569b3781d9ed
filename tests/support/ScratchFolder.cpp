#include "ScratchFolder.h"

#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace
{
    juce::File makeFolderIn (const juce::File& parent, const juce::String& prefix)
    {
        parent.createDirectory();
        auto pattern = parent.getChildFile (prefix + "-XXXXXX").getFullPathName().toStdString();

        // A test without its folder must stop rather than write somewhere else.
        if (mkdtemp (pattern.data()) == nullptr)
            throw std::runtime_error ("cannot make a folder in " + parent.getFullPathName().toStdString());

        return juce::File (pattern);
    }
}

ScratchFolder::ScratchFolder (const juce::String& prefix, const juce::File& parent)
    : folder (makeFolderIn (parent, prefix))
{
}

ScratchFolder::~ScratchFolder()
{
    // Not juce::File::deleteRecursively: it takes a socket for a folder and leaves it.
    std::error_code ignored;
    std::filesystem::remove_all (folder.getFullPathName().toStdString(), ignored);
}
