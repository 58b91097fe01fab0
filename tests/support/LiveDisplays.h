#pragma once

#include <QStringList>

// Runs the event loop until the live displays have been told everything the
// engine recorded so far and their notifier is idle again, so the next
// message a test plays is told on the next turn (bounded: 5 s). GUI thread.
void waitForLiveDisplays();

// Every transform kind that has an editor of its own, each a live display.
QStringList transformKindsWithEditors();
