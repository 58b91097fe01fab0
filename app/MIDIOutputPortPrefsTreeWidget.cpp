/*
 * Builds the output-port table, setting its display-name delegate before the rows are filled.
 */
#include "app/MIDIOutputPortPrefsTreeWidget.h"

#include "app/OutputAliasEditorDelegate.h"

MIDIOutputPortPrefsTreeWidget::MIDIOutputPortPrefsTreeWidget(QWidget* parent)
    : MIDIPortPrefsTreeWidget(MIDIOutputPortType, parent),
      aliasEditorDelegate(new OutputAliasEditorDelegate(this))
{
    // The delegate is set before _initFromPortInfo adds rows, so every row is edited through it.
    setItemDelegate(aliasEditorDelegate);
    _initFromPortInfo();
}
