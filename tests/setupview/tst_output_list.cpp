/*
 * Drives the output items of the setup view through every gesture and checks both the model and
 * what the widgets show. build() must open each test: it makes a fresh routing setup with one
 * input on "Keys In", fills it with outputs "O1".."On" and their patches, and shows a top-level
 * MIDIOutputStackWidget over that input. The helpers find items and their children by output
 * index, going through the route each time, so after a move or removal an index names the model's
 * current output at that place. Tests act on the list through its window handle, on menus through
 * their actions, and on the model directly or from a std::thread. cleanup() tears everything down
 * in a fixed order, so each test starts with no setup, no list, an empty clipboard and no modifier
 * override.
 */
#include "midi/AppPrefs.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "setupview/MIDIOutputStackWidget.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/ModifierKeys.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ColorChoiceMenu.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/VisibilityToggler.h"

#include "../model/ModelTestRig.h"
#include "support/MenuHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleOptionComboBox>
#include <QTest>
#include <QTimer>

#include <thread>

using Modifiers = Qt::KeyboardModifiers;
using IntList = QList<int>;

// Lets QTest data columns and QFETCH carry the Modifiers alias used by the toggler, colour label
// and removal rows.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// Every gesture of the output items, over one keyswitch input on "Keys In"
// whose outputs switch on notes 36, 37, ... Modifier-dependent gestures read
// the modifiers through the setup view's override.
class TestOutputList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemShowsTheOutput();
    void comboTexts_data();
    void comboTexts();
    void everyEntryShowsWholeInItsCombo_data();
    void everyEntryShowsWholeInItsCombo();
    void valueAndRangeFollowTheModel();
    void activationGestures_data();
    void activationGestures();
    void queuedActiveNoticeShowsTheOutputsState();
    void switchFromAReceiveThreadRepaintsBothItems();
    void childrenInheritTheActivePalette();
    void heights();
    void togglerOpensAndClosesItems_data();
    void togglerOpensAndClosesItems();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void copyAndPastePatches();
    void colorLabels_data();
    void colorLabels();
    void removal_data();
    void removal();
    void contextMenusRunForReal();
    void addPatchButtonAddsAndAnnouncesAPatch();
    void patchDragsAreRelayedAndReorderThePatches();
    void listMirrorsTheInputAndDragsAskForMoves();
    void outputDragEndsUnmovedWhenAPromptOpensMidDrag();
    void activityFromAReceiveThreadBlinksTheLight();

private:
    // n outputs "O1".."On", with patchCounts.at(i) patches each (default 2).
    void build(int numOutputs, const IntList& patchCounts = {});
    // Looked up in the route on every call, so it follows moves and removals made during a test.
    MIDIOutput* output(int index) const { return route->getMIDIOutputAtIndex(index); }
    // The list's widget for the model's output at that index; the lookup goes through the model
    // order, not the list's own order.
    MIDIOutputWidget* item(int index) const { return list->getWidgetForOutput(output(index)); }
    template <typename T> T* child(int index, const char* name) const
    {
        // findChild searches all descendants, so a child anywhere inside the item is found by its
        // object name; a name the item does not use gives nullptr.
        return item(index)->findChild<T*>(QString::fromLatin1(name));
    }
    // The outputs in model order, compared with shownOutputs() to check that the list mirrors the
    // route.
    QList<MIDIOutput*> outputs() const
    {
        QList<MIDIOutput*> all;
        for (int i = 0; i < route->getNumMIDIOutputs(); ++i) {
            all << output(i);
        }
        return all;
    }
    // The outputs in the order the list shows them; qobject_cast skips any list widget that is not
    // an output item.
    QList<MIDIOutput*> shownOutputs() const
    {
        QList<MIDIOutput*> shown;
        for (int i = 0; i < list->getNumWidgets(); ++i) {
            if (auto* w = qobject_cast<MIDIOutputWidget*>(list->getWidgetAtIndex(i))) {
                shown << w->getMIDIOutput();
            }
        }
        return shown;
    }
    // The list is a top-level window, so its coordinates are the ones the mouse events sent to
    // list->windowHandle() expect.
    QPoint inList(QWidget* w, QPoint p) const { return w->mapTo(list.get(), p); }
    // 1: icon and palette show the output active; 0: both inactive; -1:
    // they disagree.
    int shownState(int index) const;
    static QColor windowColor(QWidget* w) { return w->palette().color(QPalette::Window); }
    static QPoint freeSpot(QWidget* item);

    // Set by build(); the setup belongs to the current routing setup that cleanup() clears.
    MIDIRoutingSetup* setup = nullptr;
    MIDIRoute* route = nullptr;
    // Held by the test and reset in cleanup() before the setup is cleared, so the items go while
    // the outputs they show still exist.
    std::unique_ptr<MIDIOutputStackWidget> list;
};

void TestOutputList::initTestCase()
{
    ModelTestRig::setUp();
    // A small drag distance: the drag tests move 10 pixels after the press, which passes 4 and
    // starts the drag.
    QApplication::setStartDragDistance(4);
}

void TestOutputList::init()
{
    // Runs before every test and data row: comboTexts and everyEntryShowsWholeInItsCombo write
    // other names, and the expected note texts such as "C-1" for entry 0 rely on C4.
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), QStringLiteral("C4"));
}

void TestOutputList::build(int numOutputs, const IntList& patchCounts)
{
    setup = MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    // The new route already holds one output: the loop below adds only numOutputs - 1 more, and
    // the count check at the end expects numOutputs.
    route = setup->createNewMIDIRoute(false);
    // "Keys In" is the port the receive-thread tests send their messages to.
    QVERIFY(route->setMIDIInputPortName(QStringLiteral("Keys In")));
    route->setMIDIChannel(0);
    // An output read from a file may hold no patch: made bare here, as the
    // model never removes an output's last patch.
    const auto wantedPatches = [&](int i) {
        return i < patchCounts.size() ? patchCounts.at(i) : 2;
    };
    for (int i = 1; i < numOutputs; ++i) {
        // An output that should hold no patch is added bare rather than created, since a created
        // one comes with patches the loop below could not take away.
        if (wantedPatches(i) == 0) {
            route->addMIDIOutput(new MIDIOutput(QString(), nullptr));
        } else {
            route->createNewMIDIOutput(false);
        }
    }
    // The route's own first output cannot be made bare, so a bare one is appended at index
    // numOutputs, moved to the front and the original removed. With three outputs: the bare one
    // lands at 3, moves to 0, the original shifts to 1 and goes, leaving three.
    if (wantedPatches(0) == 0) {
        MIDIOutput* created = output(0);
        route->addMIDIOutput(new MIDIOutput(QString(), nullptr));
        route->moveMIDIOutputToIndex(output(numOutputs), 0);
        route->removeMIDIOutput(created, true);
    }
    for (int i = 0; i < numOutputs; ++i) {
        MIDIOutput* o = output(i);
        o->setName(QStringLiteral("O%1").arg(i + 1));
        // Output i switches on note 36 + i, so O3 answers note 38, the note the receive-thread
        // switch test sends.
        o->setMainActivationValue(BYTE(36 + i));
        o->setActivationRangeValue(BYTE(36 + i));
        const int wanted = wantedPatches(i);
        // Trims surplus patches from the front; the wanted > 0 guard keeps bare outputs, which
        // start with none, out of this loop.
        while (o->getNumMIDIPatchTargets() > wanted && wanted > 0) {
            o->removeMIDIPatchTarget(o->getMIDIPatchTargetAtIndex(0), true);
        }
        while (o->getNumMIDIPatchTargets() < wanted) {
            o->createNewMIDIPatchTarget(false, QString());
        }
        // Names run "P<output>.<patch>", so the second output's first patch is "P2.1", the name
        // the menu tests expect.
        for (int p = 0; p < wanted; ++p) {
            o->getMIDIPatchTargetAtIndex(p)->setName(
                QStringLiteral("P%1.%2").arg(i + 1).arg(p + 1));
        }
    }
    QCOMPARE(route->getNumMIDIOutputs(), numOutputs);
    // Every test starts with O1 active; shownState(0) == 1 is what the early checks wait for.
    output(0)->setActive(true);
    list = std::make_unique<MIDIOutputStackWidget>(route, nullptr);
    // At this size each item measures 486 pixels wide, the width the geometry checks expect.
    list->resize(520, 900);
    list->show();
    // The item sizes and the queued activity notices are only settled once the window is exposed
    // and pending events have run.
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    QCoreApplication::processEvents();
}

void TestOutputList::cleanup()
{
    // Cleared first, so an override left by a failed test does not reach the next one.
    clearKeyboardModifiersOverride();
    list.reset();
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    // Items and outputs removed with deleteLater are deleted here rather than in a later test's
    // event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Several menu entries depend on what the clipboard holds, so each test starts with it empty.
    QGuiApplication::clipboard()->clear();
}

// Reads two signs of activation separately: the status label's pixmap against the activated icon,
// and the item's Window colour against the activated palette. A half-updated item gives -1, which
// no check accepts.
int TestOutputList::shownState(int index) const
{
    const QImage shown = child<QLabel>(index, "activationStatusLabel")->pixmap().toImage();
    const bool activeIcon =
        shown == QPixmap(QStringLiteral(":/icons/output_activated_12x12.png")).toImage();
    const bool activePalette =
        windowColor(item(index)) == getActivatedPalette().color(QPalette::Window);
    if (activeIcon != activePalette) {
        return -1;
    }
    return activeIcon ? 1 : 0;
}

// Scans up from three pixels above the item's bottom at x = 20 and takes the first point no child
// covers; (3, 3) is the fallback when every row is covered.
QPoint TestOutputList::freeSpot(QWidget* item)
{
    // The header row between the name and the status icon is all name
    // label; below the add-patch button, left of the patch list, is free.
    for (int y = item->height() - 3; y > 2; --y) {
        if (!item->childAt(QPoint(20, y))) {
            return QPoint(20, y);
        }
    }
    return QPoint(3, 3);
}

void TestOutputList::itemShowsTheOutput()
{
    build(2);
    MIDIOutputWidget* first = item(0);
    // The item fills the list's width less its margins and scroll area.
    QCOMPARE(first->width(), 486);
    QCOMPARE(first->frameShape(), QFrame::Panel);
    QCOMPARE(first->frameShadow(), QFrame::Raised);

    auto* value = child<NoWheelComboBox>(0, "valueCombo");
    auto* range = child<NoWheelComboBox>(0, "rangeCombo");
    for (NoWheelComboBox* combo : {value, range}) {
        // One entry for each MIDI value 0..127.
        QCOMPARE(combo->count(), 128);
        QCOMPARE(combo->width(), 55);
        QCOMPARE(combo->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(value->toolTip(), QStringLiteral("Activation Value Selector"));
    QCOMPARE(range->toolTip(), QStringLiteral("Activation Range Selector"));
    QCOMPARE(child<QLabel>(0, "toLabel")->text(), QStringLiteral("To"));
    auto* status = child<QLabel>(0, "activationStatusLabel");
    QCOMPARE(status->size(), QSize(12, 12));
    QCOMPARE(status->toolTip(), QStringLiteral("Activation Status"));
    QVERIFY(status->whatsThis().startsWith(QStringLiteral("<b>Activation button.</b>  ")));
    auto* light = child<ActivityIndicator>(0, "activityIndicator");
    QCOMPARE(light->size(), QSize(12, 12));
    QCOMPARE(light->toolTip(), QStringLiteral("MIDI Activity Indicator"));
    auto* name = child<MIDIObjNameLabel>(0, "nameLabel");
    QCOMPARE(name->toolTip(), QStringLiteral("MIDI Output Name"));
    QVERIFY(name->font().bold());
    auto* add = child<QPushButton>(0, "addPatchButton");
    QCOMPARE(add->size(), QSize(21, 21));
    QCOMPARE(add->iconSize(), QSize(11, 11));
    QCOMPARE(add->toolTip(), QStringLiteral("Add Patch"));
    QCOMPARE(add->focusPolicy(), Qt::NoFocus);
    QVERIFY(!add->autoDefault());

    // Polled, as the active display can follow the model only after queued events have run.
    QTRY_COMPARE(shownState(0), 1);
    QCOMPARE(shownState(1), 0);
    // An inactive output shows its own activation icon, not merely the absence of the activated
    // one.
    QCOMPARE(child<QLabel>(1, "activationStatusLabel")->pixmap().toImage(),
             QPixmap(QStringLiteral(":/icons/output_activation_12x12.png")).toImage());
}

void TestOutputList::comboTexts_data()
{
    // 0 shows note names, 1 program numbers counted from 1 (0 shows "1", 127 shows "128"), 9 raw
    // controller values; only note names depend on middleC.
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("middleC");
    QTest::addColumn<QStringList>("texts"); // entries 0, 60, 127

    // With C4, entry 60 is C4, so entry 0 is C-1 and 127 is G9; naming middle C "C3" shifts every
    // octave number down by one.
    QTest::newRow("keyswitch, C4") << 0 << "C4" << QStringList{"C-1", "C4", "G9"};
    QTest::newRow("keyswitch, C3") << 0 << "C3" << QStringList{"C-2", "C3", "G8"};
    QTest::newRow("program, C4") << 1 << "C4" << QStringList{"1", "61", "128"};
    QTest::newRow("program, C3") << 1 << "C3" << QStringList{"1", "61", "128"};
    QTest::newRow("controller, C4") << 9 << "C4" << QStringList{"0", "60", "127"};
    QTest::newRow("controller, C3") << 9 << "C3" << QStringList{"0", "60", "127"};
}

void TestOutputList::comboTexts()
{
    QFETCH(int, method);
    QFETCH(QString, middleC);
    QFETCH(QStringList, texts);

    build(2);
    // Value-range mode, so the range combo is used and its entries are checked too.
    route->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueRange);
    output(1)->setActivationRangeValue(70);
    output(1)->setMainActivationValue(60);
    auto* value = child<NoWheelComboBox>(1, "valueCombo");
    auto* range = child<NoWheelComboBox>(1, "rangeCombo");

    // The method change refills both combos, keeping the model's values.
    route->setOutputActivationMethod(method == 0 ? 1 : 0);
    route->setOutputActivationMethod(method);
    // Writing the note-name preference refills them too.
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC);
    for (NoWheelComboBox* combo : {value, range}) {
        QCOMPARE(combo->count(), 128);
        QCOMPARE(combo->itemText(0), texts.at(0));
        QCOMPARE(combo->itemText(60), texts.at(1));
        QCOMPARE(combo->itemText(127), texts.at(2));
    }
    // Entries 60 and 70 stay selected after both refills, as the values come from the model.
    QCOMPARE(value->currentIndex(), 60);
    QCOMPARE(range->currentIndex(), 70);
}

void TestOutputList::everyEntryShowsWholeInItsCombo_data()
{
    QTest::addColumn<int>("method");
    QTest::addColumn<QString>("middleC");

    QTest::newRow("keyswitch, C4") << 0 << "C4";
    QTest::newRow("keyswitch, C3") << 0 << "C3";
    QTest::newRow("program") << 1 << "C4";
    QTest::newRow("controller") << 9 << "C4";
}

// The combos are 55 pixels wide: in the program's own font the sharps of the
// lowest octave ("C#-1", "A#-2") used to show cut short, and keyswitches
// often sit down there.
void TestOutputList::everyEntryShowsWholeInItsCombo()
{
    QFETCH(int, method);
    QFETCH(QString, middleC);

    // Applies the program's own look, whose font is the one the entries must fit in.
    styleTheApplication();
    setStringPrefValue(QLatin1String(PrefKeys::MiddleCName), middleC);
    build(1);
    route->setOutputActivationMethod(method);
    auto* combo = child<NoWheelComboBox>(0, "valueCombo");
    QStyleOptionComboBox option;
    option.initFrom(combo);
    option.editable = false;
    option.frame = true;
    // The edit field a framed, non-editable combo gets from the current style, less one pixel on
    // each side, is the room each entry's text must fit.
    const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &option,
                                                       QStyle::SC_ComboBoxEditField, combo);
    const int room = field.adjusted(1, 0, -1, 0).width();
    for (int i = 0; i < combo->count(); ++i) {
        const QString text = combo->itemText(i);
        QVERIFY2(combo->fontMetrics().horizontalAdvance(text) <= room, qPrintable(text));
    }
    // Both combos share one font, so the width check holds for the range combo as well.
    QCOMPARE(child<NoWheelComboBox>(0, "rangeCombo")->font(), combo->font());
}

void TestOutputList::valueAndRangeFollowTheModel()
{
    build(2);
    route->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueRange);
    MIDIOutput* second = output(1);
    auto* value = child<NoWheelComboBox>(1, "valueCombo");
    auto* range = child<NoWheelComboBox>(1, "rangeCombo");
    auto* to = child<QLabel>(1, "toLabel");
    // In value-range mode both the range combo and its "To" label show.
    QVERIFY(range->isVisible());
    QVERIFY(to->isVisible());

    // activated() is what a user choice emits; output 2 starts at 37..37 from build(), so 50 lies
    // above the range.
    emit value->activated(50); // above the range: the range follows
    QCOMPARE(int(second->getMainActivationValue()), 50);
    QCOMPARE(int(second->getActivationRangeValue()), 50);
    QCOMPARE(range->currentIndex(), 50);
    // A range of 40 under the value 50 gives value 40 and range 50.
    emit range->activated(40); // below the value: the two swap
    QCOMPARE(int(second->getMainActivationValue()), 40);
    QCOMPARE(int(second->getActivationRangeValue()), 50);
    QCOMPARE(value->currentIndex(), 40);
    QCOMPARE(range->currentIndex(), 50);

    // setCurrentIndex emits no activated(), so the model keeps 40.
    value->setCurrentIndex(3); // not a user choice
    QCOMPARE(int(second->getMainActivationValue()), 40);

    // Hiding the range keeps its value: showing it again still selects 50.
    route->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueSpecific);
    QVERIFY(!range->isVisible());
    QVERIFY(!to->isVisible());
    route->setOutputActivationSpecificity(MIDIRoute::OutputActivationValueRange);
    QVERIFY(range->isVisible());
    QCOMPARE(range->currentIndex(), 50);
}

void TestOutputList::activationGestures_data()
{
    QTest::addColumn<QString>("gesture");
    QTest::addColumn<int>("button");
    // True when the gesture makes the third output active; otherwise the first one stays active.
    QTest::addColumn<bool>("activates");
    // How many patches the third output holds.
    QTest::addColumn<int>("patches");

    QTest::newRow("left press on the status icon")
        << "icon press" << int(Qt::LeftButton) << true << 2;
    QTest::newRow("right press on the status icon")
        << "icon press" << int(Qt::RightButton) << true << 2;
    QTest::newRow("middle press on the status icon")
        << "icon press" << int(Qt::MiddleButton) << true << 2;
    QTest::newRow("press on the free area") << "free press" << int(Qt::LeftButton) << false << 2;
    QTest::newRow("double click on the free area")
        << "free double" << int(Qt::LeftButton) << true << 2;
    QTest::newRow("double click on the name renames")
        << "name double" << int(Qt::LeftButton) << false << 2;
    // The patch list took a double click on a patch for the press of a drag
    // as soon as it held two patches, and the output stayed inactive.
    QTest::newRow("double click on the only patch")
        << "patch double" << int(Qt::LeftButton) << true << 1;
    QTest::newRow("double click on one of two patches")
        << "patch double" << int(Qt::LeftButton) << true << 2;
    QTest::newRow("double click on one of five patches")
        << "patch double" << int(Qt::LeftButton) << true << 5;
    QTest::newRow("press on one of two patches")
        << "patch press" << int(Qt::LeftButton) << false << 2;
}

void TestOutputList::activationGestures()
{
    QFETCH(QString, gesture);
    QFETCH(int, button);
    QFETCH(bool, activates);
    QFETCH(int, patches);

    // Only the third output's patch count varies; it is the item every gesture aims at.
    build(3, {2, 2, patches});
    QWidget* target = item(2);
    // By default the target is the item itself at a point none of its children covers.
    QPoint at = freeSpot(target);
    if (gesture.startsWith(QLatin1String("icon"))) {
        target = child<QLabel>(2, "activationStatusLabel");
        at = target->rect().center();
    } else if (gesture.startsWith(QLatin1String("name"))) {
        target = child<MIDIObjNameLabel>(2, "nameLabel");
        at = QPoint(5, target->height() / 2);
    } else if (gesture.startsWith(QLatin1String("patch"))) {
        // The last patch of the third output, which also is its only one when patches is 1.
        target = item(2)->getPatchStackWidget()->getWidgetAtIndex(patches - 1);
        at = freeSpot(target);
        // freeSpot falls back to (3, 3) without checking it, so the point is checked here.
        QVERIFY(!target->childAt(at));
    }
    const QPoint pos = inList(target, at);
    QWindow* window = list->windowHandle();
    // A right press opens the context menu as well on this platform.
    QTimer::singleShot(50, this, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    if (gesture.endsWith(QLatin1String("double"))) {
        QTest::mouseDClick(window, Qt::MouseButton(button), {}, pos);
    } else {
        QTest::mousePress(window, Qt::MouseButton(button), {}, pos);
        QTest::mouseRelease(window, Qt::MouseButton(button), {}, pos);
    }
    // Exactly one of the two outputs ends up active, the third or the first.
    QCOMPARE(output(2)->isActive(), activates);
    QCOMPARE(output(0)->isActive(), !activates);
    // The item displays follow the model through events, so they are polled.
    QTRY_COMPARE(shownState(2), activates ? 1 : 0);
    QTRY_COMPARE(shownState(0), activates ? 0 : 1);
    if (gesture == QLatin1String("name double")) {
        // A double click on the name opens a line edit inside the label for renaming instead of
        // activating.
        QVERIFY(target->findChild<QLineEdit*>());
    }
}

// The palette and icon followed the bool that the queued notice carried: a
// click between the engine's switch and the notices' delivery left the
// wrong output looking active.
void TestOutputList::queuedActiveNoticeShowsTheOutputsState()
{
    build(3);
    QTRY_COMPARE(shownState(0), 1);
    MIDIOutput* first = output(0);
    MIDIOutput* second = output(1);
    // The engine switched to the second output on a receive thread...
    std::thread receiver([first, second] {
        emit second->activeChangedTo(true);
        emit first->activeChangedTo(false);
    });
    receiver.join();
    // ...and before its notices arrive the user makes the first one active
    // again (the model never left it).
    first->setActive(true);
    // Delivers the queued notices; the items must show the outputs' current state, not the bools
    // they carried.
    QCoreApplication::processEvents();
    QTest::qWait(20);
    QCOMPARE(shownState(0), 1);
    QCOMPARE(shownState(1), 0);
}

void TestOutputList::switchFromAReceiveThreadRepaintsBothItems()
{
    build(3);
    QTRY_COMPARE(shownState(0), 1);
    // A note-on on channel 1 for key 38; the input listens on channel 0 and O3 switches on 36 + 2
    // = 38.
    std::thread receiver([] { ModelTestRig::receive(QStringLiteral("Keys In"), {0x90, 38, 100}); });
    receiver.join();
    // The model switched before join() returned, so no waiting is needed here.
    QCOMPARE(route->getActiveMIDIOutput(), output(2));
    // The item displays update through queued events and are polled.
    QTRY_COMPARE(shownState(2), 1);
    QTRY_COMPARE(shownState(0), 0);
    QCOMPARE(shownState(1), 0);
}

// The mute button copied its parent's palette, and then stayed in the old
// colours when the output turned active or inactive.
void TestOutputList::childrenInheritTheActivePalette()
{
    build(2);
    // The first patch of the inactive second output.
    auto* patchItem = item(1)->getPatchStackWidget()->getWidgetForPatchTarget(
        output(1)->getMIDIPatchTargetAtIndex(0));
    QVERIFY(patchItem);
    QPushButton* mute = nullptr;
    // The mute button has no object name, so it is found by its "M" text.
    for (QPushButton* button : patchItem->findChildren<QPushButton*>()) {
        if (button->text() == QStringLiteral("M")) {
            mute = button;
        }
    }
    QVERIFY(mute);
    auto* add = child<QPushButton>(1, "addPatchButton");
    const QColor inactive = getDefaultPalette().color(QPalette::Button);
    const QColor active = getActivatedPalette().color(QPalette::Button);
    // Without different colours the checks below would pass whatever the palette did.
    QVERIFY(inactive != active);
    QCOMPARE(add->palette().color(QPalette::Button), inactive);
    QCOMPARE(mute->palette().color(QPalette::Button), inactive);

    // Making the second output active must reach both its own button and the one inside its patch.
    output(1)->setActive(true);
    QTRY_COMPARE(add->palette().color(QPalette::Button), active);
    QCOMPARE(mute->palette().color(QPalette::Button), active);
    // Making the first output active turns the second inactive again, and the mute button back
    // with it.
    output(0)->setActive(true);
    QTRY_COMPARE(mute->palette().color(QPalette::Button), inactive);
}

void TestOutputList::heights()
{
    // Three, two and no patches: the third output is bare.
    build(3, {3, 2, 0});
    // 3 open patches: 3 x 111 + 2 x 1, plus the header and margins.
    QCOMPARE(item(0)->height(), 335 + 38);
    // Two open patches: 2 x 111 + 1 = 223, plus 38.
    QCOMPARE(item(1)->height(), 223 + 38);
    QCOMPARE(item(2)->height(), 0 + 38);

    output(0)->getMIDIPatchTargetAtIndex(1)->showInnards(false);
    // A closed patch is 33 tall: 2 x 111 + 33 + 2 x 1 = 257.
    QCOMPARE(item(0)->height(), 257 + 38);
    output(0)->showInnards(false);
    // A closed output keeps only its header, 33 tall, and hides the add button and the patch list.
    QCOMPARE(item(0)->height(), 33);
    QVERIFY(!child<QPushButton>(0, "addPatchButton")->isVisible());
    QVERIFY(!item(0)->getPatchStackWidget()->isVisible());
    output(0)->showInnards(true);
    // Reopening the output keeps the second patch closed, back to 257 + 38.
    QCOMPARE(item(0)->height(), 257 + 38);

    // The bare output's first patch gives it one open patch's height.
    output(2)->createNewMIDIPatchTarget(false, QString());
    QCOMPARE(item(2)->height(), 111 + 38);
    // Removing one of two patches leaves one open patch.
    output(1)->removeMIDIPatchTarget(output(1)->getMIDIPatchTargetAtIndex(0), true);
    QCOMPARE(item(1)->height(), 111 + 38);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(item(i)->width(), 486);
    }
}

void TestOutputList::togglerOpensAndClosesItems_data()
{
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<bool>("startOpen");
    QTest::addColumn<QList<bool>>("expectedOpen");

    // A plain click on the second toggler closes only that item; shift sets every item to the
    // toggled state; shift with alt acts as a plain click.
    QTest::newRow("click") << Modifiers() << true << QList<bool>{true, false, true};
    QTest::newRow("shift-click closes all")
        << Modifiers(Qt::ShiftModifier) << true << QList<bool>{false, false, false};
    QTest::newRow("shift-click opens all")
        << Modifiers(Qt::ShiftModifier) << false << QList<bool>{true, true, true};
    QTest::newRow("shift+alt is a plain click")
        << Modifiers(Qt::ShiftModifier | Qt::AltModifier) << true << QList<bool>{true, false, true};
}

void TestOutputList::togglerOpensAndClosesItems()
{
    QFETCH(Modifiers, modifiers);
    QFETCH(bool, startOpen);
    QFETCH(QList<bool>, expectedOpen);

    // One patch each, so an open item is 111 + 38 tall and a closed one 33.
    build(3, {1, 1, 1});
    // Every item starts in the same state, open or closed.
    route->showInnardsOfAllOutputs(startOpen);
    // The modifiers travel in the click itself; no override is set here.
    QTest::mouseClick(child<VisibilityToggler>(1, "visibilityToggler"), Qt::LeftButton, modifiers);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(output(i)->isShowingInnards(), expectedOpen.at(i));
        QCOMPARE(item(i)->height(), expectedOpen.at(i) ? 111 + 38 : 33);
    }
}

void TestOutputList::contextMenuEntries_data()
{
    QTest::addColumn<int>("numOutputs");
    QTest::addColumn<int>("numPatches");
    QTest::addColumn<QString>("clipboard"); // "", "one" or "list"
    QTest::addColumn<QStringList>("expected");

    // With three outputs the menu is for O2, which is not active.
    const QStringList head = {"Make O2 Active", "Copy O2", "Duplicate O2"};
    for (int outputs : {1, 3}) {
        for (int patches : {0, 1, 3}) {
            for (const char* clip : {"", "one", "list"}) {
                // With one output the menu is for O1, the active one.
                QStringList expected =
                    outputs == 1 ? QStringList{"Make O1 Active", "Copy O1", "Duplicate O1"} : head;
                // One patch gives a named copy entry, three a counted one, none gives no copy
                // entry.
                if (patches == 1) {
                    expected << (outputs == 1 ? "Copy Patch \"P1.1\"" : "Copy Patch \"P2.1\"");
                } else if (patches == 3) {
                    expected << "Copy (3) Patches";
                }
                // One patch on the clipboard gives an entry with its name; the list of two gives a
                // counted entry.
                if (QLatin1String(clip) == QLatin1String("one")) {
                    expected << "Add Patch 'Lead'";
                } else if (QLatin1String(clip) == QLatin1String("list")) {
                    expected << "Add (2) Patches";
                }
                expected << "Set Color Label";
                // Removal is offered only when the input has another output.
                if (outputs > 1) {
                    expected << "Remove O2";
                }
                // 2 x 3 x 3 = 18 rows.
                QTest::addRow("%d outputs, %d patches, clipboard '%s'", outputs, patches, clip)
                    << outputs << patches << QString::fromLatin1(clip) << expected;
            }
        }
    }
}

void TestOutputList::contextMenuEntries()
{
    QFETCH(int, numOutputs);
    QFETCH(int, numPatches);
    QFETCH(QString, clipboard);
    QFETCH(QStringList, expected);

    // Alone, O1 holds numPatches; with three outputs the second does and the others hold two.
    build(numOutputs, numOutputs == 1 ? IntList{numPatches} : IntList{2, numPatches, 2});
    // The clipboard's patches come from an output of no input.
    if (!clipboard.isEmpty()) {
        // Its patches reach the clipboard through the helpers, so paste entries can name "Lead" or
        // count two.
        MIDIOutput spare(QStringLiteral("spare"), nullptr);
        spare.createNewMIDIPatchTarget(false, QString())->setName(QStringLiteral("Lead"));
        if (clipboard == QLatin1String("one")) {
            putMIDIPatchTargetInClipboard(spare.getMIDIPatchTargetAtIndex(0));
        } else {
            // A second patch makes the list case hold two patches, "Add (2) Patches".
            spare.createNewMIDIPatchTarget(false, QString());
            putMIDIPatchTargetsInClipboard(&spare);
        }
    }
    // The item for O1 when it is alone, otherwise for O2.
    const int index = numOutputs == 1 ? 0 : 1;
    std::unique_ptr<QMenu> menu(item(index)->buildContextMenu());
    QCOMPARE(visibleEntryTexts(menu.get()), expected);
    // Only the active output's "Make ... Active" is disabled.
    QCOMPARE(menu->actions().first()->isEnabled(), index != 0);
    for (QAction* action : menu->actions()) {
        // Every entry that is not a separator carries an icon.
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
}

void TestOutputList::copyAndPastePatches()
{
    // The third output is bare, so a paste into it is its only patch.
    build(3, {1, 3, 0});
    // Copy one patch from the first output, paste it into the third.
    std::unique_ptr<QMenu> firstMenu(item(0)->buildContextMenu());
    menuEntry(firstMenu.get(), QStringLiteral("Copy Patch \"P1.1\""))->trigger();
    QVERIFY(doesClipboardHaveMIDIPatchTarget());
    std::unique_ptr<QMenu> thirdMenu(item(2)->buildContextMenu());
    menuEntry(thirdMenu.get(), QStringLiteral("Add Patch 'P1.1'"))->trigger();
    QCOMPARE(output(2)->getNumMIDIPatchTargets(), 1);
    QCOMPARE(output(2)->getMIDIPatchTargetAtIndex(0)->getName(), QStringLiteral("P1.1"));
    // The patch's widget may appear only after the model change has gone round through events.
    QTRY_VERIFY(item(2)->getPatchStackWidget()->hasWidgetForPatchTarget(
        output(2)->getMIDIPatchTargetAtIndex(0)));

    // Copy all three of the second, paste them after the first output's one.
    std::unique_ptr<QMenu> secondMenu(item(1)->buildContextMenu());
    menuEntry(secondMenu.get(), QStringLiteral("Copy (3) Patches"))->trigger();
    firstMenu.reset(item(0)->buildContextMenu());
    // Pasted after the first output's own patch, keeping the copied order.
    menuEntry(firstMenu.get(), QStringLiteral("Add (3) Patches"))->trigger();
    QStringList names;
    for (int i = 0; i < output(0)->getNumMIDIPatchTargets(); ++i) {
        names << output(0)->getMIDIPatchTargetAtIndex(i)->getName();
    }
    QCOMPARE(names, (QStringList{"P1.1", "P2.1", "P2.2", "P2.3"}));

    // The clipboard no longer holds patches when the entry fires: nothing.
    firstMenu.reset(item(0)->buildContextMenu());
    QGuiApplication::clipboard()->setText(QStringLiteral("plain text"));
    menuEntry(firstMenu.get(), QStringLiteral("Add (3) Patches"))->trigger();
    // Still four: the entry reads the clipboard when it fires and finds no patches.
    QCOMPARE(output(0)->getNumMIDIPatchTargets(), 4);
    // Same check for the single-patch entry, with the clipboard cleared after the menu is built.
    putMIDIPatchTargetInClipboard(output(1)->getMIDIPatchTargetAtIndex(0));
    thirdMenu.reset(item(2)->buildContextMenu());
    QGuiApplication::clipboard()->clear();
    menuEntry(thirdMenu.get(), QStringLiteral("Add Patch 'P2.1'"))->trigger();
    QCOMPARE(output(2)->getNumMIDIPatchTargets(), 1);

    // Copying the output itself, duplicating it and making it active.
    secondMenu.reset(item(1)->buildContextMenu());
    menuEntry(secondMenu.get(), QStringLiteral("Copy O2"))->trigger();
    QVERIFY(doesClipboardHaveMIDIOutput());
    QCOMPARE(getClipboardMIDIOutputName(), QStringLiteral("O2"));
    // The copy goes in after O2 at index 2 with O2's three patches; the old O3 moves to index 3,
    // for four outputs.
    menuEntry(secondMenu.get(), QStringLiteral("Duplicate O2"))->trigger();
    QCOMPARE(route->getNumMIDIOutputs(), 4);
    QCOMPARE(output(2)->getNumMIDIPatchTargets(), 3);
    QCOMPARE(shownOutputs(), outputs());
    // The menu still belongs to O2's item, now at index 1.
    menuEntry(secondMenu.get(), QStringLiteral("Make O2 Active"))->trigger();
    QCOMPARE(route->getActiveMIDIOutput(), output(1));
    QTRY_COMPARE(shownState(1), 1);
}

void TestOutputList::colorLabels_data()
{
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<IntList>("expectedLabels");

    // Start: every output labelled 1; the gesture is on output 2 with label 5.
    QTest::newRow("plain") << Modifiers() << false << IntList{1, 5, 1, 1};
    // Shift sets every output, alt this one and the ones after it, shift with alt only this one.
    QTest::newRow("shift: all") << Modifiers(Qt::ShiftModifier) << false << IntList{5, 5, 5, 5};
    QTest::newRow("alt: from here on")
        << Modifiers(Qt::AltModifier) << false << IntList{1, 5, 5, 5};
    QTest::newRow("shift+alt: this one")
        << Modifiers(Qt::ShiftModifier | Qt::AltModifier) << false << IntList{1, 5, 1, 1};
    QTest::newRow("no color") << Modifiers() << true << IntList{1, -1, 1, 1};
    QTest::newRow("no color, shift")
        << Modifiers(Qt::ShiftModifier) << true << IntList{-1, -1, -1, -1};
    QTest::newRow("no color, alt") << Modifiers(Qt::AltModifier) << true << IntList{1, -1, -1, -1};
    QTest::newRow("no color, shift+alt")
        << Modifiers(Qt::ShiftModifier | Qt::AltModifier) << true << IntList{1, -1, 1, 1};
}

void TestOutputList::colorLabels()
{
    QFETCH(Modifiers, modifiers);
    QFETCH(bool, clear);
    QFETCH(IntList, expectedLabels);

    build(4);
    // Each row runs twice, once through the colour strip's menu and once through the context
    // menu's submenu.
    for (bool fromStrip : {false, true}) {
        // Every output back to label 1 before each pass, as the data rows assume.
        route->setColorLabelsForOutputs(1, nullptr);
        std::unique_ptr<QMenu> menu(fromStrip ? item(1)->buildColorMenu()
                                              : item(1)->buildContextMenu());
        QMenu* colors = menu.get();
        if (!fromStrip) {
            QAction* submenu = menuEntry(menu.get(), QStringLiteral("Set Color Label"));
            QVERIFY(submenu);
            // The colour choices hang under the context menu's entry as a submenu.
            colors = qobject_cast<ColorChoiceMenu*>(submenu->menu());
            QVERIFY(colors);
        }
        // The override stands in for the keyboard while the entry fires and is cleared at once, so
        // no later step sees it.
        setKeyboardModifiersOverride(modifiers);
        // Action 0 clears the label; action 2 + n sets label n.
        colors->actions().at(clear ? 0 : 2 + 5)->trigger();
        clearKeyboardModifiersOverride();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(output(i)->getColorLabel(), expectedLabels.at(i));
        }
    }
}

void TestOutputList::removal_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("plain, third of five")
        << 2 << Modifiers() << QStringList{"O1", "O2", "O4", "O5"};
    // Alt removes this output and every one after it: O3 to O5 go.
    QTest::newRow("alt, third of five")
        << 2 << Modifiers(Qt::AltModifier) << QStringList{"O1", "O2"};
    QTest::newRow("alt+shift: alt held")
        << 2 << Modifiers(Qt::AltModifier | Qt::ShiftModifier) << QStringList{"O1", "O2"};
    QTest::newRow("shift: only this one")
        << 2 << Modifiers(Qt::ShiftModifier) << QStringList{"O1", "O2", "O4", "O5"};
    // Alt on the first output removes only that one, not the whole list.
    QTest::newRow("alt on the first: only the first")
        << 0 << Modifiers(Qt::AltModifier) << QStringList{"O2", "O3", "O4", "O5"};
}

void TestOutputList::removal()
{
    QFETCH(int, index);
    QFETCH(Modifiers, modifiers);
    QFETCH(QStringList, remaining);

    build(5);
    // Watches the item, which removal deletes later.
    QPointer<MIDIOutputWidget> target = item(index);
    std::unique_ptr<QMenu> menu(target->buildContextMenu());
    // The removal entry reads the modifiers while it fires.
    setKeyboardModifiersOverride(modifiers);
    menuEntry(menu.get(), QStringLiteral("Remove O%1").arg(index + 1))->trigger();
    clearKeyboardModifiersOverride();
    menu.reset();                            // a child of the item, which goes
    QCOMPARE(route->getNumMIDIOutputs(), 5); // deferred
    // Polled until the deferred removal has run.
    QTRY_COMPARE(route->getNumMIDIOutputs(), int(remaining.size()));
    QStringList names;
    for (MIDIOutput* o : outputs()) {
        names << o->getName();
    }
    QCOMPARE(names, remaining);
    QCOMPARE(shownOutputs(), outputs());
    // The removed output's item goes too.
    QTRY_VERIFY(target.isNull());
    // Removing the active output makes the first remaining one active.
    QTRY_COMPARE(shownState(route->getIndexOfMIDIOutput(route->getActiveMIDIOutput())), 1);
}

void TestOutputList::contextMenusRunForReal()
{
    build(3);
    MIDIOutputWidget* second = item(1);
    // Points up to frameWidth + 6 fall on the colour strip; one pixel further right gets the
    // item's own menu.
    const int stripEdge = second->frameWidth() + 6;
    // The real path reads the modifiers of the latest input event: none.
    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);

    // Action 2 + 6 sets label 6; the returned kind is the class name of the menu that ran.
    const QString stripMenuKind = runContextMenuAt(
        second, QPoint(stripEdge, 12), [](QMenu* menu) { menu->actions().at(2 + 6)->trigger(); });
    QCOMPARE(stripMenuKind, QStringLiteral("ColorChoiceMenu"));
    QCOMPARE(output(1)->getColorLabel(), 6);

    QPointer<MIDIOutputWidget> guard(second);
    QString firstEntry;
    // Removal chosen from inside the running menu.
    runContextMenuAt(second, QPoint(stripEdge + 1, 12), [&](QMenu* menu) {
        firstEntry = menu->actions().first()->text();
        menuEntry(menu, QStringLiteral("Remove O2"))->trigger();
    });
    QCOMPARE(firstEntry, QStringLiteral("Make O2 Active"));
    // exec() returned with the item still alive, as its removal is deferred.
    QVERIFY(guard); // exec returned with the item still there
    QTRY_COMPARE(route->getNumMIDIOutputs(), 2);
    QTRY_VERIFY(guard.isNull());
}

void TestOutputList::addPatchButtonAddsAndAnnouncesAPatch()
{
    build(2, {1, 1});
    // The list announces each patch widget added to any of its items.
    QSignalSpy announced(list.get(), &MIDIOutputStackWidget::patchWidgetAdded);
    QTest::mouseClick(child<QPushButton>(1, "addPatchButton"), Qt::LeftButton);
    QCOMPARE(output(1)->getNumMIDIPatchTargets(), 2);
    MIDIPatchTarget* added = output(1)->getMIDIPatchTargetAtIndex(1);
    QCOMPARE(announced.count(), 1);
    // The announced widget is the one the patch list made for the new patch.
    QCOMPARE(announced.at(0).at(0).value<QWidget*>(),
             static_cast<QWidget*>(item(1)->getPatchStackWidget()->getWidgetForPatchTarget(added)));
    // Two open patches: 223 + 38.
    QCOMPARE(item(1)->height(), 223 + 38);
    QCOMPARE(output(0)->getNumMIDIPatchTargets(), 1);
}

void TestOutputList::patchDragsAreRelayedAndReorderThePatches()
{
    build(2, {3, 1});
    MIDIPatchTargetStackWidget* patches = item(0)->getPatchStackWidget();
    // Declared on ReorderWidget, which the list and the patch lists both emit from.
    QSignalSpy drags(list.get(), &ReorderWidget::draggingToPoint);

    // A relay of the inner list's position, in the outer list's coordinates.
    emit patches->draggingToPoint(QPoint(7, 9));
    QCOMPARE(drags.count(), 1);
    QCOMPARE(drags.at(0).at(0).toPoint(), patches->mapTo(list.get(), QPoint(7, 9)));

    // A real drag of the first patch below the third.
    QList<MIDIPatchTarget*> before;
    for (int i = 0; i < 3; ++i) {
        before << output(0)->getMIDIPatchTargetAtIndex(i);
    }
    QWidget* firstPatch = patches->getWidgetForPatchTarget(before[0]);
    QWidget* thirdPatch = patches->getWidgetForPatchTarget(before[2]);
    QPoint grip;
    // Scans leftward from x = 440 at y = 20 for a point of the first patch that none of its
    // children covers, where a press starts a drag.
    for (int x = 440; x > 20 && grip.isNull(); --x) {
        if (!firstPatch->childAt(QPoint(x, 20))) {
            grip = QPoint(x, 20);
        }
    }
    QVERIFY(!grip.isNull());
    const QPoint start = inList(firstPatch, grip);
    // y = 100 lies in the lower part of the 111-pixel third patch, so the drop goes after it.
    const QPoint end = inList(thirdPatch, QPoint(grip.x(), 100));
    drags.clear();
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, start);
    // The first 10-pixel move passes the drag distance of 4 and starts the drag.
    QTest::mouseMove(list->windowHandle(), start + QPoint(0, 10));
    QTest::mouseMove(list->windowHandle(), end);
    QVERIFY(drags.count() >= 1);
    QCOMPARE(drags.last().at(0).toPoint(), end);
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, end);
    // The dragged patch ends at index 2 and the other two move up one place.
    QCOMPARE(output(0)->getMIDIPatchTargetAtIndex(2), before[0]);
    QCOMPARE(output(0)->getMIDIPatchTargetAtIndex(0), before[1]);
    QCOMPARE(outputs().size(), 2); // the outputs stayed where they were
}

void TestOutputList::listMirrorsTheInputAndDragsAskForMoves()
{
    build(3, {1, 1, 1});
    QSignalSpy added(list.get(), &ReorderWidget::widgetAdded);
    // A new output in the model gives the list exactly one new item.
    MIDIOutput* fresh = route->createNewMIDIOutput(false);
    QCOMPARE(added.count(), 1);
    QCOMPARE(shownOutputs(), outputs());
    route->moveMIDIOutputToIndex(fresh, 0);
    QCOMPARE(shownOutputs(), outputs());
    route->removeMIDIOutput(fresh, true);
    QCOMPARE(shownOutputs(), outputs());
    QVERIFY(!list->hasWidgetForOutput(fresh));
    QCOMPARE(list->getNumWidgets(), 3);

    QList<MIDIOutput*> before = outputs();
    // The moved items get their geometry only once events have run, and the drag below reads it.
    QCoreApplication::processEvents(); // lay the moved items out
    const QPoint start = inList(item(0), freeSpot(item(0)));
    // Five pixels above the second item's bottom, so the first output drops after it: second,
    // first, third.
    const QPoint end = inList(item(1), QPoint(20, item(1)->height() - 5));
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(list->windowHandle(), start + QPoint(0, 10));
    QTest::mouseMove(list->windowHandle(), end);
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, end);
    QCOMPARE(outputs(), (QList<MIDIOutput*>{before[1], before[0], before[2]}));
    QCOMPARE(shownOutputs(), outputs());
}

// Regression: Ctrl+N's Save Current Setup prompt opened while an output was
// dragged took the release, and the drag image and the drop bar stayed over
// the outputs after the prompt closed, until the next click in the list.
void TestOutputList::outputDragEndsUnmovedWhenAPromptOpensMidDrag()
{
    build(3);
    const QList<MIDIOutput*> before = outputs();
    // Taken before the drag, so a drag image or drop bar it adds shows up as a new child.
    const QList<QWidget*> childrenBefore = list->findChildren<QWidget*>();
    QSignalSpy requests(list.get(), &ReorderWidget::reorderRequested);
    const QPoint start = inList(item(0), freeSpot(item(0)));
    const QPoint end = inList(item(2), QPoint(20, item(2)->height() - 5));
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, start);
    QTest::mouseMove(list->windowHandle(), start + QPoint(0, 10));
    QTest::mouseMove(list->windowHandle(), end);
    // The drag runs when the prompt opens.
    QVERIFY(list->isReorderInProgress());

    QMessageBox prompt(QMessageBox::Question, QStringLiteral("Save Current Setup"),
                       QStringLiteral("Save?"), QMessageBox::Save | QMessageBox::Cancel,
                       list.get());
    // Application-modal, so the release sent to the list is not delivered to it.
    prompt.setWindowModality(Qt::ApplicationModal);
    prompt.show();
    QVERIFY(QTest::qWaitForWindowExposed(&prompt));
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, end); // blocked
    prompt.reject();
    // Runs the deletions the drag's end queued with deleteLater.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    QVERIFY(!list->isReorderInProgress());
    // No reorder was asked for, and the order of model and list is unchanged.
    QCOMPARE(requests.count(), 0);
    QCOMPARE(outputs(), before);
    QCOMPARE(shownOutputs(), before);
    QCOMPARE(list->getNumWidgets(), 3);
    // No drop bar or drag image left among the list's widgets.
    const QList<QWidget*> childrenAfter = list->findChildren<QWidget*>();
    for (QWidget* w : childrenAfter) {
        // Any widget visible now must have been there before the drag.
        QVERIFY(!w->isVisible() || childrenBefore.contains(w));
    }
}

void TestOutputList::activityFromAReceiveThreadBlinksTheLight()
{
    build(2);
    auto* light = child<ActivityIndicator>(0, "activityIndicator");
    auto* inactive = child<ActivityIndicator>(1, "activityIndicator");
    // A note-on at key 60 on "Keys In"; it does not switch outputs, since none answers 60.
    std::thread receiver([] { ModelTestRig::receive(QStringLiteral("Keys In"), {0x90, 60, 90}); });
    receiver.join();
    // Only the active O1 lights, and the light goes out again on its own.
    QTRY_VERIFY(light->isLit());
    QVERIFY(!inactive->isLit());
    QTRY_VERIFY(!light->isLit());
}

// Builds the application and runs every private slot; the moc include is needed as the Q_OBJECT
// class is declared in this file.
QTEST_MAIN(TestOutputList)
#include "tst_output_list.moc"
