/*
 * Holds an instance's persisted settings and maps each analysis mode to its generator record and
 * its display record. Five modes share four generator records: spectrum and oscilloscope both
 * point at set 0, while the frequency response, dynamics test and Hammerstein modes have their
 * own, which the constructor seeds with measurement signals. Every lookup by mode goes through
 * recordIndex, so an out-of-range mode falls back to the first records. createXml and loadFromXml
 * must keep the same child order, because the four mode elements share one tag and are matched by
 * position.
 */
#include "SandwichParameterForSerialization.h"
#include "StateAttributes.h"
#include "engine/LevelMatcher.h"

SandwichParameterForSerialization::SandwichParameterForSerialization()
    : analysisModeParameters { &modeParameterSets[0], &modeParameterSets[0], &modeParameterSets[1],
                               &modeParameterSets[2], &hammersteinParameter }
{
    // The frequency response measures with one pulse per 1024 samples at 44.1 kHz.
    auto& response = modeParameterSets[1].sharedParameters;
    response.inputSwitchToSG = true;
    response.generatorParameters[0].sgType = signalTypePulse;
    response.generatorParameters[0].level = 0.01;
    // 1024 / 44100 is about 0.0232 s. At 48 kHz the same interval is about 1115 samples.
    response.generatorParameters[0].repeatIntervalSec = 1024.0 / 44100.0;

    auto& dynamics = modeParameterSets[2].sharedParameters;
    dynamics.inputSwitchToSG = true;
    dynamics.generatorParameters[0].sgType = signalTypeTwoStepSine;
    dynamics.generatorParameters[0].frequency = 1000.0;
    dynamics.generatorParameters[0].level = 0.5;

    auto& sweep = hammersteinParameter.sharedParameters;
    sweep.inputSwitchToSG = true;
    sweep.generatorParameters[0].sgType = signalTypeExpChirp;
    sweep.generatorParameters[0].level = 0.01;
    sweep.generatorParameters[0].repeatIntervalSec = 1024.0 / 44100.0;
    // One repetition, where the default of -1 would sweep without end. This count is not written
    // to the state, so a loaded state leaves it as set here.
    sweep.generatorParameters[0].chirpRepeatCount = 1;
}

int SandwichParameterForSerialization::recordIndex (int mode) noexcept
{
    // isPositiveAndBelow rejects negatives and anything from numAnalysisModes upward. So 7 or -1
    // gives 0, the spectrum mode's index.
    return juce::isPositiveAndBelow (mode, (int) numAnalysisModes) ? mode : 0;
}

SandwichParameterForSpecicAnalysisMode& SandwichParameterForSerialization::getModeParameters (int mode) const noexcept
{
    return *analysisModeParameters[recordIndex (mode)];
}

SandwichParameterForSpecicAnalysisMode& SandwichParameterForSerialization::currentModeRecord() const noexcept
{
    return getModeParameters (analysisMode.get());
}

ModeDependentParameter& SandwichParameterForSerialization::currentModeParameters() const noexcept
{
    // This indexes the five display records, one per mode, not the four generator records.
    // Spectrum and oscilloscope therefore share generator settings but not display settings.
    return *speAnaOscilloParameter.modeParameters[recordIndex (analysisMode.get())];
}

int SandwichParameterForSerialization::nearestScalePercent (int percent) noexcept
{
    // Clamps to 100..200, then rounds to a multiple of 25, with half rounding up. For example, 137
    // gives 37 + 12 = 49, 49 / 25 = 1, so 125; 138 gives 50 / 25 = 2, so 150; 90 gives 100.
    const auto limited = juce::jlimit (100, 200, percent);
    return 100 + ((limited - 100 + 12) / 25) * 25;
}

juce::XmlElement* SandwichParameterForSerialization::createXml() const
{
    auto* e = new juce::XmlElement ("ParameterForSerialization");
    e->setAttribute ("isPre", isPre.get());
    e->setAttribute ("group", group.get());

    // A pre instance writes only its role and group, and loadFromXml stops at the same point. Its
    // other fields are never stored.
    if (isPre)
        return e;

    e->setAttribute ("withAnalyzers", withAnalyzers.get());
    e->setAttribute ("bypassGain", (double) bypassGain.get());
    e->setAttribute ("passGain", (double) passGain.get());
    e->setAttribute ("muteOut", muteOut.get());
    e->setAttribute ("outMixMode", outMixMode.get());
    e->setAttribute ("outChannelMode", outChannelMode.get());
    e->setAttribute ("analysisMode", analysisMode.get());
    e->setAttribute ("usedLatency", usedLatency.get());
    e->setAttribute ("usedRoughLatencyOffset", usedRoughLatencyOffset.get());
    e->setAttribute ("overallbypassed", overallbypassed.get());
    e->setAttribute ("bypassIngredients", bypassIngredients.get());
    e->setAttribute ("gainMatchContiguousMode", gainMatchContiguousMode.get());
    e->setAttribute ("gainMatchTargetIsPost", gainMatchTargetIsPost.get());
    e->setAttribute ("scalePercent", scalePercent.get());

    // The views element comes first, followed by the mode elements in the order set 0, 1, 2,
    // Hammerstein. loadFromXml relies on this order.
    e->addChildElement (speAnaOscilloParameter.createXml());

    for (auto& set : modeParameterSets)
        e->addChildElement (set.createXml());

    e->addChildElement (hammersteinParameter.createXml());
    return e;
}

bool SandwichParameterForSerialization::loadFromXml (const juce::XmlElement& e, ParameterSharedBetweenBeforeAndAfter* setZeroSharedParameters)
{
    // The group indexes the process-wide pairing tables and must stay within them.
    isPre = StateAttributes::readBool (e, "isPre", true);
    group = StateAttributes::readIntInRange (e, "group", 0, 0, numGroups - 1);

    // Returns before reading anything else. A pre instance keeps its other fields as they were and
    // reports that no set-0 record was received.
    if (isPre)
        return false;

    withAnalyzers = StateAttributes::readBool (e, "withAnalyzers", false);
    // Gains from elsewhere stay within what the knobs and level matching give: a huge or
    // negative one would blast or invert the output.
    const auto readGain = [&e] (const char* name, float current)
    {
        // A stored 1e9 loads as LevelMatcher::maxGain, and a stored -2 loads as 0.
        return juce::jlimit (0.0f, LevelMatcher::maxGain, StateAttributes::readFloat (e, name, 1.0f, current));
    };

    bypassGain = readGain ("bypassGain", bypassGain);
    passGain = readGain ("passGain", passGain);
    muteOut = StateAttributes::readBool (e, "muteOut", false);
    outMixMode = StateAttributes::readInt (e, "outMixMode", 1);
    outChannelMode = StateAttributes::readInt (e, "outChannelMode", 0);
    // The mode is held to a valid value so that each lookup finds its own records. Both latencies
    // are held to 0..maxUsedLatency, the longest delay the delay line offers.
    analysisMode = StateAttributes::readIntInRange (e, "analysisMode", 0, 0, numAnalysisModes - 1);
    usedLatency = StateAttributes::readIntInRange (e, "usedLatency", 0, 0, maxUsedLatency);
    usedRoughLatencyOffset = StateAttributes::readIntInRange (e, "usedRoughLatencyOffset", 0, 0, maxUsedLatency);
    overallbypassed = StateAttributes::readBool (e, "overallbypassed", false);
    bypassIngredients = StateAttributes::readBool (e, "bypassIngredients", false);
    gainMatchContiguousMode = StateAttributes::readBool (e, "gainMatchContiguousMode", false);
    gainMatchTargetIsPost = StateAttributes::readBool (e, "gainMatchTargetIsPost", true);
    // Snapped to the nearest zoom step, so a stored 140 loads as 150.
    scalePercent = nearestScalePercent (StateAttributes::readInt (e, "scalePercent", 100));

    if (auto* views = e.getChildByName ("SpeAnaOscilloParameter"))
        speAnaOscilloParameter.loadFromXml (*views);

    // Same order as createXml writes them. Hammerstein's virtual loadFromXml also reads its own
    // attributes from the same element.
    SandwichParameterForSpecicAnalysisMode* sets[] = { &modeParameterSets[0], &modeParameterSets[1],
                                                        &modeParameterSets[2], &hammersteinParameter };
    int index = 0;
    bool setZeroLoaded = false;

    for (auto* child : e.getChildWithTagNameIterator ("ParameterForSpecicAnalysisMode"))
    {
        // Extra mode elements are ignored. Missing ones leave their sets as they were.
        if (index == (int) std::size (sets))
            break;

        auto* set = sets[index++];

        // Diverting set 0 loses nothing, because a plain set's loadFromXml reads only the shared
        // child anyway.
        if (set == &modeParameterSets[0] && setZeroSharedParameters != nullptr)
            setZeroLoaded = SandwichParameterForSpecicAnalysisMode::loadSharedParameters (*child, *setZeroSharedParameters);
        else
            set->loadFromXml (*child);
    }

    // False when no target was given, when there was no mode element, or when the first mode
    // element lacked the shared child.
    return setZeroLoaded;
}
