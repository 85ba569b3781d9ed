#include <benchmark/benchmark.h>
#include <juce_events/juce_events.h>

#ifdef VARNIC_DECODER_PROGRAM
 #include "engine/audiofiles/SandboxedDecoder.h"
#endif

// Processors start timers and need JUCE's message system, as in a host.
int main (int argc, char** argv)
{
    juce::ScopedJuceInitialiser_GUI juce;
    benchmark::Initialize (&argc, argv);

   #ifdef VARNIC_DECODER_PROGRAM
    // The program built beside the benchmarks; in a host it sits beside the plug-in's module.
    auto settings = SandboxedDecoder::getSettings();
    settings.program = juce::File (VARNIC_DECODER_PROGRAM);
    SandboxedDecoder::setSettings (settings);
   #endif

    if (benchmark::ReportUnrecognizedArguments (argc, argv))
        return 1;

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
