#pragma once

#include "app/MIDIPortPrefsTreeWidget.h"

class InputAliasEditorDelegate;

// The "MIDI Inputs" table of the preferences dialog.
class MIDIInputPortPrefsTreeWidget : public MIDIPortPrefsTreeWidget
{
    Q_OBJECT

public:
    explicit MIDIInputPortPrefsTreeWidget(QWidget* parent);

private:
    InputAliasEditorDelegate* aliasEditorDelegate = nullptr;
};
