#include <gtest/gtest.h>
#include <juce_events/juce_events.h>

#include <cstdlib>

// Every test process gets its own HOME, so nothing it writes (the log, settings)
// lands in the developer's real folders or collides with a parallel test.
static juce::File makePrivateHome()
{
    char pattern[] = "/tmp/varnic-home-XXXXXX";
    const char* folder = mkdtemp (pattern);
    setenv ("HOME", folder != nullptr ? folder : "/tmp", 1);
    unsetenv ("XDG_CONFIG_HOME");
    return juce::File (folder != nullptr ? folder : "");
}

int main (int argc, char** argv)
{
    const auto home = makePrivateHome();
    testing::InitGoogleTest (&argc, argv);

    int result = 0;
    {
        juce::ScopedJuceInitialiser_GUI juce;
        result = RUN_ALL_TESTS();
    }

    if (home.getFullPathName().startsWith ("/tmp/varnic-home-"))
        home.deleteRecursively();

    return result;
}
