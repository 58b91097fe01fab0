/*
 * An item delegate that lets only the display-name column of a port table open an editor.
 */
#include "app/AliasEditorDelegate.h"

QWidget* AliasEditorDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                                           const QModelIndex& index) const
{
    // Any other column gets no editor, even though its item is flagged editable.
    if (index.column() != DisplayNameColumn) {
        return nullptr;
    }
    return QItemDelegate::createEditor(parent, option, index);
}
