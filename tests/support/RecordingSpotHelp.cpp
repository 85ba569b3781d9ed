/*
 * Appends the current helpText to texts on each update, so tests can read every shown text in
 * order.
 */
#include "RecordingSpotHelp.h"

void RecordingSpotHelp::updateHelpView()
{
    texts.add (helpText);
}
