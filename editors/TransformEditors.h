#pragma once

class MIDIDataTransform;
class MIDIPatchTarget;
class QMenu;
class QPoint;
class QWidget;

// Entry points of the setup view into the transform editors, and the
// value-map menu of the map editors. GUI thread only.

// TransformDialogManager::GetInstance()->editMIDIDataTransform(mdt).
void editMIDIDataTransform(MIDIDataTransform* mdt);
// The editors of every transform of the patch, in chain order; the last one
// ends up in front.
void editAllMIDIDataTransforms(MIDIPatchTarget* mpt);
// The editors of mdt and every later transform of the patch; nothing when
// the patch does not hold mdt.
void editMIDIThisAndRemainingDataTransforms(MIDIPatchTarget* mpt, MIDIDataTransform* mdt);

// The value-map menu: "Set To Default", "Sine Ramp Up", "Reverse", "Invert",
// "Ceiling", "Floor", "Copy" and "Paste" (enabled only while the clipboard
// holds a value map), each wired to the transform's whole-map operation.
QMenu* createValueMapMenuForTransform(MIDIDataTransform* mdt, QWidget* parent);
// Runs that menu modally at globalPos and deletes it later.
void doContextMenuForTransformAtGlobalPos(MIDIDataTransform* mdt, const QPoint& globalPos,
                                          QWidget* parent);
