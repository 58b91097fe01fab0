/*
 * Tests the note filter's keyboard editor against a real NoteFilter. Each test starts from a fresh
 * filter with notes 10 and 20 filtered out and unmodified, plus its editor in a shown window. The
 * tests then check that clicks, drags, context menu entries and received notes keep the filter and
 * the keys in step. Helpers turn a note into a point on its key, and read back filtered notes,
 * keys marked disabled and the order of toggles. The window is destroyed before the filter, so the
 * editor never outlives the transform it shows.
 */
#include "EditorTestKit.h"

#include "editors/NoteFilterEditorWidget.h"
#include "midi/AppPrefs.h"
#include "midi/RoutingLock.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "widgets/KeyWidget.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QSignalSpy>

#include <memory>

namespace {

// A point on the key of a note that no other key covers.
QPoint pointOn(NoteFilterEditorWidget* editor, int note)
{
    // Natural keys partly lie under accidentals, so their point is taken low, at height 70 of the
    // 80-pixel editor, instead of at the centre.
    const QRect key = editor->getKeyWidgetForNote(note)->geometry();
    return _isAccidental(note) ? key.center() : QPoint(key.center().x(), 70);
}

// The right edge of the keyboard, where there is no key.
QPoint noKeyPoint(NoteFilterEditorWidget* editor)
{
    return QPoint(editor->width() - 1, 40);
}

void sendMouse(QWidget* target, QEvent::Type type, const QPoint& pos, Qt::MouseButton button,
               Qt::MouseButtons buttons)
{
    // The global position is mapped from the same target, so local and global coordinates agree as
    // they would for a real mouse.
    QMouseEvent event(type, pos, target->mapToGlobal(pos), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

QList<int> filteredNotes(NoteFilter* filter)
{
    QList<int> notes;
    // Scans every MIDI note, 0 through 127.
    for (int note = 0; note < 128; ++note)
        if (filter->isNoteBeingFilteredOut(BYTE(note)))
            notes << note;
    return notes;
}

QList<int> disabledKeys(NoteFilterEditorWidget* editor)
{
    QList<int> notes;
    // The test reads a key's state from its tooltip, which ends in " (disabled)" for filtered
    // notes.
    for (int note = 0; note < 128; ++note)
        if (editor->getKeyWidgetForNote(note)->toolTip().endsWith(" (disabled)"))
            notes << note;
    return notes;
}

QList<int> range(int from, int to)
{
    QList<int> notes;
    // Both ends are included, so range(0, 59) holds 60 notes.
    for (int note = from; note <= to; ++note)
        notes << note;
    return notes;
}

// The notes whose state changed, in order.
QList<int> toggled(const QSignalSpy& spy)
{
    QList<int> notes;
    // Each emission carries the toggled note as its first argument.
    for (const QList<QVariant>& args : spy)
        notes << args.at(0).toInt();
    return notes;
}

} // namespace

class NoteFilterEditorTest : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<NoteFilter> filter;
    std::unique_ptr<QWidget> window;
    // Owned by window, so it is gone once cleanup resets the window.
    NoteFilterEditorWidget* editor = nullptr;

private slots:
    void initTestCase()
    {
        quietOffscreenPlatformWarnings();
        // Stored preferences are cleared so the middle C name starts unset in every run.
        removeAllPrefValues();
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    void init()
    {
        filter = std::make_unique<NoteFilter>(nullptr);
        filter->filterOutNote(10);
        filter->filterOutNote(20);
        // Clearing the flag lets tests tell setup from user edits.
        filter->setModified(false);
        window = std::make_unique<QWidget>();
        editor = qobject_cast<NoteFilterEditorWidget*>(
            createEditorForTransform(filter.get(), window.get()));
        QVERIFY(editor);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }

    void cleanup()
    {
        window.reset();
        filter.reset();
    }

    void opensShowingTheFilter()
    {
        QCOMPARE(editor->size(), QSize(1126, 80));
        QCOMPARE(disabledKeys(editor), QList<int>({10, 20}));
        // Filtered notes are drawn with the Mid background; tests use this role as the disabled
        // look.
        QCOMPARE(editor->getKeyWidgetForNote(10)->backgroundRole(), QPalette::Mid);
        QVERIFY(!filter->isModified());
    }

    // A click toggles the note; the key is not drawn pressed by the mouse.
    void clicksToggleNotes()
    {
        // The press alone toggles note 60; the following release must not toggle it back.
        QTest::mousePress(editor, Qt::LeftButton, {}, pointOn(editor, 60));
        QCOMPARE(filteredNotes(filter.get()), QList<int>({10, 20, 60}));
        QCOMPARE(disabledKeys(editor), QList<int>({10, 20, 60}));
        QCOMPARE(editor->getKeyWidgetForNote(60)->backgroundRole(), QPalette::Mid);
        QTest::mouseRelease(editor, Qt::LeftButton, {}, pointOn(editor, 60));
        QCOMPARE(filteredNotes(filter.get()), QList<int>({10, 20, 60}));
        QTest::mouseClick(editor, Qt::LeftButton, {}, pointOn(editor, 60));
        QTest::mouseClick(editor, Qt::LeftButton, {}, pointOn(editor, 10));
        QCOMPARE(disabledKeys(editor), QList<int>({20}));
        QCOMPARE(filteredNotes(filter.get()), QList<int>({20}));
        QVERIFY(filter->isModified());
        // Another button toggles nothing by itself.
        QTest::mouseClick(editor, Qt::MiddleButton, {}, pointOn(editor, 61));
        QCOMPARE(filteredNotes(filter.get()), QList<int>({20}));
    }

    // "press:N" with the left button, "press-other:N" with the middle
    // button, "move:N" or "move:none" with that button held; the notes
    // toggled, in order.
    void dragsToggleEveryKeyCrossed_data()
    {
        QTest::addColumn<QStringList>("gestures");
        QTest::addColumn<QList<int>>("order");
        // A move that skips keys still toggles every key between, so 61 to 63 come after 60.
        QTest::newRow("jump up") << QStringList{"press:60", "move:64"}
                                 << QList<int>{60, 61, 62, 63, 64};
        // Jumping down, the skipped keys 61 to 63 are toggled in ascending order, and the target
        // 64 to 60 comes last.
        QTest::newRow("jump down")
            << QStringList{"press:64", "move:60"} << QList<int>{64, 61, 62, 63, 60};
        QTest::newRow("there and back")
            << QStringList{"press:60", "move:61", "move:60"} << QList<int>{60, 61, 60};
        QTest::newRow("within a key") << QStringList{"press:60", "move:60"} << QList<int>{60};
        QTest::newRow("off the keys") << QStringList{"press:60", "move:none"} << QList<int>{60};
        // A middle-button press toggles nothing, but a move with it held toggles the key reached,
        // here 62 only.
        QTest::newRow("other button") << QStringList{"press-other:60", "move:62"} << QList<int>{62};
    }

    void dragsToggleEveryKeyCrossed()
    {
        QFETCH(QStringList, gestures);
        QFETCH(QList<int>, order);
        QSignalSpy changes(filter.get(), &MIDIDataTransform::mapValueChangedTo);
        Qt::MouseButton button = Qt::LeftButton;
        QPoint last;
        for (const QString& gesture : gestures) {
            const QString target = gesture.section(':', 1);
            const QPoint pos =
                target == "none" ? noKeyPoint(editor) : pointOn(editor, target.toInt());
            if (gesture.startsWith("press")) {
                // The button is kept so later moves report it held and the final release names it.
                button = gesture.startsWith("press-other") ? Qt::MiddleButton : Qt::LeftButton;
                sendMouse(editor, QEvent::MouseButtonPress, pos, button, button);
            } else {
                sendMouse(editor, QEvent::MouseMove, pos, Qt::NoButton, button);
            }
            last = pos;
        }
        // Releases at the last position with no button left held, ending the drag.
        sendMouse(editor, QEvent::MouseButtonRelease, last, button, Qt::NoButton);
        QCOMPARE(toggled(changes), order);
    }

    // Right-click on a key or beside the keys; `choice` is the entry taken.
    void contextMenu_data()
    {
        QTest::addColumn<QString>("where");
        QTest::addColumn<QString>("middleC");
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<QList<int>>("filtered");
        const QStringList onC = {"Enable All Notes", "Disable All Notes", "-",
                                 "Disable Notes Below C4", "Disable Notes Above C4"};
        // Disabling below note 60 filters 0 to 59, which already include 10 and 20; note 60 itself
        // stays enabled.
        QTest::newRow("below C4") << "60"
                                  << "C4" << onC << "Disable Notes Below C4" << range(0, 59);
        // Disabling above keeps the existing 10 and 20 and adds 61 to 127.
        QTest::newRow("above C4") << "60"
                                  << "C4" << onC << "Disable Notes Above C4"
                                  << (QList<int>{10, 20} + range(61, 127));
        // Entry labels follow the middle C name preference, so note 60 reads C3 here while the
        // result is the same.
        QTest::newRow("named C3") << "60"
                                  << "C3"
                                  << QStringList{"Enable All Notes", "Disable All Notes", "-",
                                                 "Disable Notes Below C3", "Disable Notes Above C3"}
                                  << "Disable Notes Below C3" << range(0, 59);
        // Nothing lies below note 0, so only 10 and 20 stay filtered.
        QTest::newRow("below the lowest")
            << "0"
            << "C4"
            << QStringList{"Enable All Notes", "Disable All Notes", "-", "Disable Notes Below C-1",
                           "Disable Notes Above C-1"}
            << "Disable Notes Below C-1" << QList<int>{10, 20};
        QTest::newRow("above the highest")
            << "127"
            << "C4"
            << QStringList{"Enable All Notes", "Disable All Notes", "-", "Disable Notes Below G9",
                           "Disable Notes Above G9"}
            << "Disable Notes Above G9" << QList<int>{10, 20};
        // Beside the keys the menu offers only the two whole-keyboard entries, with no separator.
        QTest::newRow("enable all") << "none"
                                    << "C4" << QStringList{"Enable All Notes", "Disable All Notes"}
                                    << "Enable All Notes" << QList<int>{};
        QTest::newRow("disable all")
            << "61"
            << "C4"
            << QStringList{"Enable All Notes", "Disable All Notes", "-", "Disable Notes Below C#4",
                           "Disable Notes Above C#4"}
            << "Disable All Notes" << range(0, 127);
    }

    void contextMenu()
    {
        QFETCH(QString, where);
        QFETCH(QString, middleC);
        QFETCH(QStringList, entries);
        QFETCH(QString, choice);
        QFETCH(QList<int>, filtered);
        // Set before the menu is built, since its labels read the preference.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC);
        const QPoint pos = where == "none" ? noKeyPoint(editor) : pointOn(editor, where.toInt());
        QStringList seen;
        QPointer<QMenu> shown;
        // The send below returns only when the menu closes, so the pick is queued first. It runs
        // while the menu is up, records every entry with separators as "-", and takes the choice
        // with Return.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activePopupWidget());
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(shown);
            for (QAction* action : shown->actions()) {
                seen << (action->isSeparator() ? "-" : action->text());
                if (action->text() == choice)
                    shown->setActiveAction(action);
            }
            QTest::keyClick(shown, Qt::Key_Return);
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, editor->mapToGlobal(pos));
        QApplication::sendEvent(editor, &event);
        // Restored before any comparison, so a failing QCOMPARE, which returns early, cannot leave
        // a different name for later rows.
        setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), "C4");
        QCOMPARE(seen, entries);
        QCOMPARE(filteredNotes(filter.get()), filtered);
        QCOMPARE(disabledKeys(editor), filtered);
        // The closed menu has no parent and awaits deferred deletion; flushing DeferredDelete must
        // clear the QPointer.
        QVERIFY(shown && !shown->parentWidget());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
    }

    // Notes reaching the filter show pressed once the notice arrives, the
    // ones it removes too, until their note-off.
    void receivedNotesShowPressed()
    {
        KeyWidget* key = editor->getKeyWidgetForNote(20);
        midiMessage_t noteOn{0x90, 20, 100};
        midiMessageList_t list{&noteOn};
        {
            // The filter runs while a RoutingLock::Locker is held; the scope ends before the key
            // is checked.
            RoutingLock::Locker locker;
            filter->transformWhatYouCan(&list);
        }
        QVERIFY(list.empty()); // filtered out
        // The key is not redrawn at once; its pressed look comes only when the queued notice is
        // handled, which QTRY waits for.
        QCOMPARE(key->backgroundRole(), QPalette::Mid);
        QTRY_COMPARE(key->backgroundRole(), QPalette::Highlight);

        midiMessage_t noteOff{0x80, 20, 0};
        list = {&noteOff};
        {
            RoutingLock::Locker locker;
            filter->transformWhatYouCan(&list);
        }
        // Likewise the note-off shows only after the notice is handled, so the key still looks
        // pressed here.
        QCOMPARE(key->backgroundRole(), QPalette::Highlight);
        QTRY_COMPARE(key->backgroundRole(), QPalette::Mid);
    }
};

QTEST_MAIN(NoteFilterEditorTest)
#include "NoteFilterEditorTest.moc"
