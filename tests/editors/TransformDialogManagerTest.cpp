/*
 * Drives the transform editor dialogs through the singleton TransformDialogManager, using a fresh
 * patch for each test. Each test adds transforms to the patch, opens their editors with
 * editMIDIDataTransform or the patch-wide helpers, and then inspects the dialogs through the
 * manager's lookup. cleanup closes every editor, drops the patch and flushes deferred deletions,
 * so each test must end with no top-level window left. Controls are found by widget type and
 * position or by button text, so the layout and labels checked in dialogLayout are what the other
 * tests depend on. Position, activation and the activity light change only once the event loop
 * runs, so those checks use the QTRY_ macros.
 */
#include "../model/ModelTestRig.h"
#include "EditorTestKit.h"

#include "editors/MIDIDataTransformEditorDialog.h"
#include "editors/TransformDialogManager.h"
#include "editors/TransformEditors.h"
#include "midi/RoutingLock.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIPatchTarget.h"
#include "processing/TransformRegistry.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/DropShadowLabel.h"

#include <QDialogButtonBox>
#include <QDomDocument>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

#include <climits>
#include <memory>

namespace {

TransformDialogManager* manager()
{
    return TransformDialogManager::GetInstance();
}

// qobject_cast yields null when the manager's editor is not a MIDIDataTransformEditorDialog, so
// QVERIFY(dialog) in dialogLayout checks the dialog's class as well as its presence.
MIDIDataTransformEditorDialog* dialogOf(MIDIDataTransform* mdt)
{
    return qobject_cast<MIDIDataTransformEditorDialog*>(manager()->getEditorForTransform(mdt));
}

QPushButton* closeButtonOf(QWidget* dialog)
{
    // Takes the Close role button of the dialog's button box; QDialogButtonBox::button returns
    // null if the box has no Close button.
    return nthChild<QDialogButtonBox>(dialog)->button(QDialogButtonBox::Close);
}

QPushButton* bypassButtonOf(QWidget* dialog)
{
    // Matches on the visible text, so renaming the button breaks every lookup.
    // bypassButtonFollowsTheTransform checks that toggling keeps the text "Bypass". Returns null
    // when no button has that text.
    for (QPushButton* button : dialog->findChildren<QPushButton*>())
        if (button->text() == "Bypass")
            return button;
    return nullptr;
}

void flushDeletions()
{
    // Delivers only the DeferredDelete events already posted, so objects scheduled with
    // deleteLater are destroyed now. A deletion that posts another deletion needs a second call,
    // as in transformDestructionClosesItsDialog.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Holds Shift the way the user does, so keyboardModifiers() reports it.
class ShiftHeld
{
public:
    explicit ShiftHeld(QWidget* target) : target(target)
    {
        // Sends the press with ShiftModifier set, which makes QApplication::keyboardModifiers()
        // report Shift while the guard lives; shiftWhileClosingClosesAll verifies this before
        // closing.
        QTest::keyPress(target, Qt::Key_Shift, Qt::ShiftModifier);
    }
    // target is a QPointer, so it becomes null if closing all editors deleted the dialog while
    // Shift was held. The release then goes to fallback, so Shift never stays held into later
    // tests.
    ~ShiftHeld() { QTest::keyRelease(target.data() ? target.data() : &fallback, Qt::Key_Shift); }

private:
    QPointer<QWidget> target;
    // A member rather than a local, so it exists for the whole life of the guard and can always
    // take the release.
    QWidget fallback;
};

} // namespace

// QtTest runs init before and cleanup after each private slot, so every slot gets its own patch
// and must leave no editor behind.
class TransformDialogManagerTest : public QObject
{
    Q_OBJECT

private:
    // Owns the transforms made by add. cleanup resets it only after closeAllTransformEditors has
    // run.
    std::unique_ptr<MIDIPatchTarget> patch;

    // A new transform of the patch, its modified flag cleared.
    MIDIDataTransform* add(const QString& kind)
    {
        MIDIDataTransform* mdt = patch->createNewMIDIDataTransform(kind);
        // Cleared so tests can assert that opening, moving or closing an editor leaves the
        // transform unmodified, as dialogLayout and closingReleasesTheDialog do.
        mdt->setModified(false);
        return mdt;
    }

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        quietOffscreenPlatformWarnings();
    }

    void init() { patch = std::make_unique<MIDIPatchTarget>("Synth A", 0, "Patch", nullptr); }

    void cleanup()
    {
        // Editors are closed before the patch and its transforms go. The flush then destroys the
        // closed dialogs, so a window still counted as top-level means a test leaked one.
        manager()->closeAllTransformEditors();
        patch.reset();
        flushDeletions();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void dialogLayout_data()
    {
        // One kind with a parameter editor, one whose editor area is a plain QLabel, and a kind
        // name the registry does not know.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editorClass");
        QTest::newRow("Velocity Filter") << "Velocity Filter"
                                         << "VelocityFilterEditorWidget";
        QTest::newRow("nothing to edit") << "Make Monophonic"
                                         << "QLabel";
        QTest::newRow("unknown") << "Sysex"
                                 << "QLabel";
    }

    void dialogLayout()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editorClass);
        // A transform built directly with no patch; only the "Sysex" row uses it, as the unknown
        // kind.
        MIDIDataTransform stray(kind, nullptr);
        stray.setModified(false);
        MIDIDataTransform* mdt = kind == "Sysex" ? &stray : add(kind);
        editMIDIDataTransform(mdt);
        MIDIDataTransformEditorDialog* dialog = dialogOf(mdt);
        QVERIFY(dialog);
        QVERIFY(dialog->isVisible());
        // The dialog is a parentless, always-on-top window. Its minimum and maximum sizes both
        // equal sizeHint, so it cannot be resized.
        QVERIFY(!dialog->parentWidget());
        QVERIFY(dialog->windowFlags() & Qt::WindowStaysOnTopHint);
        QCOMPARE(dialog->minimumSize(), dialog->sizeHint());
        QCOMPARE(dialog->maximumSize(), dialog->sizeHint());

        const bool known = kind != "Sysex";
        // For example "Edit Velocity Filter", or "Edit (unknown transform type)" for the Sysex
        // row, whose window icon is also null.
        QCOMPARE(dialog->windowTitle(), "Edit " + (known ? kind : "(unknown transform type)"));
        QCOMPARE(dialog->windowIcon().isNull(), !known);

        auto* main = dialog->layout();
        // The header row's items in order. The itemAt indexes below rely on it: 0 is the
        // indicator, 1 the icon slot, 2 the name label and 3 a spacer.
        QCOMPARE(describeLayout(main->itemAt(0)->layout()),
                 "[ActivityIndicator] '' '" + kind + "' ~ ~ [QPushButton]");
        QLayout* header = main->itemAt(0)->layout();
        auto* light = qobject_cast<ActivityIndicator*>(header->itemAt(0)->widget());
        QCOMPARE(light->size(), QSize(12, 12));
        QCOMPARE(light->toolTip(), QString("Transform Activity Indicator"));
        QCOMPARE(light->whatsThis(),
                 QString("<b>Transform activity indicator.</b>  Blinks when this transform "
                         "operates on any MIDI data."));
        // The icon slot is 16x16 for a known kind and collapses to 0x0 for the unknown one.
        QCOMPARE(header->itemAt(1)->widget()->size(), known ? QSize(16, 16) : QSize(0, 0));
        auto* name = qobject_cast<DropShadowLabel*>(header->itemAt(2)->widget());
        QCOMPARE(name->text(), kind);
        QVERIFY(name->font().bold());
        QCOMPARE(name->toolTip(), QString("Transform Name"));
        QCOMPARE(name->whatsThis(),
                 QString("<b>Transform name label.</b>  Gives the name/type of this transform."));
        QCOMPARE(header->itemAt(3)->spacerItem()->sizeHint().width(), 10);
        QPushButton* bypass = bypassButtonOf(dialog);
        // Neither default nor autoDefault, and it takes no focus, so Return in the dialog can
        // never press Bypass; bypassButtonFollowsTheTransform checks this.
        QVERIFY(!bypass->isDefault() && !bypass->autoDefault());
        QCOMPARE(bypass->focusPolicy(), Qt::NoFocus);
        QCOMPARE(bypass->toolTip(), QString("Bypass Toggle"));
        QCOMPARE(bypass->whatsThis(), QString("<b>Bypass toggle button.</b>  Click to toggle the "
                                              "bypass state of this transform."));

        // The main column runs: header, 10-pixel gap, editor widget, 7-pixel gap, centred button
        // box.
        QCOMPARE(main->itemAt(1)->spacerItem()->sizeHint().height(), 10);
        QCOMPARE(main->itemAt(2)->widget()->metaObject()->className(), editorClass);
        if (!known)
            QCOMPARE(qobject_cast<QLabel*>(main->itemAt(2)->widget())->text(),
                     QString("(unknown transform type)"));
        QCOMPARE(main->itemAt(3)->spacerItem()->sizeHint().height(), 7);
        QVERIFY(qobject_cast<QDialogButtonBox*>(main->itemAt(4)->widget())->centerButtons());
        QCOMPARE(closeButtonOf(dialog)->toolTip(), QString("Close"));
        QCOMPARE(closeButtonOf(dialog)->whatsThis(),
                 QString("<b>Close button.</b>  Click to close this transform editor.  "
                         "<b>Shift+click</b> to close all open transform editors."));
        // Building and showing the dialog writes nothing into the transform.
        QVERIFY(!mdt->isModified());
    }

    void oneDialogPerTransformBroughtToFront()
    {
        MIDIDataTransform* first = add("CC Map");
        MIDIDataTransform* second = add("Transpose");
        editMIDIDataTransform(first);
        QDialog* firstDialog = manager()->getEditorForTransform(first);
        editMIDIDataTransform(second);
        QDialog* secondDialog = manager()->getEditorForTransform(second);
        QVERIFY(firstDialog && secondDialog && firstDialog != secondDialog);
        QVERIFY(QTest::qWaitForWindowExposed(firstDialog));
        QVERIFY(QTest::qWaitForWindowExposed(secondDialog));

        // Asking again for an open transform returns the same dialog and activates it. Activation
        // is asynchronous, hence QTRY_COMPARE.
        editMIDIDataTransform(first);
        QCOMPARE(manager()->getEditorForTransform(first), firstDialog);
        QTRY_COMPARE(QApplication::activeWindow(), firstDialog);
        editMIDIDataTransform(second);
        QTRY_COMPARE(QApplication::activeWindow(), secondDialog);
        // Two transforms give exactly two windows; no editor was opened twice.
        QCOMPARE(QApplication::topLevelWidgets().size(), 2);
    }

    // However it is closed, a dialog goes, stores its place and can be
    // opened again as a new dialog.
    void closingReleasesTheDialog_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("window close") << "close";
        QTest::newRow("close all") << "all";
    }

    void closingReleasesTheDialog()
    {
        QFETCH(QString, how);
        MIDIDataTransform* mdt = add("Velocity Filter");
        MIDIDataTransform* other = add("CC Copy");
        // other is opened first so that only the "all" row closes it, while every other row must
        // leave it open.
        editMIDIDataTransform(other);
        editMIDIDataTransform(mdt);
        // A QPointer, so the test can see the dialog become null once its deferred deletion runs.
        QPointer<QDialog> dialog = manager()->getEditorForTransform(mdt);
        dialog->move(321, 234);
        // The transform records the place when the move reaches the dialog, which may take the
        // event loop, hence QTRY_COMPARE.
        QTRY_COMPARE(mdt->getEditorPosition(), QPoint(321, 234));
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        if (how == "button")
            QTest::mouseClick(closeButtonOf(dialog), Qt::LeftButton);
        else if (how == "escape")
            QTest::keyClick(dialog, Qt::Key_Escape);
        else if (how == "close")
            dialog->close();
        else
            manager()->closeAllTransformEditors();
        // The manager drops the entry at once, but the dialog object survives hidden until the
        // deferred deletion flushed below.
        QVERIFY(!manager()->hasEditorForTransform(mdt));
        QCOMPARE(manager()->hasEditorForTransform(other), how != "all");
        QVERIFY(!dialog->isVisible());
        flushDeletions();
        QVERIFY(!dialog);
        QVERIFY(mdt->hasEditorPosition());
        QCOMPARE(mdt->getEditorPosition(), QPoint(321, 234));
        // Storing the editor position does not mark the transform modified.
        QVERIFY(!mdt->isModified());

        editMIDIDataTransform(mdt);
        // A reopened editor is a new dialog placed at the stored position.
        QCOMPARE(manager()->getEditorForTransform(mdt)->pos(), QPoint(321, 234));
    }

    // Regression: Return that finished a number entry went on to the dialog
    // and pressed its Close button, so every typed value shut the editor.
    void returnInAnEntryKeepsTheDialogOpen_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("typed");
        QTest::newRow("transpose octaves") << "Transpose" << 2;
        QTest::newRow("velocity threshold") << "Velocity Filter" << 40;
    }

    void returnInAnEntryKeepsTheDialogOpen()
    {
        QFETCH(QString, kind);
        QFETCH(int, typed);
        MIDIDataTransform* mdt = add(kind);
        editMIDIDataTransform(mdt);
        QDialog* dialog = manager()->getEditorForTransform(mdt);
        dialog->activateWindow();
        // The dialog must be the active window for the key events from typeIntoEntry to reach the
        // entry.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        auto* entry = nthChild<ValueEntryLineEdit>(dialog);
        entry->setFocus();
        typeIntoEntry(entry, QString::number(typed));
        // The first Transpose entry holds octaves, written to int2; the Velocity Filter entry
        // writes byte1.
        QCOMPARE(kind == "Transpose" ? mdt->getInt2() : int(mdt->getByte1()), typed);
        QVERIFY(manager()->hasEditorForTransform(mdt));
        QVERIFY(dialog->isVisible());
        // Escape still closes it.
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!manager()->hasEditorForTransform(mdt));
    }

    void shiftWhileClosingClosesAll_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Close button") << "button";
        QTest::newRow("window close") << "close";
    }

    void shiftWhileClosingClosesAll()
    {
        QFETCH(QString, how);
        QList<MIDIDataTransform*> transforms = {add("CC Map"), add("Ignore CC"),
                                                add("Note Filter")};
        for (MIDIDataTransform* mdt : transforms)
            editMIDIDataTransform(mdt);
        // The middle of the three dialogs is closed, so the test shows that both the earlier and
        // the later editors close with it.
        QDialog* dialog = manager()->getEditorForTransform(transforms.at(1));
        {
            // Shift is released when this scope ends, after the close, by which time the dialog
            // may already be gone.
            ShiftHeld shift(dialog);
            QVERIFY(QApplication::keyboardModifiers() & Qt::ShiftModifier);
            if (how == "button")
                closeButtonOf(dialog)->click();
            else
                dialog->close();
        }
        for (MIDIDataTransform* mdt : transforms)
            QVERIFY(!manager()->hasEditorForTransform(mdt));
        flushDeletions();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // A removed and deleted transform takes its dialog along; nothing is
    // written into it and the other editors go on working.
    void transformDestructionClosesItsDialog()
    {
        MIDIDataTransform* doomed = add("Velocity Variation");
        MIDIDataTransform* kept = add("Velocity Filter");
        editMIDIDataTransform(doomed);
        editMIDIDataTransform(kept);
        QPointer<QDialog> dialog = manager()->getEditorForTransform(doomed);
        // The transform is removed from the patch and scheduled for deletion; nothing is destroyed
        // until deferred deletions run.
        patch->removeMIDIDataTransform(doomed, true);
        QVERIFY(manager()->hasEditorForTransform(doomed)); // deleted later
        // The first flush runs the transform's deletion, which removes the manager's entry. The
        // dialog's own deletion is posted by then and needs the second flush.
        flushDeletions();
        QVERIFY(!manager()->hasEditorForTransform(doomed));
        flushDeletions();
        QVERIFY(!dialog);

        QVERIFY(manager()->hasEditorForTransform(kept));
        // The surviving editor still drives its own transform.
        bypassButtonOf(manager()->getEditorForTransform(kept))->click();
        QVERIFY(kept->isBypassed());
        // A new transform of the deleted one's kind gets a fresh editor.
        MIDIDataTransform* added = add("Velocity Variation");
        editMIDIDataTransform(added);
        QVERIFY(manager()->hasEditorForTransform(added));
    }

    void editingAllOrTheRest_data()
    {
        QTest::addColumn<int>("from"); // -1: all
        QTest::addColumn<QList<bool>>("open");
        // Each list says which of the three transforms has an editor afterwards. Row 3 passes a
        // transform of another patch, which opens none of this patch's.
        QTest::newRow("all") << -1 << QList<bool>{true, true, true};
        QTest::newRow("from the second") << 1 << QList<bool>{false, true, true};
        QTest::newRow("from the last") << 2 << QList<bool>{false, false, true};
        QTest::newRow("not in the patch") << 3 << QList<bool>{false, false, false};
    }

    void editingAllOrTheRest()
    {
        QFETCH(int, from);
        QFETCH(QList<bool>, open);
        QList<MIDIDataTransform*> transforms = {add("Transpose"), add("Inspector"),
                                                add("Change CC#")};
        MIDIPatchTarget otherPatch("Synth B", 1, "Other", nullptr);
        MIDIDataTransform* foreign = otherPatch.createNewMIDIDataTransform("Transpose");
        if (from < 0)
            editAllMIDIDataTransforms(patch.get());
        else
            editMIDIThisAndRemainingDataTransforms(patch.get(),
                                                   from < 3 ? transforms.at(from) : foreign);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(manager()->hasEditorForTransform(transforms.at(i)), open.at(i));

        // Already open ones are raised, not doubled.
        const int windows = QApplication::topLevelWidgets().size();
        editAllMIDIDataTransforms(patch.get());
        // Editing all opens only the transforms still closed. For example, "from the second"
        // leaves one closed, so the window count rises by one.
        QCOMPARE(QApplication::topLevelWidgets().size(), windows + open.count(false));
        manager()->closeAllTransformEditors();
        // Whatever the row, no editor of the foreign transform remains after closing all.
        QVERIFY(!manager()->hasEditorForTransform(foreign));
    }

    void bypassButtonFollowsTheTransform()
    {
        MIDIDataTransform* mdt = add("CC Copy");
        editMIDIDataTransform(mdt);
        QDialog* dialog = manager()->getEditorForTransform(mdt);
        QPushButton* bypass = bypassButtonOf(dialog);
        const QColor muted = getMuteButtonMutedPalette().color(QPalette::Button);
        // The muted colour is the one the Bypass button takes while the transform is bypassed.
        QCOMPARE(muted, QColor(203, 138, 50));
        // While not bypassed, the button uses the dialog's own button colour.
        QCOMPARE(bypass->palette().color(QPalette::Button),
                 dialog->palette().color(QPalette::Button));

        bypass->click();
        QVERIFY(mdt->isBypassed());
        QCOMPARE(bypass->palette().color(QPalette::Button), muted);
        // Clearing bypass through the patch, with no editor involved, still repaints the button.
        patch->setBypassStateForTransforms(false, nullptr); // from the strip
        QCOMPARE(bypass->palette().color(QPalette::Button),
                 dialog->palette().color(QPalette::Button));
        mdt->toggleBypass();
        QCOMPARE(bypass->palette().color(QPalette::Button), muted);
        QCOMPARE(bypass->text(), QString("Bypass"));

        // Return is never taken by the Bypass button.
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        // The dialog must be exposed so the key is delivered. Return leaves the bypass state
        // unchanged and the button unfocused.
        QTest::keyClick(dialog, Qt::Key_Return);
        QVERIFY(mdt->isBypassed());
        QVERIFY(!bypass->hasFocus());
    }

    // Passes count what the transform handled: the light blinks when the
    // notice reaches the event loop, not inside the pass.
    void lightBlinksOnHandledMessages()
    {
        MIDIDataTransform* mdt = add("Ignore CC");
        editMIDIDataTransform(mdt);
        auto* light = nthChild<ActivityIndicator>(manager()->getEditorForTransform(mdt));
        // Ignore CC loads controller 7 (its editor opens at combo=7), so this message on
        // controller 7 is one it removes.
        midiMessage_t controller{0xB0, 7, 100};
        midiMessageList_t list{&controller};
        {
            // The pass runs under the routing lock, held only for the scope of the call.
            RoutingLock::Locker locker;
            mdt->transformWhatYouCan(&list);
        }
        // The handled message was taken out of the list.
        QVERIFY(list.empty());
        // The pass only queues the notice, so the light is still dark right after it. It lights
        // once the event loop delivers the notice and then goes dark again.
        QVERIFY(!light->isLit());
        QTRY_VERIFY(light->isLit());
        QTRY_VERIFY(!light->isLit());
    }

    void unreachablePlaceIsNotUsed_data()
    {
        QTest::addColumn<QPoint>("place");
        // Regression: a place remembered on a desk with more screens opened
        // the dialog where no screen shows it, out of the user's reach.
        QTest::newRow("another desk's screen") << QPoint(-4000, 3000);
        // Regression: a hand-edited place at the integer limits overflowed
        // the check's rectangle.
        QTest::newRow("largest ints") << QPoint(INT_MAX, INT_MAX);
        QTest::newRow("smallest ints") << QPoint(INT_MIN, INT_MIN);
    }

    void unreachablePlaceIsNotUsed()
    {
        QFETCH(QPoint, place);
        MIDIDataTransform* mdt = add("CC Copy");
        // The stored place is set before the editor opens, so the dialog's initial placement must
        // reject it.
        mdt->setEditorPosition(place);
        editMIDIDataTransform(mdt);
        QDialog* dialog = manager()->getEditorForTransform(mdt);
        const QRect screen = dialog->screen()->availableGeometry();
        // The dialog's rectangle must overlap its screen's available area. At INT_MAX or INT_MIN
        // that means the stored place was not used as is.
        QVERIFY(screen.intersects(QRect(dialog->pos(), dialog->size())));
    }

    void positionSurvivesTheSetupFile()
    {
        MIDIDataTransform* mdt = add("Transpose");
        editMIDIDataTransform(mdt);
        QDialog* dialog = manager()->getEditorForTransform(mdt);
        dialog->move(140, 90);
        QTRY_COMPARE(mdt->getEditorPosition(), QPoint(140, 90));
        // Closing first ensures the position being serialized is the one stored by the move.
        dialog->close();

        QDomDocument doc;
        // Round-trips through a DOM element into a transform with no patch; the stored position
        // must survive it.
        const QDomElement element = mdt->toDomElement(doc);
        std::unique_ptr<MIDIDataTransform> reread(
            createMIDIDataTransformOfType("Transpose", nullptr));
        reread->initFromDomElement(element);
        QVERIFY(reread->hasEditorPosition());
        editMIDIDataTransform(reread.get());
        QCOMPARE(manager()->getEditorForTransform(reread.get())->pos(), QPoint(140, 90));
        manager()->closeAllTransformEditors();
    }
};

QTEST_MAIN(TransformDialogManagerTest)
#include "TransformDialogManagerTest.moc"
