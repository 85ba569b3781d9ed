/*
 * Holds the views' channel mode, FFT order and one display record per analysis mode. The
 * constructor gives each mode its own starting display. Serialisation writes the records as
 * children in mode order and reads them back by position.
 */
#include "SpeAnaOscilloParameter.h"
#include "StateAttributes.h"

SpeAnaOscilloParameter::SpeAnaOscilloParameter()
{
    // Each pointer points at this object's own record.
    // SandwichParameterForSerialization::currentModeParameters reaches the records through these
    // pointers.
    for (int i = 0; i < numAnalysisModes; ++i)
        modeParameters[i] = &modes[i];

    // These per-mode values replace the header's field initialisers. The records are indexed by
    // the AnalysisMode constants.
    auto& spectrum = modes[analysisModeSpectrum];
    spectrum.showA = true;
    spectrum.showB = true;
    spectrum.showAPhase = false;
    spectrum.showBPhase = false;
    spectrum.showDiff = false;
    spectrum.diffAxis = 2;
    spectrum.scopeLongTermMode = false;

    auto& scope = modes[analysisModeOscilloscope];
    scope.scopeShowRangeSec = 0.1;
    scope.showA = true;
    scope.showB = true;
    scope.showDiff = false;
    scope.showDiffPower = false;
    scope.diffAxis = 2;
    scope.showIOview = false;
    scope.incrementalDisplayMode = false;
    scope.scopeLongTermMode = false;

    auto& response = modes[analysisModeFrequencyResponse];
    response.showA = false;
    response.showB = false;
    response.showAPhase = false;
    response.showBPhase = false;
    response.showDiff = true;
    response.showPhaseDiff = true;
    response.showPeak = false;
    response.diffAxis = 1;
    response.scopeLongTermMode = false;

    auto& dynamics = modes[analysisModeDynamicsTest];
    // The dynamics test shows 6 s, uses trigger mode 4, and starts with the input/output view,
    // incremental display and long-term mode on.
    dynamics.scopeShowRangeSec = 6.0;
    dynamics.scopeTriggerMode = 4;
    dynamics.showA = true;
    dynamics.showB = true;
    dynamics.showDiff = false;
    dynamics.showDiffPower = false;
    dynamics.diffAxis = 2;
    dynamics.showIOview = true;
    dynamics.incrementalDisplayMode = true;
    dynamics.scopeLongTermMode = true;

    auto& hammerstein = modes[analysisModeHammerstein];
    hammerstein.showA = true;
    hammerstein.showB = false;
    hammerstein.showAPhase = false;
    hammerstein.showBPhase = false;
    hammerstein.showDiff = false;
    hammerstein.showPhaseDiff = false;
    hammerstein.showPeak = false;
    hammerstein.diffAxis = 1;
    hammerstein.scopeLongTermMode = false;
}

juce::XmlElement* SpeAnaOscilloParameter::createXml() const
{
    auto* e = new juce::XmlElement ("SpeAnaOscilloParameter");
    e->setAttribute ("chmode", chmode.get());
    e->setAttribute ("fftOrder", fftOrder.get());

    for (auto& mode : modes)
        e->addChildElement (mode.createXml());

    return e;
}

void SpeAnaOscilloParameter::loadFromXml (const juce::XmlElement& e)
{
    chmode = StateAttributes::readInt (e, "chmode", 1);
    // Held to minFftOrder..maxFftOrder, with a default of 10.
    fftOrder = StateAttributes::readIntInRange (e, "fftOrder", 10, minFftOrder, maxFftOrder);

    int mode = 0;

    // Children fill the modes in order. Any beyond the fifth are ignored, and missing ones leave
    // their modes' current values.
    for (auto* child : e.getChildWithTagNameIterator ("ModeDependentParameter"))
    {
        if (mode == numAnalysisModes)
            break;

        modes[mode++].loadFromXml (*child);
    }
}
