/*
 * Renders the port's test signal, chosen by the bound record's type, into each block on the audio
 * thread. reconfigure() compares an incoming record with the bound one and passes file requests to
 * the AudioFileLoader. generate() first takes the loader's hand-over, then dispatches to one
 * renderer. Sine, pulse and file all step the shared samplePosition through the repeat interval,
 * while noise and the chirps keep their own state. restart() and a change to a type other than
 * File reset the counter and the sine phase.
 */
#include "SignalGenerator.h"

#include "engine/SupportedSampleRate.h"

#include <climits>
#include <cstring>

namespace
{
    constexpr auto twoPi = juce::MathConstants<double>::twoPi;

    // A pulse puts 1/sqrt 2 of its level on the first channel and the rest on the others.
    constexpr double pulseShareOfFirstChannel = 0.7071067811865475;
    // The shares sum to 1: at level 0.5 the first channel gets about 0.354 and each other channel
    // about 0.146.
    constexpr double pulseShareOfOtherChannels = 0.29289321881345254;

    bool sameFileName (const char* a, const char* b) noexcept
    {
        // Compares at most filenameCapacity bytes, so a name that fills the array without a
        // terminator stays within it.
        return std::strncmp (a, b, SignalGeneratorParameter::filenameCapacity) == 0;
    }
}

SignalGenerator::SignalGenerator (SignalGeneratorParameter& portParameter)
    : parameter (&portParameter)
{
}

void SignalGenerator::prepareToPlay (double newSampleRate)
{
    // An unsupported rate changes nothing: the rate, the chirps and the loader keep their old
    // setting.
    if (! SupportedSampleRate::contains (newSampleRate))
        return;

    sampleRate = newSampleRate;
    linearChirp.prepare (sampleRate);
    exponentialChirp.prepare (sampleRate);
    // The loader decodes any file already asked for again at this rate.
    fileLoader.setSampleRate (sampleRate);
}

//==============================================================================
void SignalGenerator::reconfigure (const SignalGeneratorParameter& incoming) noexcept
{
    // Read before the file request below, which already sets the bound type to File, so the
    // type-change step still sees that the type changed.
    const auto oldType = parameter->sgType;

    // A restored record may name a file it never asked the loader for (stored under
    // another type): turning to File asks for it then.
    if (incoming.sgType == signalTypeFile
        && (! sameFileName (incoming.filename, parameter->filename) || ! fileLoader.isWanted (incoming.filename)))
        setSignalType (signalTypeFile, incoming.filename);

    if (incoming.sgType != oldType)
        setSignalType (incoming.sgType, "");

    // Taken from every record, changed or not; a negative count repeats without end.
    exponentialChirp.setRepeatCount (incoming.chirpRepeatCount);
}

void SignalGenerator::setSignalType (int type, const char* utf8FileName) noexcept
{
    // Writes the bound record directly, so the next generate() renders the new type.
    parameter->sgType = type;

    if (type != signalTypeFile)
    {
        // File keeps the counter: renderFile zeroes it when a newly delivered file first plays.
        samplePosition = 0;
        phase = 0.0;
    }
    else if (utf8FileName[0] != 0)
    {
        // Playback of the new file begins from its start when the loader delivers it;
        // the file asked for before is not played meanwhile.
        fileLoader.requestFile (utf8FileName);
    }
}

void SignalGenerator::restart() noexcept
{
    running = true;
    samplePosition = 0;
    phase = 0.0;
    exponentialChirp.restart();
}

void SignalGenerator::stop() noexcept
{
    running = false;
}

//==============================================================================
void SignalGenerator::generate (juce::AudioBuffer<float>& buffer, bool add) noexcept
{
    // Hand-over with the loader every block, whatever plays, so that deliveries and
    // freeing never wait for the file type.
    const auto* file = fileLoader.getFileToPlay();
    const auto type = parameter->sgType;

    // With add, a silent port leaves the buffer untouched, so the signal already in it survives;
    // without add it writes silence.
    if (type == signalTypeOff || ! running || ! readsOnlyValidNumbers (*parameter))
    {
        if (! add)
            buffer.clear();

        return;
    }

    switch (type)
    {
        case signalTypeSine:        renderSine (buffer, add, false); break;
        case signalTypeTwoStepSine: renderSine (buffer, add, true); break;
        case signalTypePulse:       renderPulse (buffer, add); break;
        case signalTypeFile:        renderFile (file, buffer, add); break;

        case signalTypeWhiteNoise:
        {
            const auto level = getLevel();
            renderSameOnEveryChannel (buffer, add, [this, level]
            {
                // nextFloat lies in [0, 1), so the noise is uniform in [-0.5 level, 0.5 level),
                // the same peak as the sine.
                return (float) (0.5 * ((double) random.nextFloat() - 0.5) * 2.0 * level);
            });
            break;
        }

        case signalTypeLinearChirp:
            renderSameOnEveryChannel (buffer, add, [this] { return linearChirp.getNextSample(); });
            break;

        case signalTypeExpChirp:
            renderSameOnEveryChannel (buffer, add, [this] { return exponentialChirp.getNextSample(); });
            break;

        default:
            break;   // a type outside the table writes nothing
    }
}

bool SignalGenerator::readsOnlyValidNumbers (const SignalGeneratorParameter& p) const noexcept
{
    const auto levelIsValid = std::isfinite (p.level);
    const auto intervalIsValid = std::isfinite (p.repeatIntervalSec);
    const auto frequencyIsValid = std::isfinite (p.frequency) && p.frequency > 0.0;

    // Each type checks only the numbers it reads; the chirps and Off read none of them.
    switch (p.sgType)
    {
        case signalTypeSine:
        case signalTypeTwoStepSine: return levelIsValid && intervalIsValid && frequencyIsValid;
        case signalTypePulse:
        case signalTypeFile:        return levelIsValid && intervalIsValid;
        case signalTypeWhiteNoise:  return levelIsValid;
        default:                    return true;
    }
}

double SignalGenerator::getLevel() const noexcept
{
    // The gate in generate() keeps NaN out; 1.5 becomes 1 and -0.2 becomes 0.
    return juce::jlimit (0.0, 1.0, parameter->level);
}

double SignalGenerator::getPhaseIncrement() const noexcept
{
    // Capped at Nyquist: at 48000 Hz a frequency of 30000 Hz becomes 24000 Hz, an increment of pi
    // per sample.
    return juce::jmin (parameter->frequency, 0.5 * sampleRate) * twoPi / sampleRate;
}

double SignalGenerator::getIntervalSamples() const noexcept
{
    // At most INT_MAX, so the sample counter wraps before it could overflow.
    return juce::jlimit (1.0, (double) INT_MAX, parameter->repeatIntervalSec * sampleRate);
}

void SignalGenerator::advanceSamplePosition (double intervalSamples) noexcept
{
    // Compared as a double, so a fractional interval rounds up: 100.5 runs positions 0 to 100, 101
    // samples per cycle.
    if (++samplePosition >= intervalSamples)
        samplePosition = 0;
}

//==============================================================================
template <typename NextValue>
void SignalGenerator::renderSameOnEveryChannel (juce::AudioBuffer<float>& buffer, bool add, NextValue&& nextValue) noexcept
{
    auto* const* channels = buffer.getArrayOfWritePointers();
    const auto numChannels = buffer.getNumChannels();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // Called once per sample, not per channel, so the generator advances at the sample rate
        // whatever the channel count.
        const auto value = nextValue();

        for (int c = 0; c < numChannels; ++c)
            channels[c][i] = add ? channels[c][i] + value : value;
    }
}

void SignalGenerator::renderSine (juce::AudioBuffer<float>& buffer, bool add, bool twoStep) noexcept
{
    const auto& p = *parameter;
    const auto level = getLevel();
    const auto increment = getPhaseIncrement();
    const auto interval = getIntervalSamples();

    // The two-step sine plays its interval in sixths: full level, then half level, then
    // silence, while the phase runs on throughout.
    const auto unitSamples = p.repeatIntervalSec / 6.0 * sampleRate;
    const auto fullLevelEnd = p.burstOn1PeriodSec * unitSamples;
    const auto halfLevelEnd = (p.burstOn1PeriodSec + p.burstOn2PeriodSec) * unitSamples;

    renderSameOnEveryChannel (buffer, add, [&]
    {
        auto amplitude = level;

        if (twoStep)
            amplitude = samplePosition < fullLevelEnd ? level
                      : samplePosition < halfLevelEnd ? 0.5 * level
                                                      : 0.0;

        // Scaled by half, so level 1 peaks at 0.5.
        const auto value = 0.5f * (float) (amplitude * std::sin (phase));
        // Wrapped every sample so the argument to sin stays small and keeps its precision over
        // long runs.
        phase = std::fmod (phase + increment, twoPi);
        advanceSamplePosition (interval);
        return value;
    });
}

void SignalGenerator::renderPulse (juce::AudioBuffer<float>& buffer, bool add) noexcept
{
    const auto level = getLevel();
    // Rounded to whole samples, so a period of 4096 / 48000 s comes back as 4096 even if the
    // product lands a hair below.
    const auto period = juce::jlimit (1.0, (double) INT_MAX, std::round (parameter->repeatIntervalSec * sampleRate));
    const auto first = (float) (level * pulseShareOfFirstChannel);
    const auto others = (float) (level * pulseShareOfOtherChannels);

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // One non-zero sample at the start of each period, and silence for the rest.
        const auto onPulse = samplePosition == 0;

        for (int c = 0; c < buffer.getNumChannels(); ++c)
        {
            const auto value = onPulse ? (c == 0 ? first : others) : 0.0f;
            channels[c][i] = add ? channels[c][i] + value : value;
        }

        advanceSamplePosition (period);
    }
}

void SignalGenerator::renderFile (const AudioFileLoader::LoadedFile* file, juce::AudioBuffer<float>& buffer, bool add) noexcept
{
    // A delivery with a new serial starts playing at position 0. The same file in later blocks
    // carries on from where it was.
    if (file != nullptr && file->request != fileStartedFor)
    {
        fileStartedFor = file->request;
        samplePosition = 0;
    }

    const auto level = (float) getLevel();
    const auto interval = getIntervalSamples();
    // With no file the length is 0, so every sample is silent or left as it was, yet the counter
    // still runs.
    const auto length = file != nullptr ? file->audio.getNumSamples() : 0;
    const auto fileChannels = file != nullptr ? file->audio.getNumChannels() : 0;

    auto* const* channels = buffer.getArrayOfWritePointers();

    for (int i = 0; i < buffer.getNumSamples(); ++i)
    {
        // The file plays from the start of every interval: silence follows a shorter
        // file, and a longer one is cut. A mono file goes to every channel.
        if (samplePosition < length)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
            {
                // Channels beyond the file's last one repeat it: a mono file fills every channel,
                // and a stereo file on four channels gives channels 2 and 3 its second channel.
                const auto value = level * file->audio.getSample (juce::jmin (c, fileChannels - 1), samplePosition);
                channels[c][i] = add ? channels[c][i] + value : value;
            }
        }
        else if (! add)
        {
            for (int c = 0; c < buffer.getNumChannels(); ++c)
                channels[c][i] = 0.0f;
        }

        // Steps on through silence too, so the file restarts at each interval.
        advanceSamplePosition (interval);
    }
}
