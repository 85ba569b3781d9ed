#include "ScratchFolder.h"

#ifdef VARNIC_DECODER_PROGRAM
 #include "engine/audiofiles/SandboxedDecoder.h"
#endif

#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

int main (int argc, char** argv)
{
    // Every test process gets its own HOME, so nothing it writes (the log, settings)
    // lands in the developer's real folders or collides with a parallel test.
    const ScratchFolder home ("varnic-home", juce::File ("/tmp"));
    setenv ("HOME", home.get().getFullPathName().toRawUTF8(), 1);
    unsetenv ("XDG_CONFIG_HOME");

    testing::InitGoogleTest (&argc, argv);

   #ifdef VARNIC_DECODER_PROGRAM
    // The program built beside the tests; in a host it sits beside the plug-in's module.
    auto settings = SandboxedDecoder::getSettings();
    settings.program = juce::File (VARNIC_DECODER_PROGRAM);
    SandboxedDecoder::setSettings (settings);
   #endif

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    return result;
}
