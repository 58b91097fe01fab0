#pragma once

#include "app/MIDIPortPrefsTreeWidget.h"

class OutputAliasEditorDelegate;

// The "MIDI Outputs" table of the preferences dialog.
class MIDIOutputPortPrefsTreeWidget : public MIDIPortPrefsTreeWidget
{
    Q_OBJECT

public:
    explicit MIDIOutputPortPrefsTreeWidget(QWidget* parent);

private:
    OutputAliasEditorDelegate* aliasEditorDelegate = nullptr;
};
