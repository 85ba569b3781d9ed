#pragma once

#include "engine/latency/DelayLine.h"
#include "HammersteinParameter.h"
#include "engine/ReleaseAcquireAtomic.h"
#include "SpeAnaOscilloParameter.h"

/** An instance's persisted settings, written and read as the element
    "ParameterForSerialization". A pre instance keeps only its role and group.

    The editor writes these on the message thread while the audio thread reads them,
    so each single-word setting is a relaxed atomic.
*/
class SandwichParameterForSerialization
{
public:
    /** The longest delay the bypassed signal can be given, in samples; also the longest
        rough offset a stored state keeps, as a measurement may find one that long. */
    static constexpr int maxUsedLatency = DelayLine<float>::maxDelaySamples;

    SandwichParameterForSerialization();
    virtual ~SandwichParameterForSerialization() = default;

    juce::XmlElement* createXml() const;

    /** Reads the element. Given 'setZeroSharedParameters', parameter set 0's generator
        record is loaded into that instead of into set 0 (whose audio thread may be
        playing it); returns whether that record received one. */
    bool loadFromXml (const juce::XmlElement& element, ParameterSharedBetweenBeforeAndAfter* setZeroSharedParameters = nullptr);

    /** Where an analysis mode's records are. A mode out of range (the editor stores
        whatever it is given) reads the first mode's records, in every view alike. */
    static int recordIndex (int mode) noexcept;

    /** An analysis mode's record shared with the pre instance. */
    SandwichParameterForSpecicAnalysisMode& getModeParameters (int mode) const noexcept;

    /** The current analysis mode's record shared with the pre instance. */
    SandwichParameterForSpecicAnalysisMode& currentModeRecord() const noexcept;

    /** The current analysis mode's display record, which the views read and write. */
    ModeDependentParameter& currentModeParameters() const noexcept;

    /** The zoom step nearest to a percentage: 100, 125, 150, 175 or 200. */
    static int nearestScalePercent (int percent) noexcept;

    ReleaseAcquireAtomic<bool> isPre { true };   // hands parameter set 0 between the audio and message threads
    RelaxedAtomic<int> group { 0 };
    RelaxedAtomic<bool> withAnalyzers { false };
    RelaxedAtomic<float> bypassGain { 1.0f };
    RelaxedAtomic<float> passGain { 1.0f };
    RelaxedAtomic<bool> muteOut { false };
    RelaxedAtomic<int> outMixMode { 1 };
    RelaxedAtomic<int> outChannelMode { 0 };
    RelaxedAtomic<int> analysisMode { 0 };
    SandwichParameterForSpecicAnalysisMode modeParameterSets[3];
    HammersteinParameter hammersteinParameter;
    SandwichParameterForSpecicAnalysisMode* analysisModeParameters[numAnalysisModes];
    RelaxedAtomic<int> usedLatency { 0 };
    RelaxedAtomic<int> usedRoughLatencyOffset { 0 };
    RelaxedAtomic<bool> gainMatchContiguousMode { false };
    RelaxedAtomic<bool> gainMatchTargetIsPost { true };
    RelaxedAtomic<bool> overallbypassed { false };
    RelaxedAtomic<bool> bypassIngredients { false };
    RelaxedAtomic<int> scalePercent { 100 };
    RelaxedAtomic<bool> phaseInvert { false };   // not saved
    SpeAnaOscilloParameter speAnaOscilloParameter;

private:
    JUCE_DECLARE_NON_COPYABLE (SandwichParameterForSerialization)
};
