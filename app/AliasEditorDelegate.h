#pragma once

#include <QItemDelegate>

// The item delegate of the port preference tables: only the "Display Name"
// column gets an editor; the port name and the "Use" column cannot be edited
// in place although their items are editable.
class AliasEditorDelegate : public QItemDelegate
{
    Q_OBJECT

public:
    static constexpr int DisplayNameColumn = 2;

    explicit AliasEditorDelegate(QObject* parent) : QItemDelegate(parent) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
};
