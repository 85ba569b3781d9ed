/*
 * Sets up a processor as pre or post in a group, lets the caller adjust its settings, and prepares
 * it. A post in a valid group also gets a connected pre partner and one silent block. Construction
 * and destruction both drain the group's command word, so a test sees only commands raised in
 * between.
 */
#include "EditorRig.h"

#include "ProcessorPair.h"
#include "engine/pairing/GroupTables.h"

EditorRig::EditorRig (bool isPre, int g, double sampleRate, std::function<void (SandwichParameterForSerialization&)> setUp)
    : group (g)
{
    processor.settings.isPre = isPre;
    processor.settings.group = group;

    if (setUp != nullptr)
        setUp (processor.settings);

    ProcessorPair::setLayout (processor, 2, sampleRate, 512);

    // The role comes from the argument, but the group is read back after setUp, so a setUp that
    // moves the group out of range gets no partner.
    if (! isPre && juce::isPositiveAndBelow (processor.settings.group.get(), numGroups))
    {
        pre = std::make_unique<ConnectedPartner> (processor);

        // The host's next block takes the requests the connection raised.
        juce::AudioBuffer<float> block (2, 512);
        block.clear();
        juce::MidiBuffer midi;
        // Without this block, the requests raised by connecting would still be pending when the
        // test starts.
        processor.processBlock (block, midi);
    }

    // Draining here discards whatever setup and connection left in the command word.
    takeCommand();
}

EditorRig::~EditorRig()
{
    // The editor is destroyed before the final drain.
    closeEditor();
    takeCommand();
}

VarnicAudioProcessorEditor& EditorRig::openEditor()
{
    editor = std::make_unique<VarnicAudioProcessorEditor> (processor);
    editor->stopTimer();
    return *editor;
}

void EditorRig::closeEditor()
{
    editor.reset();
}

juce::int32 EditorRig::takeCommand()
{
    // A group out of range returns 0 without touching the tables.
    return juce::isPositiveAndBelow (group, numGroups) ? GroupTables::getInstance().takeCommand (group) : 0;
}

ParameterSharedBetweenBeforeAndAfter EditorRig::readPublishedRecord()
{
    ParameterSharedBetweenBeforeAndAfter record;
    // The result of tryRead is not checked; the record starts default-constructed.
    GroupTables::getInstance().groupSharedParameters[group].tryRead (record);
    return record;
}
