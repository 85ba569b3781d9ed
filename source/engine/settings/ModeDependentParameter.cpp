/*
 * Writes one analysis mode's display settings as attributes of a "ModeDependentParameter" element
 * and reads them back by name, one attribute per field. Each field is a separate relaxed atomic,
 * so during a load a view thread may see some fields already new and others still old. The element
 * returned by createXml is owned by the caller.
 */
#include "ModeDependentParameter.h"
#include "StateAttributes.h"

namespace
{
    // Float attributes go through StateAttributes::readFloat, which is given both the default and
    // the field's present value. The result is stored back into the atomic, so the long list below
    // stays at one call per field.
    void readFloat (const juce::XmlElement& e, const char* name, float defaultValue, RelaxedAtomic<float>& field)
    {
        field = StateAttributes::readFloat (e, name, defaultValue, field.get());
    }
}

// Returns a new element. SpeAnaOscilloParameter::createXml adds it as a child, and that parent
// then owns it.
juce::XmlElement* ModeDependentParameter::createXml() const
{
    auto* e = new juce::XmlElement ("ModeDependentParameter");
    e->setAttribute ("showA", showA.get());
    e->setAttribute ("showB", showB.get());
    e->setAttribute ("showAPhase", showAPhase.get());
    e->setAttribute ("showBPhase", showBPhase.get());
    e->setAttribute ("showDiff", showDiff.get());
    e->setAttribute ("showPhaseDiff", showPhaseDiff.get());
    e->setAttribute ("showPeak", showPeak.get());
    e->setAttribute ("yaxisA", yaxisA.get());
    e->setAttribute ("yaxisB", yaxisB.get());
    e->setAttribute ("phaseAxis", phaseAxis.get());
    e->setAttribute ("diffAxis", diffAxis.get());
    // Float fields are widened to double so they use the double overload of setAttribute. The ints
    // and bools are written without a cast.
    e->setAttribute ("y1rangeStart", (double) y1rangeStart.get());
    e->setAttribute ("y1rangeEnd", (double) y1rangeEnd.get());
    e->setAttribute ("y2rangeStart", (double) y2rangeStart.get());
    e->setAttribute ("y2rangeEnd", (double) y2rangeEnd.get());
    e->setAttribute ("spaAvgDeclRate", (double) spaAvgDeclRate.get());
    e->setAttribute ("spaSlope", (double) spaSlope.get());
    e->setAttribute ("spaNumMarker", spaNumMarker.get());
    e->setAttribute ("spaHighlightEdge", spaHighlightEdge.get());
    e->setAttribute ("spaAvgMode", spaAvgMode.get());
    e->setAttribute ("scopeShowRangeSec", scopeShowRangeSec.get());
    e->setAttribute ("scopeYoffset1", (double) scopeYoffset1.get());
    e->setAttribute ("scopeYoffset2", (double) scopeYoffset2.get());
    e->setAttribute ("scopeYexg1", (double) scopeYexg1.get());
    e->setAttribute ("scopeYexg2", (double) scopeYexg2.get());
    e->setAttribute ("scopeTriggerMode", scopeTriggerMode.get());
    e->setAttribute ("scopeEdgeTriggerThreshold", (double) scopeEdgeTriggerThreshold.get());
    e->setAttribute ("showIOview", showIOview.get());
    e->setAttribute ("ioViewScale", (double) ioViewScale.get());
    e->setAttribute ("incrementalDisplayMode", incrementalDisplayMode.get());
    e->setAttribute ("scopeLongTermMode", scopeLongTermMode.get());
    return e;
}

// Attributes are looked up by name, so their order in the element does not matter. Each read names
// the default that StateAttributes applies to that attribute. showDiffPower is neither written
// above nor read here, so it keeps whatever value it held.
void ModeDependentParameter::loadFromXml (const juce::XmlElement& e)
{
    showA = StateAttributes::readBool (e, "showA", false);
    showB = StateAttributes::readBool (e, "showB", false);
    showAPhase = StateAttributes::readBool (e, "showAPhase", false);
    showBPhase = StateAttributes::readBool (e, "showBPhase", false);
    showDiff = StateAttributes::readBool (e, "showDiff", false);
    showPhaseDiff = StateAttributes::readBool (e, "showPhaseDiff", false);
    showPeak = StateAttributes::readBool (e, "showPeak", false);
    // The axis selectors and counts go through readInt rather than readIntInRange, unlike group or
    // fftOrder elsewhere. So no bounds are given here.
    yaxisA = StateAttributes::readInt (e, "yaxisA", 0);
    yaxisB = StateAttributes::readInt (e, "yaxisB", 0);
    phaseAxis = StateAttributes::readInt (e, "phaseAxis", 0);
    diffAxis = StateAttributes::readInt (e, "diffAxis", 0);
    // The four y-range fields all fall back to 0. The views receive whatever values are stored.
    readFloat (e, "y1rangeStart", 0.0f, y1rangeStart);
    readFloat (e, "y1rangeEnd", 0.0f, y1rangeEnd);
    readFloat (e, "y2rangeStart", 0.0f, y2rangeStart);
    readFloat (e, "y2rangeEnd", 0.0f, y2rangeEnd);
    // The spectrum averaging rate and slope have defaults of -30 and 4.5, matching their initial
    // values in the header.
    readFloat (e, "spaAvgDeclRate", -30.0f, spaAvgDeclRate);
    readFloat (e, "spaSlope", 4.5f, spaSlope);
    spaNumMarker = StateAttributes::readInt (e, "spaNumMarker", 5);
    spaHighlightEdge = StateAttributes::readBool (e, "spaHighlightEdge", true);
    spaAvgMode = StateAttributes::readInt (e, "spaAvgMode", 1);
    // scopeShowRangeSec is the only double field. It therefore uses readDouble with the field's
    // present value, rather than the float helper.
    scopeShowRangeSec = StateAttributes::readDouble (e, "scopeShowRangeSec", 0.0, scopeShowRangeSec.get());
    readFloat (e, "scopeYoffset1", 0.0f, scopeYoffset1);
    readFloat (e, "scopeYoffset2", 0.0f, scopeYoffset2);
    readFloat (e, "scopeYexg1", 0.0f, scopeYexg1);
    readFloat (e, "scopeYexg2", 0.0f, scopeYexg2);
    // The trigger mode is a plain int. SpeAnaOscilloParameter's constructor seeds the dynamics
    // test with 4.
    scopeTriggerMode = StateAttributes::readInt (e, "scopeTriggerMode", 0);
    readFloat (e, "scopeEdgeTriggerThreshold", 0.0f, scopeEdgeTriggerThreshold);
    showIOview = StateAttributes::readBool (e, "showIOview", false);
    readFloat (e, "ioViewScale", 0.0f, ioViewScale);
    incrementalDisplayMode = StateAttributes::readBool (e, "incrementalDisplayMode", false);
    // This is the last attribute. Nothing else in the element is read.
    scopeLongTermMode = StateAttributes::readBool (e, "scopeLongTermMode", false);
}
