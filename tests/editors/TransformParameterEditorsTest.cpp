/*
 * Tests the per-kind parameter editors built by createEditorForTransform, on their own without the
 * dialog. rows checks which widget class each kind gets, its one-row layout, the values it loads,
 * and that opening writes nothing. writesAndFollows drives combos and ValueEntryLineEdit entries
 * through a small gesture language, then compares byte1, byte2, int1 and int2 and the controls'
 * shown state, including changes made on the model after the editor opened. Further tests cover
 * stored values with no matching item, note names following the middle-C preference, the
 * transposer's initial focus, and an entry finishing its edit after its transform is gone.
 */
#include "EditorTestKit.h"

#include "midi/AppPrefs.h"
#include "model/MIDIDataTransform.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

std::unique_ptr<MIDIDataTransform> makeTransform(const QString& kind)
{
    // Made by kind through the registry with no patch. The modified flag is cleared so a test can
    // tell whether a gesture wrote anything.
    std::unique_ptr<MIDIDataTransform> mdt(createMIDIDataTransformOfType(kind, nullptr));
    mdt->setModified(false);
    return mdt;
}

QString parameters(MIDIDataTransform* t)
{
    // Always lists all four values in the same order, for example "byte1=5 byte2=6 int1=0 int2=0"
    // after picking 5 and 6 in the CC Copy combos.
    return QString("byte1=%1 byte2=%2 int1=%3 int2=%4")
        .arg(t->getByte1())
        .arg(t->getByte2())
        .arg(t->getInt1())
        .arg(t->getInt2());
}

// The editor's controls as they show now, in row order: "combo=I" (current
// index) and "entry=TEXT".
QString shown(QWidget* editor)
{
    QStringList parts;
    QLayout* layout = editor->layout();
    // Only direct layout items that are combos or entries count; labels and spacers are skipped.
    // An unset combo shows -1, so Velocity Filter with byte2=2 gives "combo=-1 entry=21".
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* w = layout->itemAt(i)->widget();
        if (auto* combo = qobject_cast<QComboBox*>(w))
            parts << QString("combo=%1").arg(combo->currentIndex());
        else if (auto* entry = qobject_cast<ValueEntryLineEdit*>(w))
            parts << "entry=" + entry->text();
    }
    return parts.join(' ');
}

// The editor of a transform, shown in a window of its own.
struct ShownEditor
{
    explicit ShownEditor(MIDIDataTransform* mdt)
    {
        // The editor is a child of window, so it is destroyed along with this struct.
        editor = createEditorForTransform(mdt, &window);
        window.show();
        window.activateWindow(); // the entries take the keyboard focus
        // Tests verify this before typing, because key gestures need an active window.
        exposed = QTest::qWaitForWindowActive(&window);
    }
    QWidget window;
    QWidget* editor = nullptr;
    bool exposed = false;
};

} // namespace

class TransformParameterEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Preferences are cleared and the built-in transform and initializer kinds registered
        // once, before any test creates a transform.
        removeAllPrefValues();
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    void rows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("row");
        // In this table, the rows framed by ~ at both ends are exactly the ones expecting zero
        // margins.
        QTest::addColumn<bool>("noMargins");
        QTest::addColumn<QString>("loaded");
        QTest::newRow("Channel Aftertouch To CC")
            << "Channel Aftertouch To CC"
            << "ChannelAftertouchToCCEditorWidget"
            << "~ 'Copy Channel Aftertouch Pressure To' [combo:120] ~" << true << "combo=1";
        QTest::newRow("Pitch Change To CC")
            << "Pitch Change To CC"
            << "PitchChangeToCCEditorWidget"
            << "'Copy Pitch Change To' [combo:120]" << false << "combo=1";
        QTest::newRow("Ignore CC") << "Ignore CC"
                                   << "IgnoreCCEditorWidget"
                                   << "~ 'Ignore' [combo:120] ~" << true << "combo=7";
        QTest::newRow("CC Copy") << "CC Copy"
                                 << "CCCopyEditorWidget"
                                 << "~ 'Copy' [combo:120] 'To' [combo:120] ~" << true
                                 << "combo=1 combo=11";
        QTest::newRow("Change CC#")
            << "Change CC#"
            << "CCNumberChangerEditorWidget"
            << "~ 'Change' [combo:120] 'To' [combo:120] ~" << true << "combo=11 combo=7";
        QTest::newRow("Velocity To CC")
            << "Velocity To CC"
            << "VelocityToCCEditorWidget"
            << "~ 'Copy Note Velocity To' [combo:120] ~" << true << "combo=11";
        QTest::newRow("Velocity From CC")
            << "Velocity From CC"
            << "VelocityFromCCEditorWidget"
            << "~ 'Set Note Velocity From' [combo:120] ~" << true << "combo=1";
        QTest::newRow("Converge On Note")
            << "Converge On Note"
            << "ConvergeOnNoteEditorWidget"
            << "~ 'Converge All Notes On' [combo:128] ~" << true << "combo=60";
        QTest::newRow("Velocity Filter")
            << "Velocity Filter"
            << "VelocityFilterEditorWidget"
            << "'Ignore Notes With Velocities' [combo:2] [entry]" << false << "combo=0 entry=21";
        QTest::newRow("Velocity Variation")
            << "Velocity Variation"
            << "VelocityVariationEditorWidget"
            << "'Vary Note Velocities By' [entry] [combo:3] 'The Initial Velocities'" << false
            << "entry=10 combo=2";
        QTest::newRow("Transpose")
            << "Transpose"
            << "NoteTransposerEditorWidget"
            << "~ 'Transpose Notes By' [entry] 'Octave(s) and' [entry] 'Semitone(s)' ~" << true
            << "entry=0 entry=0";
    }

    // The row, the values loaded, and nothing written by opening.
    void rows()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editorClass);
        QFETCH(QString, row);
        QFETCH(bool, noMargins);
        QFETCH(QString, loaded);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform(kind);
        QWidget parent;
        // The editor is parented to a stack widget and disappears with it at the end of the test.
        QWidget* editor = createEditorForTransform(mdt.get(), &parent);
        QCOMPARE(editor->metaObject()->className(), editorClass);
        QCOMPARE(describeLayout(editor->layout()), row);
        QCOMPARE(editor->layout()->contentsMargins().isNull(), noMargins);
        QCOMPARE(shown(editor), loaded);
        QVERIFY(!mdt->isModified());
        for (QComboBox* combo : editor->findChildren<QComboBox*>()) {
            // Items carry no data; the current index is the value itself, so picking item 5 writes
            // 5.
            QVERIFY(!combo->itemData(0).isValid());
            if (combo->count() == 120) {
                // The 120-item controller combos run from CC0 to CC119.
                QCOMPARE(combo->itemText(0), QString("CC0"));
                QCOMPARE(combo->itemText(119), QString("CC119"));
            }
        }
    }

    // Gestures: "comboN=I" (the user picks item I of the N-th combo),
    // "entryN=TEXT" (typed, then Return), "tab:entryN=TEXT" (typed, then
    // Tab), "clear:entryN" (emptied, then the focus goes elsewhere),
    // "model:byte1=V", "model:byte2=V".
    void writesAndFollows_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QString>("parameters");
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<bool>("modified");

        QTest::newRow("cc copy") << "CC Copy" << QStringList{"combo0=5", "combo1=6"}
                                 << "byte1=5 byte2=6 int1=0 int2=0"
                                 << "combo=5 combo=6" << true;
        QTest::newRow("picking the shown item writes nothing")
            << "CC Copy" << QStringList{"combo0=1", "combo1=11"} << "byte1=1 byte2=11 int1=0 int2=0"
            << "combo=1 combo=11" << false;
        QTest::newRow("cc copy does not follow")
            << "CC Copy" << QStringList{"model:byte1=9"} << "byte1=9 byte2=11 int1=0 int2=0"
            << "combo=1 combo=11" << true;
        QTest::newRow("change cc#") << "Change CC#" << QStringList{"combo0=64", "combo1=119"}
                                    << "byte1=64 byte2=119 int1=0 int2=0"
                                    << "combo=64 combo=119" << true;
        QTest::newRow("aftertouch to cc") << "Channel Aftertouch To CC" << QStringList{"combo0=2"}
                                          << "byte1=2 byte2=0 int1=0 int2=0"
                                          << "combo=2" << true;
        QTest::newRow("pitch change to cc")
            << "Pitch Change To CC" << QStringList{"combo0=3"} << "byte1=3 byte2=0 int1=0 int2=0"
            << "combo=3" << true;
        QTest::newRow("ignore cc")
            << "Ignore CC" << QStringList{"combo0=0"} << "byte1=0 byte2=0 int1=0 int2=0"
            << "combo=0" << true;
        QTest::newRow("velocity to cc")
            << "Velocity To CC" << QStringList{"combo0=4"} << "byte1=4 byte2=0 int1=0 int2=0"
            << "combo=4" << true;
        QTest::newRow("velocity from cc keeps the remembered value")
            << "Velocity From CC" << QStringList{"combo0=2"} << "byte1=2 byte2=64 int1=0 int2=0"
            << "combo=2" << true;
        QTest::newRow("converge") << "Converge On Note" << QStringList{"combo0=72"}
                                  << "byte1=72 byte2=0 int1=0 int2=0"
                                  << "combo=72" << true;
        QTest::newRow("velocity filter 007")
            << "Velocity Filter" << QStringList{"entry0=007"} << "byte1=7 byte2=0 int1=0 int2=0"
            << "combo=0 entry=7" << true;
        QTest::newRow("velocity filter 021 shows 21")
            << "Velocity Filter" << QStringList{"entry0=021"} << "byte1=21 byte2=0 int1=0 int2=0"
            << "combo=0 entry=21" << false;
        QTest::newRow("velocity filter direction")
            << "Velocity Filter" << QStringList{"combo0=1"} << "byte1=21 byte2=1 int1=0 int2=0"
            << "combo=1 entry=21" << true;
        QTest::newRow("velocity filter follows")
            << "Velocity Filter" << QStringList{"model:byte1=50", "model:byte2=1"}
            << "byte1=50 byte2=1 int1=0 int2=0"
            << "combo=1 entry=50" << true;
        QTest::newRow("velocity filter cleared entry writes nothing")
            << "Velocity Filter" << QStringList{"clear:entry0"} << "byte1=21 byte2=0 int1=0 int2=0"
            << "combo=0 entry=" << false;
        QTest::newRow("velocity filter refuses 128")
            << "Velocity Filter" << QStringList{"entry0=128"} << "byte1=21 byte2=0 int1=0 int2=0"
            << "combo=0 entry=128" << false;
        QTest::newRow("velocity variation")
            << "Velocity Variation" << QStringList{"entry0=20", "combo0=1"}
            << "byte1=20 byte2=1 int1=0 int2=0"
            << "entry=20 combo=1" << true;
        QTest::newRow("velocity variation follows")
            << "Velocity Variation" << QStringList{"model:byte1=3", "model:byte2=0"}
            << "byte1=3 byte2=0 int1=0 int2=0"
            << "entry=3 combo=0" << true;
        QTest::newRow("transpose octaves")
            << "Transpose" << QStringList{"entry0=-1"} << "byte1=0 byte2=0 int1=0 int2=-1"
            << "entry=-1 entry=0" << true;
        QTest::newRow("transpose semitones with tab")
            << "Transpose" << QStringList{"tab:entry1=7"} << "byte1=0 byte2=0 int1=7 int2=0"
            << "entry=0 entry=7" << true;
        QTest::newRow("transpose bounds") << "Transpose" << QStringList{"entry0=-127", "entry1=127"}
                                          << "byte1=0 byte2=0 int1=127 int2=-127"
                                          << "entry=-127 entry=127" << true;
        QTest::newRow("transpose refuses the 8 of -128")
            << "Transpose" << QStringList{"entry0=-128"} << "byte1=0 byte2=0 int1=0 int2=-12"
            << "entry=-12 entry=0" << true;
    }

    void writesAndFollows()
    {
        QFETCH(QString, kind);
        QFETCH(QStringList, gestures);
        QFETCH(QString, parameters);
        QFETCH(QString, shownAfter);
        QFETCH(bool, modified);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform(kind);
        ShownEditor shownEditor(mdt.get());
        QVERIFY(shownEditor.exposed);
        QWidget* editor = shownEditor.editor;
        for (const QString& gesture : gestures) {
            // Splits at the first '=' only, so a negative value such as "entry0=-1" keeps its
            // sign.
            QString what = gesture.section('=', 0, 0);
            const QString value = gesture.section('=', 1);
            if (what.startsWith("combo")) {
                // mid(5) skips "combo", leaving the index of the combo among the editor's combos.
                chooseItem(nthChild<QComboBox>(editor, what.mid(5).toInt()), value.toInt());
            } else if (what.startsWith("entry")) {
                typeIntoEntry(nthChild<ValueEntryLineEdit>(editor, what.mid(5).toInt()), value);
            } else if (what.startsWith("tab:entry")) {
                auto* entry = nthChild<ValueEntryLineEdit>(editor, what.mid(9).toInt());
                entry->setFocus();
                entry->selectAll();
                // The entry is emptied first, so the typed value replaces the old text instead of
                // joining it.
                entry->del();
                QTest::keyClicks(entry, value);
                // Tab moves focus away, which finishes the edit without a Return.
                QTest::keyClick(entry, Qt::Key_Tab);
            } else if (what.startsWith("clear:entry")) {
                auto* entry = nthChild<ValueEntryLineEdit>(editor, what.mid(11).toInt());
                entry->setFocus();
                entry->selectAll();
                entry->del();
                // Moving focus to the first combo finishes the edit with empty text; this gesture
                // needs a kind that has a combo.
                nthChild<QComboBox>(editor)->setFocus();
            } else if (what == "model:byte1") {
                // Writes the model directly, bypassing the editor, to test whether the controls
                // follow.
                mdt->setByte1(BYTE(value.toInt()));
            } else if (what == "model:byte2") {
                mdt->setByte2(BYTE(value.toInt()));
            }
        }
        // Qualified, because the local QString named parameters hides the helper function.
        QCOMPARE(::parameters(mdt.get()), parameters);
        QCOMPARE(shown(editor), shownAfter);
        QCOMPARE(mdt->isModified(), modified);
    }

    // Values only a stored setup or pasted data can hold show no item; the
    // value stays until the user picks one.
    void valuesWithoutItem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("set");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("controller 120") << "Ignore CC"
                                        << "byte1=120"
                                        << "combo=-1";
        QTest::newRow("controller 127 copied to") << "CC Copy"
                                                  << "byte2=127"
                                                  << "combo=1 combo=-1";
        QTest::newRow("filter direction 2") << "Velocity Filter"
                                            << "byte2=2"
                                            << "combo=-1 entry=21";
        QTest::newRow("variation type 3") << "Velocity Variation"
                                          << "byte2=3"
                                          << "entry=10 combo=-1";
    }

    void valuesWithoutItem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, set);
        QFETCH(QString, shownAfter);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform(kind);
        const BYTE value = BYTE(set.section('=', 1).toInt());
        if (set.startsWith("byte1"))
            mdt->setByte1(value);
        else
            mdt->setByte2(value);
        // Cleared after the direct write, so the check below sees only what the editor does.
        mdt->setModified(false);
        const QString before = ::parameters(mdt.get());
        {
            QWidget parent;
            QCOMPARE(shown(createEditorForTransform(mdt.get(), &parent)), shownAfter);
        }
        QCOMPARE(::parameters(mdt.get()), before);
        QVERIFY(!mdt->isModified());
    }

    void noteNamesFollowMiddleC()
    {
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), "C4");
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("Converge On Note");
        QWidget parent;
        auto* combo = nthChild<QComboBox>(createEditorForTransform(mdt.get(), &parent));
        QCOMPARE(combo->currentText(), QString("C4"));
        // Changing the preference while the editor is open relabels the notes in place; the index
        // stays 60 and nothing is written.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), "C3");
        QCOMPARE(combo->currentText(), QString("C3"));
        QCOMPARE(combo->currentIndex(), 60);
        QVERIFY(!mdt->isModified());
        // Restored so tests after this one see C4 again.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), "C4");
    }

    void transposerOpensOnTheOctaves()
    {
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("Transpose");
        // The octaves value is set before the editor opens, so the selection check has a non-zero
        // value to find.
        mdt->setInt2(-2);
        ShownEditor shownEditor(mdt.get());
        auto* octaves = nthChild<ValueEntryLineEdit>(shownEditor.editor, 0);
        QCOMPARE(shownEditor.window.focusWidget(), octaves);
        // The selection can follow activation, hence QTRY_COMPARE.
        QTRY_COMPARE(octaves->selectedText(), QString("-2"));
    }

    // Regression: an entry still being edited when its transform was
    // destroyed finished its edit later (the closing dialog losing the
    // focus) and wrote into the deleted transform.
    void editFinishedAfterTransformDestroyed_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("entry");
        QTest::newRow("velocity filter") << "Velocity Filter" << 0;
        QTest::newRow("velocity variation") << "Velocity Variation" << 0;
        QTest::newRow("transpose octaves") << "Transpose" << 0;
        QTest::newRow("transpose semitones") << "Transpose" << 1;
    }

    void editFinishedAfterTransformDestroyed()
    {
        QFETCH(QString, kind);
        QFETCH(int, entry);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform(kind);
        ShownEditor shownEditor(mdt.get());
        auto* edit = nthChild<ValueEntryLineEdit>(shownEditor.editor, entry);
        edit->setFocus();
        edit->selectAll();
        // "5" is typed but not committed before the transform is destroyed.
        QTest::keyClicks(edit, "5");
        mdt.reset();
        // Return finishes the edit after the transform is gone. The test passes if nothing crashes
        // and the entry keeps its text.
        QTest::keyClick(edit, Qt::Key_Return);
        QCOMPARE(edit->text(), QString("5"));
    }
};

QTEST_MAIN(TransformParameterEditorsTest)
#include "TransformParameterEditorsTest.moc"
