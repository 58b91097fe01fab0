/*
 * Qt Test cases for the port preference tables: tree widgets that list MIDI ports, each row with a
 * Use check box and an editable display name, plus the prefs dialog's OK check. initTestCase
 * stores display names and a not-to-use list in prefs and installs a port directory of four inputs
 * and no outputs before first use. Each test builds a fresh table from that state and reads it
 * back through getPortsToNotUse and getPortAliases. The tests drive the table with mouse clicks,
 * key presses and context-menu events.
 */
#include "app/MIDIInputPortPrefsTreeWidget.h"
#include "app/MIDIOutputPortPrefsTreeWidget.h"
#include "app/PrefsDialog.h"
#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"
#include "support/MenuHelpers.h"
#include "widgets/ApplicationLook.h"

#include "MessageBoxCatcher.h"

#include <QCheckBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QTimer>

// Four input ports and no output port at all:
//   "Keys In"   no display name
//   "Pads In"   display name "Pads"
//   "Drums In"  display name stored equal to its port name
//   "Thru In"   not to be used
class TestPortPrefTables : public QObject
{
    Q_OBJECT

private:
    static QCheckBox* useBoxOf(QTreeWidget& table, int row)
    {
        // The Use box is a widget placed in the UseColumn cell, not the item's own check state.
        return qobject_cast<QCheckBox*>(
            table.itemWidget(table.topLevelItem(row), MIDIPortPrefsTreeWidget::UseColumn));
    }

    // Collects one column's text for every row, top to bottom.
    static QStringList column(QTreeWidget& table, int col)
    {
        QStringList texts;
        for (int row = 0; row < table.topLevelItemCount(); ++row) {
            texts << table.topLevelItem(row)->text(col);
        }
        return texts;
    }

private slots:
    void initTestCase()
    {
        // Clears prefs left by earlier runs before storing this test's values.
        removeAllPrefValues();
        // "Drums In" is stored with a display name equal to its port name, which the table must
        // keep.
        setMapPrefValue(QLatin1String(PrefKeys::MIDIInputPortNameAliases),
                        {{"Pads In", "Pads"}, {"Drums In", "Drums In"}});
        setStringListPrefValue(QLatin1String(PrefKeys::MIDIInputPortsToNotUse), {"Thru In"});
        // The directory must be installed before first use, so it is set here, ahead of any table.
        MIDIPortInfo::setInstanceBeforeFirstUse(
            new MIDIPortInfo({"Keys In", "Pads In", "Drums In", "Thru In"}, {}));
        styleTheApplication();
    }

    void rowsShowThePortDirectoryInPortOrder_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("portName");
        QTest::addColumn<bool>("use");
        QTest::addColumn<QString>("displayName");

        // A port without a stored display name shows its port name.
        QTest::newRow("no display name") << 0 << "Keys In" << true << "Keys In";
        QTest::newRow("display name") << 1 << "Pads In" << true << "Pads";
        QTest::newRow("display name equal to the port name")
            << 2 << "Drums In" << true << "Drums In";
        QTest::newRow("not to use") << 3 << "Thru In" << false << "Thru In";
    }
    void rowsShowThePortDirectoryInPortOrder()
    {
        QFETCH(int, row);
        QFETCH(QString, portName);
        QFETCH(bool, use);
        QFETCH(QString, displayName);

        MIDIInputPortPrefsTreeWidget table(nullptr);
        QCOMPARE(table.topLevelItemCount(), 4);
        QTreeWidgetItem* item = table.topLevelItem(row);
        QCOMPARE(item->text(0), portName);
        QCOMPARE(useBoxOf(table, row)->isChecked(), use);
        // The box carries no text of its own; the column header names it.
        QVERIFY(useBoxOf(table, row)->text().isEmpty());
        QCOMPARE(item->text(2), displayName);
        // Every row has the same flags, including ItemIsEditable, yet the editor test below shows
        // that only the display name column opens an editor.
        QCOMPARE(item->flags(), Qt::ItemIsSelectable | Qt::ItemIsEditable | Qt::ItemIsEnabled);
    }

    void theTableIsSetUpAsAFlatMultiSelectList()
    {
        MIDIInputPortPrefsTreeWidget table(nullptr);
        QCOMPARE(table.columnCount(), 3);
        QCOMPARE(table.headerItem()->text(0), QString("Port Name"));
        QCOMPARE(table.headerItem()->text(1), QString("Use"));
        QCOMPARE(table.headerItem()->text(2), QString("Display Name"));
        QVERIFY(!table.rootIsDecorated());
        QCOMPARE(table.selectionMode(), QAbstractItemView::ExtendedSelection);
        QCOMPARE(table.selectionBehavior(), QAbstractItemView::SelectRows);
        // Editing starts on a double click or on a click of an already selected cell.
        QCOMPARE(table.editTriggers(),
                 QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked);

        // Clicking a header does not sort.
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        const QStringList before = column(table, 0);
        QHeaderView* header = table.header();
        // Two clicks on the first header section, so either sort direction would show up as a
        // change of order.
        for (int i = 0; i < 2; ++i) {
            QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                              QPoint(header->sectionViewportPosition(0) + 5, 5));
        }
        QCOMPARE(column(table, 0), before);
    }

    void onlyTheDisplayNameOpensAnEditor_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("editor");
        QTest::newRow("port name") << 0 << false;
        QTest::newRow("use") << 1 << false;
        QTest::newRow("display name") << 2 << true;
    }
    void onlyTheDisplayNameOpensAnEditor()
    {
        QFETCH(int, col);
        QFETCH(bool, editor);

        MIDIInputPortPrefsTreeWidget table(nullptr);
        table.resize(500, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // Targets row 0 in the column under test.
        const QModelIndex index = table.model()->index(0, col);
        const QPoint centre = table.visualRect(index).center();
        // The first click selects the cell and the double click then tries to open an editor.
        QTest::mouseClick(table.viewport(), Qt::LeftButton, {}, centre);
        QTest::mouseDClick(table.viewport(), Qt::LeftButton, {}, centre);
        // An editor exists only if a QLineEdit child appeared.
        QCOMPARE(table.findChild<QLineEdit*>() != nullptr, editor);
    }

    void aCommittedEditGoesIntoTheRowUnchanged()
    {
        MIDIInputPortPrefsTreeWidget table(nullptr);
        table.resize(500, 300);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        // The unticked port's display name can still be edited.
        const QModelIndex index = table.model()->index(3, 2);
        table.setCurrentIndex(index);
        table.edit(index);
        auto* edit = table.findChild<QLineEdit*>();
        QVERIFY(edit);
        // Leading and trailing spaces are kept exactly as typed.
        edit->setText("  Thru  ");
        QTest::keyClick(edit, Qt::Key_Return);
        // QTRY_COMPARE retries until the committed text reaches the item.
        QTRY_COMPARE(table.topLevelItem(3)->text(2), QString("  Thru  "));
        QCOMPARE(table.getPortAliases().value("Thru In"), QString("  Thru  "));
    }

    void theTableHandsBackUseAndDisplayNames()
    {
        MIDIInputPortPrefsTreeWidget table(nullptr);
        // The initial not-to-use list comes from the stored pref.
        QCOMPARE(table.getPortsToNotUse(), QStringList{"Thru In"});
        // Unticking Keys In and ticking Thru In makes Keys In the only port not to use.
        useBoxOf(table, 0)->click();
        useBoxOf(table, 3)->click();
        QCOMPARE(table.getPortsToNotUse(), QStringList{"Keys In"});

        table.topLevelItem(1)->setText(2, "Pad Bank");
        // getPortAliases returns an entry for every port, including ports whose display name
        // equals the port name.
        const QMap<QString, QString> expected{{"Keys In", "Keys In"},
                                              {"Pads In", "Pad Bank"},
                                              {"Drums In", "Drums In"},
                                              {"Thru In", "Thru In"}};
        QCOMPARE(table.getPortAliases(), expected);
    }

    // The "Use" box that has the focus when the menu closes takes it back,
    // and the view then makes that box's row the only selected one: the
    // rows to reset are the ones selected when the menu was asked for.
    void resettingGivesSelectedRowsTheirPortNamesBack()
    {
        MIDIInputPortPrefsTreeWidget table(nullptr);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        useBoxOf(table, 3)->setFocus();
        table.clearSelection();
        const QStringList renamed{"A", "B", "C", "D"};
        for (int row = 0; row < 4; ++row) {
            table.topLevelItem(row)->setText(2, renamed.at(row));
        }
        // Rows 0 to 2 are selected; row 3, whose box holds the focus, is left out.
        for (int row = 0; row < 3; ++row) {
            table.topLevelItem(row)->setSelected(true);
        }

        QString chosen;
        // Arranges for the next menu to pick its first entry and record that entry's text in
        // `chosen`.
        chooseFirstEntryOfNextMenu(&chosen);
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                table.viewport()->mapToGlobal(QPoint(5, 5)));
        // sendEvent delivers the event synchronously, so the menu runs and closes before this call
        // returns.
        QApplication::sendEvent(table.viewport(), &event);

        QCOMPARE(chosen, QString("Reset Display Names of Selected"));
        QVERIFY(event.isAccepted());
        // Only the three selected rows get their port names back; row 3 keeps "D".
        QCOMPARE(column(table, 2), QStringList({"Keys In", "Pads In", "Drums In", "D"}));
        // The selection count is checked again after the menu has closed.
        QCOMPARE(table.selectedItems().size(), 3);
    }

    void withoutASelectionNoMenuShows()
    {
        MIDIInputPortPrefsTreeWidget table(nullptr);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        table.clearSelection();
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                table.viewport()->mapToGlobal(QPoint(5, 5)));
        QApplication::sendEvent(table.viewport(), &event); // returns at once: no menu runs
        QVERIFY(event.isAccepted());
        // No popup is open after the event.
        QVERIFY(!QApplication::activePopupWidget());
    }

    void aKindWithoutPortsGivesAnEmptyTable()
    {
        // The directory has no output ports, so this table has no rows.
        MIDIOutputPortPrefsTreeWidget table(nullptr);
        table.show();
        QVERIFY(QTest::qWaitForWindowExposed(&table));
        QCOMPARE(table.topLevelItemCount(), 0);
        QVERIFY(table.getPortsToNotUse().isEmpty());
        QVERIFY(table.getPortAliases().isEmpty());
        QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(5, 5),
                                table.viewport()->mapToGlobal(QPoint(5, 5)));
        // A context menu request on the empty table opens no popup.
        QApplication::sendEvent(table.viewport(), &event);
        QVERIFY(!QApplication::activePopupWidget());
    }

    // No output port at all: the use check looks only at the inputs.
    void aKindWithoutPortsNeverFailsThePortUseCheck()
    {
        MessageBoxCatcher boxes;
        PrefsDialog dialog(nullptr);
        dialog.show();
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        // OK accepts the dialog without showing any box.
        QCOMPARE(dialog.result(), int(QDialog::Accepted));
        QVERIFY(boxes.boxes.isEmpty());
    }
};

// QTEST_MAIN supplies main() for this test class.
QTEST_MAIN(TestPortPrefTables)
#include "tst_port_pref_tables.moc"
