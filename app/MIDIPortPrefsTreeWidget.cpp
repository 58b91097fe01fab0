/*
 * Fills a three-column port table from the port directory, for inputs or outputs as portType
 * chooses, and reads the user's choices back out of it. The "Use" state lives in a check-box
 * widget on each row rather than in the item, so getPortsToNotUse reads the widgets while
 * getPortAliases reads the display-name text. A context menu resets the display names of the
 * selected rows to their port names.
 */
#include "app/MIDIPortPrefsTreeWidget.h"

#include "midi/MIDIPortInfo.h"

#include <QAction>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QPointer>

MIDIPortPrefsTreeWidget::MIDIPortPrefsTreeWidget(MIDIPortType portType, QWidget* parent)
    : QTreeWidget(parent), portType(portType)
{
    setColumnCount(3);
    setRootIsDecorated(false);
    // Editing starts on a double click or a click on an already selected row; the delegate limits
    // it to the display name.
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSortingEnabled(false);
    header()->setSectionsClickable(false);
    setHeaderLabels(
        {QStringLiteral("Port Name"), QStringLiteral("Use"), QStringLiteral("Display Name")});
}

void MIDIPortPrefsTreeWidget::_initFromPortInfo()
{
    const MIDIPortInfo* portInfo = MIDIPortInfo::GetInstance();
    const bool inputs = portType == MIDIInputPortType;
    const int numPorts = inputs ? portInfo->getNumInputPorts() : portInfo->getNumOutputPorts();
    for (int index = 0; index < numPorts; ++index) {
        const QString name = inputs ? portInfo->getNameOfInputPortAtIndex(index)
                                    : portInfo->getNameOfOutputPortAtIndex(index);
        // A port without an alias shows its own name as its display name.
        QString displayName = name;
        if (inputs ? portInfo->doesInputPortHaveAnAlias(name)
                   : portInfo->doesOutputPortHaveAnAlias(name)) {
            displayName =
                inputs ? portInfo->getInputPortAlias(name) : portInfo->getOutputPortAlias(name);
        }

        auto* item = new QTreeWidgetItem(this);
        // Every column is flagged editable; each table's delegate decides that only the display
        // name gets an editor.
        item->setFlags(Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
        item->setText(PortNameColumn, name);

        // The box is a child of the table, and getPortsToNotUse reads its state back from the row.
        auto* useBox = new QCheckBox(this);
        useBox->setChecked(inputs ? portInfo->shouldInputPortBeUsed(name)
                                  : portInfo->shouldOutputPortBeUsed(name));
        setItemWidget(item, UseColumn, useBox);

        item->setText(DisplayNameColumn, displayName);
    }
    // Only the name and "Use" columns are fitted to their contents; the display-name column is
    // not.
    resizeColumnToContents(PortNameColumn);
    resizeColumnToContents(UseColumn);
}

QStringList MIDIPortPrefsTreeWidget::getPortsToNotUse() const
{
    QStringList notUsed;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        QTreeWidgetItem* item = topLevelItem(row);
        // A row without a check box is skipped, so it counts as used.
        const auto* useBox = qobject_cast<QCheckBox*>(itemWidget(item, UseColumn));
        if (useBox && !useBox->isChecked()) {
            notUsed.append(item->text(PortNameColumn));
        }
    }
    return notUsed;
}

QMap<QString, QString> MIDIPortPrefsTreeWidget::getPortAliases() const
{
    QMap<QString, QString> aliases;
    for (int row = 0; row < topLevelItemCount(); ++row) {
        const QTreeWidgetItem* item = topLevelItem(row);
        // Unchanged rows are included too: a port whose display name equals its name maps to
        // itself.
        aliases.insert(item->text(PortNameColumn), item->text(DisplayNameColumn));
    }
    return aliases;
}

void MIDIPortPrefsTreeWidget::contextMenuEvent(QContextMenuEvent* event)
{
    // With nothing selected no menu opens, but the event is still taken.
    if (selectedItems().isEmpty()) {
        event->accept();
        return;
    }
    // A "Use" box that takes the focus back when the menu closes makes its
    // row the only selected one; the rows meant are those selected now.
    const QList<QTreeWidgetItem*> selected = selectedItems();
    // The QPointer becomes null if the menu is deleted while exec runs, so the cleanup below skips
    // it.
    QPointer<QMenu> menu = new QMenu(this);
    QAction* resetAction = menu->addAction(QStringLiteral("Reset Display Names of Selected"));
    QAction* chosen = menu->exec(event->globalPos());
    if (chosen && chosen == resetAction) {
        // Restores exactly the rows captured before the menu opened, then resets those rows.
        clearSelection();
        for (QTreeWidgetItem* item : selected) {
            item->setSelected(true);
        }
        _resetDisplayNamesOfSelected();
    }
    if (menu) {
        menu->setParent(nullptr);
        menu->deleteLater();
    }
    event->accept();
}

bool MIDIPortPrefsTreeWidget::_resetDisplayNamesOfSelected()
{
    const QList<QTreeWidgetItem*> selected = selectedItems();
    for (QTreeWidgetItem* item : selected) {
        // A reset puts the port name back as the display name.
        item->setText(DisplayNameColumn, item->text(PortNameColumn));
    }
    return !selected.isEmpty();
}
