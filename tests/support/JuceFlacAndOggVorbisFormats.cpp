// JUCE's FLAC and Ogg Vorbis formats, which the plug-in is built without so that its
// module loads no codec library: the tests and benchmarks write fixtures and compare
// readers with them. The rest of JUCE's audio formats comes with the plug-in's code.

#define JUCE_CORE_INCLUDE_NATIVE_HEADERS 1

#include <juce_audio_formats/juce_audio_formats.h>

#include <juce_audio_formats/codecs/juce_FlacAudioFormat.cpp>
#include <juce_audio_formats/codecs/juce_OggVorbisAudioFormat.cpp>
