#pragma once

#include "ConnectedPartner.h"
#include "editor/VarnicAudioProcessorEditor.h"

/** A processor with its editor open, as a host shows it: the processor prepared at a
    rate, set up as pre or post in a group whose command word the test reads. A post in
    one of the groups is connected with a pre partner, so what its editor publishes
    reaches the group. The editor's timer is stopped; tests tick it themselves. */
class EditorRig
{
public:
    explicit EditorRig (bool isPre = false, int group = 5, double sampleRate = 48000.0,
                        std::function<void (SandwichParameterForSerialization&)> setUp = {});
    ~EditorRig();

    VarnicAudioProcessorEditor& openEditor();
    void closeEditor();

    /** Takes the command word waiting for the pre instance of the rig's group. */
    juce::int32 takeCommand();

    /** The record waiting in the group's shared-parameter slot. */
    ParameterSharedBetweenBeforeAndAfter readPublishedRecord();

    VarnicAudioProcessor processor;
    std::unique_ptr<VarnicAudioProcessorEditor> editor;
    const int group;
    std::unique_ptr<ConnectedPartner> pre;   // a post rig's partner
};
