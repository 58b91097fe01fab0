#ifndef PLEXWYN_TESTS_SUPPORT_WHENSHOWN_H
#define PLEXWYN_TESTS_SUPPORT_WHENSHOWN_H

// Acting on a pop-up menu or a modal dialog that the code under test opens
// with a blocking exec(): the test cannot wait for it itself, so a timer polls
// from the event loop that exec() runs.

#include <functional>

class QWidget;

// Runs act once find() returns a widget. Gives up after five seconds, so a
// window that never shows leaves no poll running into later tests.
void whenShown(const std::function<QWidget*()>& find, const std::function<void(QWidget*)>& act);

// Runs act once a modal dialog (any modal widget) is up.
void whenModalDialogShows(const std::function<void(QWidget*)>& act);

#endif // PLEXWYN_TESTS_SUPPORT_WHENSHOWN_H
