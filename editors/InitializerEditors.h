#pragma once

class MIDIPatchInitializer;
class QDialog;
class QWidget;

// The modal editor of one initializer: a header with the kind's icon and
// name, the kind's editor widget from the initializer registry, and a
// centred Close button. Every change goes into the model as it is made;
// closing keeps it. GUI thread only.

// Builds the dialog, runs it modally and returns once it is closed; the
// dialog is then deleted later. mpi must not be null.
void editMIDIPatchInitializer(MIDIPatchInitializer* mpi, QWidget* parent);

// The dialog that editMIDIPatchInitializer runs, built and sized but not
// shown (the caller owns it through the parent, or deletes it).
QDialog* createInitializerEditorDialog(MIDIPatchInitializer* mpi, QWidget* parent);
