/*
 * Tests the preferences dialog by building it with no parent, finding its widgets through
 * findChild and its form, grid and tree layouts, and driving them as a user would. Each test then
 * checks what reached the stored preferences, the port directory singleton and the color choice
 * registry. Before every test, init empties the stored preferences and puts the rig's port
 * directory back, so no test depends on what an earlier one wrote there. prefsWrittenBy records
 * which preference keys one action writes. Several tests build a second dialog to show that
 * written values are read back.
 */
#include "app/MIDIInputPortPrefsTreeWidget.h"
#include "app/MIDIOutputPortPrefsTreeWidget.h"
#include "app/PrefsDialog.h"
#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/MIDIPortInfo.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ColorChoice.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/ColorSwatchFrame.h"

#include "../model/ModelTestRig.h"
#include "MessageBoxCatcher.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include <functional>

// Ports (see ModelTestRig): inputs "Thru In" (not to use), "Keys In", "Pads In"
// (display name "Stage"); outputs "Thru Out" (not to use), "Synth A",
// "Synth B" (display name "Stage").
class TestPrefsDialog : public QObject
{
    Q_OBJECT

private:
    // Rows of the Options form, top to bottom; the enum values are used as form row indexes, so
    // they must follow the label order checked in aFirstOpeningShowsTheDefaults.
    enum OptionRow
    {
        MethodRow,
        SpecificityRow,
        OpenRecentRow,
        MiddleCRow,
        VelocitiesRow
    };

    // Takes the first QFormLayout in the dialog, which the tests treat as the Options form, and
    // returns the widget in its field column; the typed helpers below cast it, giving null on a
    // wrong row.
    static QWidget* optionField(PrefsDialog& dialog, int row)
    {
        auto* form = dialog.findChild<QFormLayout*>();
        return form->itemAt(row, QFormLayout::FieldRole)->widget();
    }
    static QComboBox* optionCombo(PrefsDialog& dialog, int row)
    {
        return qobject_cast<QComboBox*>(optionField(dialog, row));
    }
    static QCheckBox* optionCheckBox(PrefsDialog& dialog, int row)
    {
        return qobject_cast<QCheckBox*>(optionField(dialog, row));
    }
    // Returned as a plain QTreeWidget: column 0 holds the port name, column 1 the use check box
    // and column 2 the editable display name. Rows follow the rig's port order, not port-name
    // order.
    static QTreeWidget* inputTable(PrefsDialog& dialog)
    {
        return dialog.findChild<MIDIInputPortPrefsTreeWidget*>();
    }
    static QTreeWidget* outputTable(PrefsDialog& dialog)
    {
        return dialog.findChild<MIDIOutputPortPrefsTreeWidget*>();
    }
    // The use box is an item widget, not an item check state, so it is reached through itemWidget.
    static QCheckBox* useBox(QTreeWidget* table, int row)
    {
        return qobject_cast<QCheckBox*>(table->itemWidget(table->topLevelItem(row), 1));
    }
    static void pressOk(PrefsDialog& dialog)
    {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    }
    // Only keys written while action runs are counted, in emission order with repeats kept. The
    // lambda holds keys by reference, which is only valid because the connection is removed before
    // keys goes out of scope.
    static QStringList prefsWrittenBy(const std::function<void()>& action)
    {
        QStringList keys;
        auto connection = QObject::connect(AppPrefsChangeNotifier::GetInstance(),
                                           &AppPrefsChangeNotifier::prefValueChanged,
                                           [&keys](const QString& key) { keys << key; });
        action();
        QObject::disconnect(connection);
        return keys;
    }

    // The rig's port directory state, put back after tests that change it.
    void restorePortDirectory()
    {
        // Every port is used except the two "Thru" ones, and a port without a display name gets
        // its own name as alias.
        MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
        for (const QString& name : ModelTestRig::InputPorts) {
            ports->setUseInputPort(name, name != "Thru In");
            ports->setInputPortAlias(name, name == "Pads In" ? "Stage" : name);
        }
        for (const QString& name : ModelTestRig::OutputPorts) {
            ports->setUseOutputPort(name, name != "Thru Out");
            ports->setOutputPortAlias(name, name == "Synth B" ? "Stage" : name);
        }
    }

private slots:
    // Runs once before every test; styling is applied before any dialog is built, so size checks
    // such as the tab-bar test run under it.
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
    }
    void init()
    {
        // Runs before each test function and before each of its data rows.
        removeAllPrefValues();
        restorePortDirectory();
    }

    void aFirstOpeningShowsTheDefaults()
    {
        PrefsDialog dialog(nullptr);
        QCOMPARE(dialog.windowTitle(), QString("Plexwyn Preferences"));
        QVERIFY(!dialog.windowIcon().isNull());

        auto* tabs = dialog.findChild<QTabWidget*>();
        // Four tabs in a fixed order, each with an icon; with no tab name stored the dialog opens
        // on the first.
        QCOMPARE(tabs->count(), 4);
        const QStringList titles{"MIDI Inputs", "MIDI Outputs", "Color Labels", "Options"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(tabs->tabText(i), titles.at(i));
            QVERIFY(!tabs->tabIcon(i).isNull());
        }
        QCOMPARE(tabs->currentIndex(), 0);

        auto* form = dialog.findChild<QFormLayout*>();
        const QStringList labels{
            "Default Output Activation Method", "Default Output Activation Specificity",
            "Open Most Recent Setup On Launch", "\"Middle C\" (MIDI Note 60) Name",
            "On-Screen Keyboards Show Note Velocities"};
        QCOMPARE(form->rowCount(), labels.size());
        for (int row = 0; row < labels.size(); ++row) {
            auto* label =
                qobject_cast<QLabel*>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            QCOMPARE(label->text(), labels.at(row));
        }

        QComboBox* method = optionCombo(dialog, MethodRow);
        // 2 fixed entries plus CC0 to CC119 gives 2 + 120 = 122, so index n from 2 upward is
        // CC(n-2): index 121 is CC119.
        QCOMPARE(method->count(), 122);
        QCOMPARE(method->itemText(0), QString("Note On"));
        QCOMPARE(method->itemText(1), QString("Program Change"));
        QCOMPARE(method->itemText(2), QString("CC0"));
        QCOMPARE(method->itemText(121), QString("CC119"));
        QCOMPARE(method->currentText(), QString("Note On"));
        // These are the defaults because init removed every stored value.
        QCOMPARE(optionCombo(dialog, SpecificityRow)->currentText(), QString("Value"));
        QVERIFY(optionCheckBox(dialog, OpenRecentRow)->isChecked());
        // The check box has no text of its own; its wording sits in the form's label column.
        QVERIFY(optionCheckBox(dialog, OpenRecentRow)->text().isEmpty());
        QCOMPARE(optionCombo(dialog, MiddleCRow)->currentText(), QString("C4"));
        QVERIFY(optionCheckBox(dialog, VelocitiesRow)->isChecked());
    }

    // At the size the dialog takes by itself, the tab bar used to cut the
    // last tab short behind scroll arrows: "Options" could not be seen.
    void everyTabShowsWholeAtTheDialogsOwnSize()
    {
        PrefsDialog dialog(nullptr);
        dialog.show();
        // Tab rectangles only mean something once the dialog is shown and laid out.
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        QTabBar* bar = dialog.findChild<QTabWidget*>()->tabBar();
        for (int i = 0; i < bar->count(); ++i) {
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        }
        // Also when a smaller size was kept from an earlier opening.
        dialog.resize(200, 200);
        // Lets the resize's layout pass run before the tab rectangles are read again.
        QCoreApplication::processEvents();
        for (int i = 0; i < bar->count(); ++i) {
            QVERIFY2(bar->rect().contains(bar->tabRect(i)), qPrintable(bar->tabText(i)));
        }
    }

    // method and specificity are raw combo indexes: 121 is the last entry, CC119, and 9 is CC7 by
    // the 2 + n rule.
    void optionsAreReadAndWrittenBack_data()
    {
        QTest::addColumn<bool>("openRecent");
        QTest::addColumn<QString>("middleC");
        QTest::addColumn<bool>("velocities");
        QTest::addColumn<int>("method");
        QTest::addColumn<int>("specificity");

        QTest::newRow("all changed") << false << "C3" << false << 121 << 1;
        QTest::newRow("program change") << true << "C4" << false << 1 << 0;
        QTest::newRow("controller, range") << false << "C4" << true << 9 << 1;
    }
    void optionsAreReadAndWrittenBack()
    {
        QFETCH(bool, openRecent);
        QFETCH(QString, middleC);
        QFETCH(bool, velocities);
        QFETCH(int, method);
        QFETCH(int, specificity);

        {
            // The dialog is destroyed at the end of this block, so the stored values are checked
            // with no dialog alive.
            PrefsDialog dialog(nullptr);
            optionCheckBox(dialog, OpenRecentRow)->setChecked(openRecent);
            optionCombo(dialog, MiddleCRow)->setCurrentText(middleC);
            optionCheckBox(dialog, VelocitiesRow)->setChecked(velocities);
            optionCombo(dialog, MethodRow)->setCurrentIndex(method);
            optionCombo(dialog, SpecificityRow)->setCurrentIndex(specificity);
            pressOk(dialog);
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
        }
        // Each fallback is the opposite of the expected value, so the check fails if the key was
        // never written instead of matching a default by chance.
        QCOMPARE(getBoolPrefValue(PrefKeys::LoadMostRecentFileAtStart, !openRecent), openRecent);
        QCOMPARE(getStringPrefValue(PrefKeys::MiddleCName, QString()), middleC);
        QCOMPARE(getBoolPrefValue(PrefKeys::KeyboardShowNoteVelocities, !velocities), velocities);
        // -1 cannot be a combo index, so a missing key cannot pass.
        QCOMPARE(getIntPrefValue(PrefKeys::DefaultMIDIOutputActivationMethod, -1), method);
        QCOMPARE(getIntPrefValue(PrefKeys::DefaultMIDIOutputActivationSpecificity, -1),
                 specificity);

        // A fresh dialog must show the stored values, closing the round trip.
        PrefsDialog reopened(nullptr);
        QCOMPARE(optionCheckBox(reopened, OpenRecentRow)->isChecked(), openRecent);
        QCOMPARE(optionCombo(reopened, MiddleCRow)->currentText(), middleC);
        QCOMPARE(optionCheckBox(reopened, VelocitiesRow)->isChecked(), velocities);
        QCOMPARE(optionCombo(reopened, MethodRow)->currentIndex(), method);
        QCOMPARE(optionCombo(reopened, SpecificityRow)->currentIndex(), specificity);
    }

    // Stored values the lists cannot show would leave a combo without a
    // choice and be written back as -1 or "": they show as what they mean.
    void storedValuesOutsideTheListsShowAsWhatTheyMean()
    {
        // "c4" differs from a list entry only in case, 500 is past the last method index 121 and
        // -3 is negative. The dialog is expected to show C3 and index 0 for both combos.
        setStringPrefValue(PrefKeys::MiddleCName, "c4");
        setIntPrefValue(PrefKeys::DefaultMIDIOutputActivationMethod, 500);
        setIntPrefValue(PrefKeys::DefaultMIDIOutputActivationSpecificity, -3);
        PrefsDialog dialog(nullptr);
        QCOMPARE(optionCombo(dialog, MiddleCRow)->currentText(), QString("C3"));
        QCOMPARE(optionCombo(dialog, MethodRow)->currentIndex(), 0);
        QCOMPARE(optionCombo(dialog, SpecificityRow)->currentIndex(), 0);
    }

    void okWithoutChangesStillWritesEverything()
    {
        // The spies exist before the dialog is built, so the counts below cover its whole life.
        QSignalSpy inputNames(MIDIPortInfo::GetInstance(), &MIDIPortInfo::inputPortAliasedTo);
        QSignalSpy outputNames(MIDIPortInfo::GetInstance(), &MIDIPortInfo::outputPortAliasedTo);
        PrefsDialog dialog(nullptr);
        const QStringList written = prefsWrittenBy([&dialog] { pressOk(dialog); });

        // Even with nothing changed, OK writes every option key and then the active tab name; the
        // comparison is order-sensitive.
        QCOMPARE(written,
                 QStringList({"LoadMostRecentFileAtStart", "MiddleCName",
                              "KeyboardShowNoteVelocities", "DefaultMIDIOutputActivationMethod",
                              "DefaultMIDIOutputActivationSpecificity",
                              "PreferencesDialogActiveTabName"}));
        // Every port is handed over, in port-name order, display name or not.
        QCOMPARE(inputNames.count(), 3);
        // Argument 0 is the port name and argument 1 the display name. In port-name order (Keys
        // In, Pads In, Thru In), signal 1 is for Pads In, whose display name is Stage.
        QCOMPARE(inputNames.at(0).at(0).toString(), QString("Keys In"));
        QCOMPARE(inputNames.at(1).at(1).toString(), QString("Stage"));
        QCOMPARE(outputNames.count(), 3);
        QCOMPARE(outputNames.at(0).at(0).toString(), QString("Synth A"));
    }

    void portUseAndDisplayNamesReachThePortDirectoryOnOk()
    {
        MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
        PrefsDialog dialog(nullptr);
        // click goes through the box's own signals, as a user's click would. Rows are Thru In,
        // Keys In, Pads In.
        useBox(inputTable(dialog), 1)->click(); // Keys In: not to use
        useBox(inputTable(dialog), 0)->click(); // Thru In: to use
        // Output row 1 is Synth A.
        outputTable(dialog)->topLevelItem(1)->setText(2, "Main Synth");
        // A display name equal to the port name is expected to leave the port with no alias after
        // OK.
        inputTable(dialog)->topLevelItem(2)->setText(2, "Pads In"); // back to no display name

        // Nothing before OK.
        QVERIFY(ports->shouldInputPortBeUsed("Keys In"));
        QVERIFY(!ports->doesOutputPortHaveAnAlias("Synth A"));

        pressOk(dialog);
        QVERIFY(!ports->shouldInputPortBeUsed("Keys In"));
        QVERIFY(ports->shouldInputPortBeUsed("Thru In"));
        QCOMPARE(ports->getOutputPortAlias("Synth A"), QString("Main Synth"));
        QVERIFY(!ports->doesInputPortHaveAnAlias("Pads In"));
        // An untouched row keeps its display name.
        QCOMPARE(ports->getOutputPortAlias("Synth B"), QString("Stage"));
    }

    void cancellingKeepsTheTabAndWritesNothingElse_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Cancel button") << "cancel";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window closed") << "close";
    }
    // However the dialog is closed, only the active tab name is written. The option and port-use
    // edits are dropped, while the tab is remembered by name, so a reopened dialog starts on
    // Options.
    void cancellingKeepsTheTabAndWritesNothingElse()
    {
        QFETCH(QString, how);
        {
            PrefsDialog dialog(nullptr);
            dialog.show();
            QVERIFY(QTest::qWaitForWindowExposed(&dialog));
            // Index 3 is the Options tab.
            dialog.findChild<QTabWidget*>()->setCurrentIndex(3);
            optionCheckBox(dialog, OpenRecentRow)->setChecked(false);
            useBox(inputTable(dialog), 1)->click();
            const QStringList written = prefsWrittenBy([&] {
                if (how == "cancel") {
                    dialog.findChild<QDialogButtonBox*>()
                        ->button(QDialogButtonBox::Cancel)
                        ->click();
                } else if (how == "escape") {
                    QTest::keyClick(&dialog, Qt::Key_Escape);
                } else {
                    dialog.close();
                }
            });
            QCOMPARE(written, QStringList{"PreferencesDialogActiveTabName"});
            QCOMPARE(dialog.result(), int(QDialog::Rejected));
        }
        // The block has ended and the dialog is gone, so the stored key and the port directory
        // must still hold what init left.
        QVERIFY(!hasPrefValueFor(PrefKeys::LoadMostRecentFileAtStart));
        QVERIFY(MIDIPortInfo::GetInstance()->shouldInputPortBeUsed("Keys In"));

        PrefsDialog reopened(nullptr);
        QCOMPARE(reopened.findChild<QTabWidget*>()->tabText(
                     reopened.findChild<QTabWidget*>()->currentIndex()),
                 QString("Options"));
    }

    void aStoredTabThatNamesNoTabLeavesTheFirst()
    {
        // "options" differs from the tab title only in case, and it still selects no tab, so index
        // 0 stays.
        setStringPrefValue(PrefKeys::PreferencesDialogActiveTabName, "options");
        PrefsDialog dialog(nullptr);
        QCOMPARE(dialog.findChild<QTabWidget*>()->currentIndex(), 0);
    }

    // Untick lists hold port names (column 0); name lists hold one display name per row. An empty
    // boxTitle means OK is accepted with no box.
    void okChecksPortUseThenDisplayNames_data()
    {
        QTest::addColumn<QStringList>("untickInputs");
        QTest::addColumn<QStringList>("untickOutputs");
        QTest::addColumn<QStringList>("inputNames"); // display names, in row order
        QTest::addColumn<QStringList>("outputNames");
        QTest::addColumn<QString>("boxTitle"); // empty: accepted

        const QStringList ins{"Thru In", "Keys In", "Stage"};
        const QStringList outs{"Thru Out", "Synth A", "Stage"};
        const QString usage = "Insufficient Port Usage";
        const QString names = "Port Display Name Error";

        QTest::newRow("as it is") << QStringList() << QStringList() << ins << outs << QString();
        // Thru In starts unticked, so unticking Keys In and Pads In leaves no input in use.
        QTest::newRow("every input unticked")
            << QStringList{"Keys In", "Pads In"} << QStringList() << ins << outs << usage;
        QTest::newRow("every output unticked")
            << QStringList() << QStringList{"Synth A", "Synth B"} << ins << outs << usage;
        // Both rules are broken here, but only the usage box is expected, so port use is checked
        // first.
        QTest::newRow("all unticked and equal names: only the use box")
            << QStringList{"Keys In", "Pads In"} << QStringList() << QStringList{"A", "A", "A"}
            << outs << usage;
        QTest::newRow("two inputs with one display name")
            << QStringList() << QStringList() << QStringList{"Thru In", "Keys", "Keys"} << outs
            << names;
        QTest::newRow("a display name equal to another port's name")
            << QStringList() << QStringList() << QStringList{"Thru In", "Keys In", "Keys In"}
            << outs << names;
        QTest::newRow("an emptied display name") << QStringList() << QStringList() << ins
                                                 << QStringList{"Thru Out", "", "Stage"} << names;
        // The same display name on an input and an output is accepted.
        QTest::newRow("an input and an output share one")
            << QStringList() << QStringList() << QStringList{"Thru", "Main", "Stage"}
            << QStringList{"Thru Out", "Main", "Stage 2"} << QString();
        // Names that differ only in case count as different, and a name of blanks is accepted,
        // while an empty one is rejected.
        QTest::newRow("names differing in case")
            << QStringList() << QStringList() << QStringList{"Thru In", "keys", "Keys"} << outs
            << QString();
        QTest::newRow("a name of blanks")
            << QStringList() << QStringList() << QStringList{"Thru In", " ", "Stage"} << outs
            << QString();
    }
    void okChecksPortUseThenDisplayNames()
    {
        QFETCH(QStringList, untickInputs);
        QFETCH(QStringList, untickOutputs);
        QFETCH(QStringList, inputNames);
        QFETCH(QStringList, outputNames);
        QFETCH(QString, boxTitle);

        MessageBoxCatcher boxes;
        PrefsDialog dialog(nullptr);
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        for (QTreeWidget* table : {inputTable(dialog), outputTable(dialog)}) {
            const bool inputs = table == inputTable(dialog);
            const QStringList& untick = inputs ? untickInputs : untickOutputs;
            const QStringList& names = inputs ? inputNames : outputNames;
            for (int row = 0; row < table->topLevelItemCount(); ++row) {
                QCheckBox* box = useBox(table, row);
                // A box stays ticked only if it was ticked and its port is not listed, so this
                // never ticks the Thru rows.
                box->setChecked(box->isChecked() &&
                                !untick.contains(table->topLevelItem(row)->text(0)));
                table->topLevelItem(row)->setText(2, names.at(row));
            }
        }
        const QStringList written = prefsWrittenBy([&dialog] { pressOk(dialog); });

        // An accepted OK shows no box.
        if (boxTitle.isEmpty()) {
            QVERIFY(boxes.boxes.isEmpty());
            QCOMPARE(dialog.result(), int(QDialog::Accepted));
            return;
        }
        // Exactly one box, even when both rules are broken.
        QCOMPARE(boxes.boxes.size(), 1);
        const MessageBoxCatcher::Box& box = boxes.boxes.first();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, boxTitle);
        QCOMPARE(box.text,
                 boxTitle == "Insufficient Port Usage"
                     ? QString("At least one MIDI input and output port must be selected for use.")
                     : QString("MIDI input and output port display names must be unique cannot "
                               "be empty."));
        QCOMPARE(box.parent, &dialog);
        // The dialog stays open, every edit in place, nothing written.
        QVERIFY(dialog.isVisible());
        // A refused OK writes no preference key, keeps the edited names in the table and leaves
        // port use as it was.
        QVERIFY(written.isEmpty());
        QCOMPARE(inputTable(dialog)->topLevelItem(1)->text(2), inputNames.at(1));
        QVERIFY(MIDIPortInfo::GetInstance()->shouldInputPortBeUsed("Keys In"));
    }

    // Colors 0 to 4 sit in rows 0 to 4 of column 0, and 5 to 9 in column 3, each with its name
    // edit one column to the right. For example, i = 7 gives row 2, swatch at column 3 and name at
    // column 4.
    void colorLabelsSitInTwoGroupsOfFive()
    {
        PrefsDialog dialog(nullptr);
        auto* grid = dialog.findChild<QGridLayout*>();
        ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
        // The loop bounds below assume exactly ten registered colors.
        QCOMPARE(registry->getNumRegisteredColors(), 10);
        const QList<ColorSwatchFrame*> swatches = dialog.findChildren<ColorSwatchFrame*>();
        QCOMPARE(swatches.size(), 10);
        for (int i = 0; i < 10; ++i) {
            const int row = i % 5;
            const int col = i < 5 ? 0 : 3;
            auto* swatch =
                qobject_cast<ColorSwatchFrame*>(grid->itemAtPosition(row, col)->widget());
            auto* name = qobject_cast<QLineEdit*>(grid->itemAtPosition(row, col + 1)->widget());
            QVERIFY(swatch && name);
            QCOMPARE(swatch->getColor(), registry->getColorOfChoiceAtIndex(i));
            QCOMPARE(swatch->size(), QSize(50, 50));
            QVERIFY(swatch->whatsThis().startsWith("<b>Color Swatch.</b>"));
            QCOMPARE(name->text(), registry->getNameOfColorChoiceAtIndex(i));
        }
        // Column 2 sits between the two groups; columns 1 and 4 hold the name edits.
        QCOMPARE(grid->columnMinimumWidth(2), 50);
        QCOMPARE(grid->columnMinimumWidth(1), 100);
        QCOMPARE(grid->columnMinimumWidth(4), 100);
        QCOMPARE(grid->columnStretch(1), 1);
    }

    void setToDefaultsTakesEffectOnlyOnOk_data()
    {
        QTest::addColumn<bool>("ok");
        QTest::newRow("cancel") << false;
        QTest::newRow("ok") << true;
    }
    // The registry is changed before the dialog opens, so the dialog starts from these values. Set
    // To Defaults changes only the dialog's copies: cancelling keeps them, OK writes the defaults.
    void setToDefaultsTakesEffectOnlyOnOk()
    {
        QFETCH(bool, ok);
        ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
        registry->getColorChoiceAtIndex(0)->setColor(QColor(1, 2, 3));
        registry->getColorChoiceAtIndex(0)->setName("Lead");
        registry->getColorChoiceAtIndex(9)->setName("Drums");

        PrefsDialog dialog(nullptr);
        // The first QPushButton found is expected to be Set To Defaults, which the text check
        // confirms.
        auto* button = dialog.findChild<QPushButton*>();
        QCOMPARE(button->text(), QString("Set To Defaults"));
        QCOMPARE(button->whatsThis(), QString("<b>Set To Default Color Labels Button.</b>  "
                                              "Click to set colors/names to the defaults."));
        // Without default, auto-default or focus, pressing Enter in the dialog cannot trigger it.
        QVERIFY(!button->isDefault() && !button->autoDefault());
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
        button->click();

        if (ok) {
            pressOk(dialog);
        } else {
            // Rejects directly instead of through the Cancel button.
            dialog.reject();
        }
        const QList<ColorChoice> defaults = ColorChoiceRegistry::getDefaultColorChoices();
        QCOMPARE(registry->getColorOfChoiceAtIndex(0),
                 ok ? defaults.at(0).getColor() : QColor(1, 2, 3));
        QCOMPARE(registry->getNameOfColorChoiceAtIndex(0), ok ? defaults.at(0).getName() : "Lead");
        QCOMPARE(registry->getNameOfColorChoiceAtIndex(9), ok ? defaults.at(9).getName() : "Drums");
        // init does not reset the color registry, so the defaults are put back here for later
        // tests.
        for (int i = 0; i < 10; ++i) {
            registry->getColorChoiceAtIndex(i)->setColor(defaults.at(i).getColor());
            registry->getColorChoiceAtIndex(i)->setName(defaults.at(i).getName());
        }
    }
};

// Builds the application and runs the private slots in declaration order.
QTEST_MAIN(TestPrefsDialog)
#include "tst_prefs_dialog.moc"
