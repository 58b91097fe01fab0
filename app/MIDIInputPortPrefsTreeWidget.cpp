/*
 * Builds the input-port table, setting its display-name delegate before the rows are filled.
 */
#include "app/MIDIInputPortPrefsTreeWidget.h"

#include "app/InputAliasEditorDelegate.h"

MIDIInputPortPrefsTreeWidget::MIDIInputPortPrefsTreeWidget(QWidget* parent)
    : MIDIPortPrefsTreeWidget(MIDIInputPortType, parent),
      aliasEditorDelegate(new InputAliasEditorDelegate(this))
{
    // The delegate is set before _initFromPortInfo adds rows, so every row is edited through it.
    setItemDelegate(aliasEditorDelegate);
    _initFromPortInfo();
}
