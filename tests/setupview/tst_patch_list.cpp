/*
 * Exercises the patch list of the setup view by building outputs and patches through
 * PatchViewFixture, showing them, then driving either the model or the widgets and checking the
 * other side. Controls inside an item are found by object name through control, and model state is
 * read back through small helpers that flatten it into lists that compare in one step. Gestures
 * that depend on modifier keys either hold them through PatchViewFixture::holdModifiers, which
 * cleanup clears again, or pass them straight in the selector's signal. Each data-driven test
 * pairs a _data function that adds columns and named rows with a body that fetches them by the
 * same names.
 */
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "setupview/InitializerStripWidget.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/ModifierKeys.h"
#include "setupview/TransformStripWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/MenuButton.h"
#include "widgets/ValueEntryLineEdit.h"
#include "widgets/VisibilityToggler.h"

#include "../dialogs/MessageBoxCatcher.h"
#include "../model/ModelTestRig.h"
#include "PatchViewFixture.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using BoolList = QList<bool>;
using IntList = QList<int>;
using PortChannel = QPair<QString, int>;
using PortChannelList = QList<PortChannel>;

// Registers the modifier flags as a metatype so QTest::addColumn and QFETCH can carry them in the
// data tables.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// How the typing in a delay edit ends: Return, or the focus moving on.
enum class DelayEditEnd
{
    Return,
    Tab
};
// Lets delayEdit_data store DelayEditEnd in a column; without it the column type would not compile
// into the test data.
Q_DECLARE_METATYPE(DelayEditEnd)

namespace {

// Two port names shared by the fixtures and the expected rows, so both sides compare the same
// strings.
const QString SynthA = QStringLiteral("Synth A");
const QString SynthB = QStringLiteral("Synth B");

// Looks a child up by object name and type; findChild yields null when no child matches, so a
// renamed control makes the calling test dereference null rather than fail a compare.
template <typename T> T* control(MIDIPatchTargetWidget* item, const char* name)
{
    return item->findChild<T*>(QString::fromLatin1(name));
}

// Collects the muted flag of every patch of one output in list order, so a whole row of mute
// states compares against one BoolList.
BoolList muteStates(const PatchViewFixture& f, int outputIndex)
{
    BoolList states;
    for (int i = 0; i < f.output(outputIndex)->getNumMIDIPatchTargets(); ++i) {
        states << f.patch(outputIndex, i)->isMuted();
    }
    return states;
}

// Flattens every patch of every output into port and channel pairs in allPatches order, the same
// order the port rows index with 'clicked'.
PortChannelList portsAndChannels(const PatchViewFixture& f)
{
    PortChannelList all;
    for (MIDIPatchTarget* p : f.allPatches()) {
        all << PortChannel(p->getMIDIOutputPortName(), p->getMIDIChannel());
    }
    return all;
}

// Reads the Active Button role, the colour a push button paints its face with.
QColor buttonColor(QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::Button);
}

} // namespace

// Each private slot is one test; functions ending in _data only fill the table that the slot of
// the same stem then runs once per row.
class TestPatchList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void itemShowsThePatch();
    void itemFollowsThePatch();
    void listHeightFollowsOpenFlags();
    void shiftClickOnATogglerOpensOrClosesEveryPatch();
    void listMirrorsTheOutput();
    void outputWithoutPatchesGivesAnEmptyList();
    void draggingAnItemAsksTheOutputToMove();

    void muteButtonGestures_data();
    void muteButtonGestures();
    void muteButtonFollowsTheOutputItemsPalette();

    void portChoiceGestures_data();
    void portChoiceGestures();

    void delayEdit_data();
    void delayEdit();
    void delayTypeButtonIgnoresExactlyShift();
    void colorStripIsPaintedInTheLabelsColour();
};

// Runs once before all tests, so the model rig and the application style are in place for every
// fixture.
void TestPatchList::initTestCase()
{
    ModelTestRig::setUp();
    styleTheApplication();
}

void TestPatchList::cleanup()
{
    // Runs after each test so a modifier override held by one test cannot change the gestures of
    // the next.
    clearKeyboardModifiersOverride();
}

void TestPatchList::itemShowsThePatch()
{
    PatchViewFixture f({{{SynthA, 3, QStringLiteral("Lead")}}});
    QVERIFY(f.show());
    MIDIPatchTargetWidget* item = f.item(0, 0);
    // 111 is the full height of an open item; the list heights checked later are multiples of it
    // plus one pixel between items.
    QCOMPARE(item->size(), QSize(441, 111));
    QCOMPARE(item->frameShape(), QFrame::Panel);
    QCOMPARE(item->frameShadow(), QFrame::Raised);

    auto* name = control<MIDIObjNameLabel>(item, "nameLabel");
    QCOMPARE(name->text(), QStringLiteral("Lead"));
    QVERIFY(name->font().bold());
    QCOMPARE(name->toolTip(), QStringLiteral("Patch Name"));
    // While the name is shortened its whole text is the tool tip instead.
    const QString longName = QStringLiteral("Lead ").repeated(20);
    // A name of 100 characters is long enough to be shortened at this item width, so the tool tip
    // switches to the full text.
    f.patch(0, 0)->setName(longName);
    QCOMPARE(name->toolTip(), longName);
    // Setting the short name back must also restore the fixed tool tip, not keep the long text.
    f.patch(0, 0)->setName(QStringLiteral("Lead"));
    QCOMPARE(name->toolTip(), QStringLiteral("Patch Name"));

    auto* mute = control<QPushButton>(item, "muteButton");
    QCOMPARE(mute->text(), QStringLiteral("M"));
    QCOMPARE(mute->size(), QSize(20, 21));
    QCOMPARE(mute->focusPolicy(), Qt::NoFocus);
    QCOMPARE(mute->toolTip(), QStringLiteral("Mute"));
    QVERIFY(mute->whatsThis().startsWith(QStringLiteral("<b>Mute toggle button.</b>  ")));

    // A port that is set but not open (the test rig opens none) is italic.
    auto* selector = control<MIDIPortChannelSelector>(item, "portChannelSelector");
    QVERIFY(selector->font().italic());
    QVERIFY(selector->whatsThis().contains(QStringLiteral("<b>Ctrl+Alt+Shift</b>: Set this")));

    auto* delayType = control<ClickableLabel>(item, "delayTypeButton");
    QCOMPARE(delayType->size(), QSize(12, 12));
    QCOMPARE(delayType->toolTip(), QStringLiteral("Delay Type: Constant"));

    auto* delay = control<ValueEntryLineEdit>(item, "delayEdit");
    QCOMPARE(delay->text(), QStringLiteral("0"));
    QCOMPARE(delay->maxLength(), 3);
    QCOMPARE(delay->toolTip(), QStringLiteral("Delay (ms)"));
    // The edit is exactly as wide as three W glyphs, matching its maxLength of 3.
    QCOMPARE(delay->width(),
             QFontMetrics(item->font()).boundingRect(QStringLiteral("WWW")).width());

    const QList<QPair<const char*, QString>> toolTips = {
        {"outputIconLabel", QStringLiteral("Output")},
        {"initializersIconLabel", QStringLiteral("Initializers")},
        {"transformsIconLabel", QStringLiteral("Transforms")},
        {"addInitializerButton", QStringLiteral("Add Initializer")},
        {"addTransformButton", QStringLiteral("Add Transform")},
    };
    // Each of these controls is looked up as a plain QWidget, since only its tool tip is checked.
    for (const auto& [name, tip] : toolTips) {
        QCOMPARE(control<QWidget>(item, name)->toolTip(), tip);
    }
    for (const char* name : {"addInitializerButton", "addTransformButton"}) {
        auto* button = control<MenuButton>(item, name);
        QCOMPARE(button->size(), QSize(20, 21));
        QCOMPARE(button->iconSize(), QSize(8, 8));
        QCOMPARE(button->focusPolicy(), Qt::NoFocus);
    }
    QCOMPARE(control<InitializerStripWidget>(item, "initializerStrip")->height(), 21);
    QCOMPARE(control<TransformStripWidget>(item, "transformStrip")->height(), 21);
}

void TestPatchList::itemFollowsThePatch()
{
    PatchViewFixture f({{{SynthA, 0, QStringLiteral("Lead")}}});
    QVERIFY(f.show());
    MIDIPatchTarget* patch = f.patch(0, 0);
    MIDIPatchTargetWidget* item = f.item(0, 0);

    patch->setMessageDelayInMillisecs(120);
    QCOMPARE(control<ValueEntryLineEdit>(item, "delayEdit")->text(), QStringLiteral("120"));

    patch->chooseNextMessageDelayType();
    QCOMPARE(control<ClickableLabel>(item, "delayTypeButton")->toolTip(),
             QStringLiteral("Delay Type: Random"));

    patch->setMuted(true);
    auto* mute = control<QPushButton>(item, "muteButton");
    QCOMPARE(mute->toolTip(), QStringLiteral("Unmute"));
    // A muted button gets its own fixed colour; muteButtonFollowsTheOutputItemsPalette checks the
    // same value.
    QCOMPARE(buttonColor(mute), QColor(203, 138, 50));

    // No port at all is not shown as a closed port.
    patch->setMIDIOutputPortName(QString());
    QVERIFY(!control<MIDIPortChannelSelector>(item, "portChannelSelector")->font().italic());

    patch->setName(QStringLiteral("Strings"));
    QCOMPARE(control<MIDIObjNameLabel>(item, "nameLabel")->text(), QStringLiteral("Strings"));
}

void TestPatchList::listHeightFollowsOpenFlags()
{
    PatchViewFixture f({numberedPatches(1), numberedPatches(3)});
    QVERIFY(f.show());
    MIDIPatchTargetStackWidget* single = f.list(0);
    // One open item gives 111; getHeightBasedOnContents and the actual height must agree once
    // shown.
    QCOMPARE(single->getHeightBasedOnContents(), 111);
    QCOMPARE(single->height(), 111);

    QSignalSpy heightChanged(single, &MIDIPatchTargetStackWidget::heightChanged);
    // Closing the innards leaves a 33 pixel item, and the list shrinks to match with no other
    // call.
    f.patch(0, 0)->showInnards(false);
    QCOMPARE(single->height(), 33);
    QCOMPARE(f.item(0, 0)->height(), 33);
    // The spy checks at least one emission, since resizing may announce the height more than once.
    QVERIFY(heightChanged.count() >= 1);
    for (const char* name : {"portChannelSelector", "delayEdit", "initializerStrip",
                             "addTransformButton", "transformStrip"}) {
        QVERIFY(!control<QWidget>(f.item(0, 0), name)->isVisible());
    }
    QVERIFY(control<QPushButton>(f.item(0, 0), "muteButton")->isVisible());

    MIDIPatchTargetStackWidget* three = f.list(1);
    // Three open items: 3 × 111 + 2 one-pixel gaps = 335.
    QCOMPARE(three->height(), 335);
    f.patch(1, 1)->showInnards(false);
    // One item closed: 2 × 111 + 33 + 2 = 257.
    QCOMPARE(three->height(), 257);
    f.patch(1, 1)->showInnards(true);
    QCOMPARE(three->height(), 335);

    // Clicking the toggler sets the model flag; the item follows it.
    auto* toggler = control<VisibilityToggler>(f.item(1, 2), "visibilityToggler");
    // The click goes through the widget, but the height is only checked after the model flag has
    // changed.
    QTest::mouseClick(toggler, Qt::LeftButton);
    QVERIFY(!f.patch(1, 2)->isShowingInnards());
    QCOMPARE(f.item(1, 2)->height(), 33);
    QCOMPARE(three->height(), 257);
}

void TestPatchList::shiftClickOnATogglerOpensOrClosesEveryPatch()
{
    PatchViewFixture f({numberedPatches(3), numberedPatches(2)});
    QVERIFY(f.show());
    auto* toggler = control<VisibilityToggler>(f.item(0, 1), "visibilityToggler");

    // Shift on any toggler applies the clicked item's new state to the whole output, not just to
    // the middle item that was clicked.
    QTest::mouseClick(toggler, Qt::LeftButton, Qt::ShiftModifier);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!f.patch(0, i)->isShowingInnards());
        QCOMPARE(f.item(0, i)->height(), 33);
    }
    // Three closed items: 3 × 33 + 2 = 101.
    QCOMPARE(f.list(0)->height(), 3 * 33 + 2);
    // Only this output's patches.
    QVERIFY(f.patch(1, 0)->isShowingInnards());

    // A second Shift-click on the same toggler opens all three again, back to 335.
    QTest::mouseClick(toggler, Qt::LeftButton, Qt::ShiftModifier);
    QCOMPARE(f.list(0)->height(), 335);
}

void TestPatchList::listMirrorsTheOutput()
{
    PatchViewFixture f({numberedPatches(3)});
    QVERIFY(f.show());
    MIDIOutput* output = f.output(0);
    MIDIPatchTargetStackWidget* list = f.list(0);
    // Counts ReorderWidget::widgetAdded to prove the output's new patch adds exactly one widget.
    QSignalSpy added(list, &ReorderWidget::widgetAdded);

    // A new patch is appended, so its widget lands at index 3 and four items give 4 × 111 + 3 =
    // 447.
    MIDIPatchTarget* fresh = output->createNewMIDIPatchTarget(false, QString());
    QCOMPARE(list->getNumWidgets(), 4);
    QCOMPARE(added.count(), 1);
    QCOMPARE(list->getWidgetIndex(list->getWidgetForPatchTarget(fresh)), 3);
    QCOMPARE(list->height(), 4 * 111 + 3);

    // Moving in the model must move the widget; no call is made on the list itself.
    output->moveMIDIPatchTargetToIndex(fresh, 0);
    QCOMPARE(list->getWidgetIndex(list->getWidgetForPatchTarget(fresh)), 0);

    // A QPointer clears itself when the widget is destroyed, so it can tell removal from deletion.
    QPointer<MIDIPatchTargetWidget> item = list->getWidgetForPatchTarget(f.patch(0, 2));
    output->removeMIDIPatchTarget(f.patch(0, 2), true);
    QCOMPARE(list->getNumWidgets(), 3);
    QCOMPARE(list->height(), 335);
    // The removed widget need not be destroyed at once, so QTRY_VERIFY keeps processing events
    // until the pointer clears.
    QTRY_VERIFY(item.isNull());
    // After the move and the removal, widget order must still match the output's patch order one
    // for one.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(
            static_cast<MIDIPatchTargetWidget*>(list->getWidgetAtIndex(i))->getMIDIPatchTarget(),
            f.patch(0, i));
    }
}

void TestPatchList::outputWithoutPatchesGivesAnEmptyList()
{
    // A setup file may hold an output without patches.
    PatchViewFixture f(QList<QList<PatchPlan>>{QList<PatchPlan>()});
    QVERIFY(f.show());
    QCOMPARE(f.list(0)->getNumWidgets(), 0);
    // An empty list has no gaps to count, so its height is 0, not -1.
    QCOMPARE(f.list(0)->getHeightBasedOnContents(), 0);

    f.output(0)->createNewMIDIPatchTarget(false, QString());
    QCOMPARE(f.list(0)->getNumWidgets(), 1);
    // The first patch added to an empty output gives one full 111 pixel item with no gap.
    QCOMPARE(f.list(0)->height(), 111);
}

void TestPatchList::draggingAnItemAsksTheOutputToMove()
{
    PatchViewFixture f({numberedPatches(3)});
    QVERIFY(f.show());
    MIDIPatchTarget* first = f.patch(0, 0);
    MIDIPatchTargetStackWidget* list = f.list(0);
    // Events go to the window handle with mapped points, so the press and moves reach whichever
    // widget lies under them, as a real mouse would.
    QWindow* window = f.window()->windowHandle();
    auto at = [&](QWidget* w, QPoint p) { return w->mapTo(f.window(), p); };

    // The left margin of the item is free: the press reaches the list.
    QWidget* item = f.item(0, 0);
    // Pressing at x = 4 halfway down the first item and moving 30 pixels down starts a reorder on
    // the list.
    QTest::mousePress(window, Qt::LeftButton, {}, at(item, QPoint(4, 60)));
    QTest::mouseMove(window, at(item, QPoint(4, 90)));
    QVERIFY(list->isReorderInProgress());
    // The drop bar counts in the height while it is shown.
    QCOMPARE(list->getHeightBasedOnContents(), 335 + 7 + 1);
    // Releasing 2 pixels above the list's bottom edge drops after the last item, so the first
    // patch should end at index 2.
    const QPoint below = at(list, QPoint(4, list->height() - 2));
    QTest::mouseMove(window, below);
    QTest::mouseRelease(window, Qt::LeftButton, {}, below);

    // The drop is checked in the model first; the widget order follows from the output moving the
    // patch.
    QCOMPARE(f.output(0)->getIndexOfMIDIPatchTarget(first), 2);
    QCOMPARE(list->getWidgetIndex(list->getWidgetForPatchTarget(first)), 2);
    // Once the drop ends the bar is gone and the height is back to 335.
    QCOMPARE(list->height(), 335);
}

// Mute ---------------------------------------------------------------------------

void TestPatchList::muteButtonGestures_data()
{
    QTest::addColumn<BoolList>("before");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<BoolList>("after");

    // Patch 1 is the only muted one, so each gesture row starts from a known mix.
    const BoolList mixed = {false, true, false, false};
    const Qt::KeyboardModifiers none = Qt::NoModifier;
    // With no modifier the clicked muted patch 1 is unmuted, leaving all four unmuted.
    QTest::newRow("none toggles this one") << mixed << 1 << none << BoolList{0, 0, 0, 0};
    QTest::newRow("Meta toggles this one")
        << mixed << 2 << Qt::KeyboardModifiers(Qt::MetaModifier) << BoolList{0, 1, 1, 0};
    // Alt mutes the clicked patch and every patch after it; patch 1 before it is left as it was.
    QTest::newRow("Alt: this and later")
        << mixed << 2 << Qt::KeyboardModifiers(Qt::AltModifier) << BoolList{0, 1, 1, 1};
    // Alt on a muted patch unmutes it and the ones after it, leaving earlier patches muted.
    QTest::newRow("Alt on a muted one unmutes from it")
        << BoolList{1, 1, 1, 1} << 1 << Qt::KeyboardModifiers(Qt::AltModifier)
        << BoolList{1, 0, 0, 0};
    // Shift sets every patch to the clicked one's new state; clicking unmuted patch 2 mutes all
    // four.
    QTest::newRow("Shift: every patch")
        << mixed << 2 << Qt::KeyboardModifiers(Qt::ShiftModifier) << BoolList{1, 1, 1, 1};
    // Shift with Alt falls back to the plain toggle, unlike either modifier alone.
    QTest::newRow("Shift+Alt toggles this one")
        << mixed << 2 << (Qt::ShiftModifier | Qt::AltModifier) << BoolList{0, 1, 1, 0};
    // Ctrl solos the clicked patch: it ends unmuted and every other patch muted, whatever its
    // state before.
    QTest::newRow("Ctrl solos a muted one")
        << mixed << 1 << Qt::KeyboardModifiers(Qt::ControlModifier) << BoolList{1, 0, 1, 1};
    QTest::newRow("Ctrl solos an unmuted one")
        << mixed << 0 << Qt::KeyboardModifiers(Qt::ControlModifier) << BoolList{0, 1, 1, 1};
    // When the clicked patch is already the only unmuted one, Ctrl unmutes every patch instead.
    QTest::newRow("Ctrl on the only unmuted one unsolos")
        << BoolList{1, 1, 0, 1} << 2 << Qt::KeyboardModifiers(Qt::ControlModifier)
        << BoolList{0, 0, 0, 0};
}

void TestPatchList::muteButtonGestures()
{
    QFETCH(BoolList, before);
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(BoolList, after);

    PatchViewFixture f({numberedPatches(4)});
    QVERIFY(f.show());
    for (int i = 0; i < before.size(); ++i) {
        f.patch(0, i)->setMuted(before.at(i));
    }
    // QPushButton::click takes no modifiers, so the gesture handler reads the held ones set here.
    PatchViewFixture::holdModifiers(modifiers);
    control<QPushButton>(f.item(0, clicked), "muteButton")->click();
    QCOMPARE(muteStates(f, 0), after);
    // Each button's tool tip must follow its own patch's state, including the patches the gesture
    // changed indirectly.
    for (int i = 0; i < after.size(); ++i) {
        auto* button = control<QPushButton>(f.item(0, i), "muteButton");
        QCOMPARE(button->toolTip(),
                 after.at(i) ? QStringLiteral("Unmute") : QStringLiteral("Mute"));
    }
}

void TestPatchList::muteButtonFollowsTheOutputItemsPalette()
{
    // Unmuted, the button has no palette of its own: it follows the output
    // item around it as that turns active and back.
    PatchViewFixture f({numberedPatches(1)});
    QVERIFY(f.show());
    QWidget* outputItem = f.window();
    auto* mute = control<QPushButton>(f.item(0, 0), "muteButton");
    const QColor activated = getActivatedPalette().color(QPalette::Active, QPalette::Button);
    const QColor plain = getDefaultPalette().color(QPalette::Active, QPalette::Button);
    // The two palettes must differ, or the follow checks below could pass without the button
    // following anything.
    QVERIFY(activated != plain);

    // The output item always carries a palette of its own.
    outputItem->setPalette(getDefaultPalette());
    QCOMPARE(buttonColor(mute), plain);
    f.patch(0, 0)->setMuted(true);
    // Muting overrides the inherited palette with the fixed muted colour; unmuting drops that
    // override again.
    QCOMPARE(buttonColor(mute), QColor(203, 138, 50));
    f.patch(0, 0)->setMuted(false);
    QCOMPARE(buttonColor(mute), plain);
    // While unmuted the button takes whatever the output item shows, here the activated colour.
    outputItem->setPalette(getActivatedPalette());
    QCOMPARE(buttonColor(mute), activated);
    outputItem->setPalette(getDefaultPalette());
    QCOMPARE(buttonColor(mute), plain);
}

// Port and channel -------------------------------------------------------------------

void TestPatchList::portChoiceGestures_data()
{
    QTest::addColumn<int>("clicked"); // index into all patches of the input
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QString>("port");
    QTest::addColumn<int>("channel");
    QTest::addColumn<PortChannelList>("after");

    // The fixture: output 1 holds A/0, A/1, B/0; output 2 holds A/0, B/5, A/any.
    const PortChannel a0(SynthA, 0), a1(SynthA, 1), b0(SynthB, 0), b5(SynthB, 5),
        aAny(SynthA, AnyMIDIChannel), b9(SynthB, 9);
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;

    // With no modifier, Shift alone or Meta, only clicked patch 1 moves from A/1 to B/9.
    QTest::newRow("none: this patch")
        << 1 << Qt::KeyboardModifiers() << SynthB << 9 << PortChannelList{a0, b9, b0, a0, b5, aAny};
    QTest::newRow("Shift alone: this patch")
        << 1 << shift << SynthB << 9 << PortChannelList{a0, b9, b0, a0, b5, aAny};
    QTest::newRow("Meta: this patch") << 1 << Qt::KeyboardModifiers(Qt::MetaModifier) << SynthB << 9
                                      << PortChannelList{a0, b9, b0, a0, b5, aAny};
    // Alt sets the port of each patch of the clicked output to Synth B but keeps each channel, so
    // A/0 becomes B/0.
    QTest::newRow("Alt: every port of the output, channels kept")
        << 1 << alt << SynthB << 9 << PortChannelList{b0, b9, b0, a0, b5, aAny};
    // Alt with Shift does the same across both outputs, including the any-channel patch.
    QTest::newRow("Alt+Shift: every port of the input")
        << 1 << (alt | shift) << SynthB << 9
        << PortChannelList{b0, b9, b0, b0, b5, PortChannel(SynthB, AnyMIDIChannel)};
    // Ctrl moves every patch of the output that was on the clicked patch's old A/0 to B/9; A/1 and
    // B/0 stay.
    QTest::newRow("Ctrl: reroute in the output")
        << 0 << ctrl << SynthB << 9 << PortChannelList{b9, a1, b0, a0, b5, aAny};
    // Ctrl with Shift also moves the second output's A/0, since it matches the old port and
    // channel.
    QTest::newRow("Ctrl+Shift: reroute in the input")
        << 0 << (ctrl | shift) << SynthB << 9 << PortChannelList{b9, a1, b0, b9, b5, aAny};
    // Patch 5 is on any channel; Ctrl there changes only that patch, whether or not Shift is held.
    QTest::newRow("Ctrl on a patch on any channel takes the port")
        << 5 << ctrl << SynthB << 9 << PortChannelList{a0, a1, b0, a0, b5, b9};
    QTest::newRow("Ctrl+Shift on a patch on any channel")
        << 5 << (ctrl | shift) << SynthB << 9 << PortChannelList{a0, a1, b0, a0, b5, b9};
    // Ctrl with Alt sets the clicked patch and the later ones in its output to B, with channels 9,
    // 10 and so on.
    QTest::newRow("Ctrl+Alt: this and later, channels counting up")
        << 1 << (ctrl | alt) << SynthB << 9
        << PortChannelList{a0, b9, PortChannel(SynthB, 10), a0, b5, aAny};
    // Adding Shift carries the count through the later output too, giving channels 11, 12 and 13.
    QTest::newRow("Ctrl+Alt+Shift: on through the later outputs")
        << 1 << (ctrl | alt | shift) << SynthB << 9
        << PortChannelList{a0,
                           b9,
                           PortChannel(SynthB, 10),
                           PortChannel(SynthB, 11),
                           PortChannel(SynthB, 12),
                           PortChannel(SynthB, 13)};
    // An empty port with any channel is passed straight through to the clicked patch.
    QTest::newRow("none, no port and any channel")
        << 2 << Qt::KeyboardModifiers() << QString() << int(AnyMIDIChannel)
        << PortChannelList{a0, a1, PortChannel(QString(), AnyMIDIChannel), a0, b5, aAny};
}

void TestPatchList::portChoiceGestures()
{
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QString, port);
    QFETCH(int, channel);
    QFETCH(PortChannelList, after);

    PatchViewFixture f({{{SynthA, 0, QStringLiteral("A0")},
                         {SynthA, 1, QStringLiteral("A1")},
                         {SynthB, 0, QStringLiteral("B0")}},
                        {{SynthA, 0, QStringLiteral("A0")},
                         {SynthB, 5, QStringLiteral("B5")},
                         {SynthA, AnyMIDIChannel, QStringLiteral("Any")}}});
    QVERIFY(f.show());
    // Each output holds three patches, so 'clicked' 5 gives output 5 / 3 = 1 and item 5 % 3 = 2.
    const int outputIndex = clicked / 3;
    MIDIPatchTargetWidget* item = f.item(outputIndex, clicked % 3);
    auto* selector = control<MIDIPortChannelSelector>(item, "portChannelSelector");
    // Fault guarded: the port was set first and the channel after it, so
    // between the two the patch sent to the new port on the old channel.
    // Whenever the clicked patch announces a change, it holds both.
    MIDIPatchTarget* patch = f.allPatches().at(clicked);
    PortChannelList announced;
    // Records the patch's port and channel at each change signal, so a half-applied state would
    // show up in announced.
    const auto recordWhatItHolds = [&] {
        announced << PortChannel(patch->getMIDIOutputPortName(), patch->getMIDIChannel());
    };
    connect(patch, &MIDIPatchTarget::midiPortNameChangedTo, this, recordWhatItHolds);
    connect(patch, &MIDIPatchTarget::midiChannelChangedTo, this, recordWhatItHolds);
    // The modifiers are the ones the selector reports, not the ones held now.
    PatchViewFixture::holdModifiers(Qt::NoModifier);
    // The signal is emitted directly instead of clicking the selector; BYTE narrows the channel as
    // the signal's parameter requires.
    emit selector->portAndChannelChangedTo(port, BYTE(channel), modifiers);
    QCOMPARE(portsAndChannels(f), after);
    // At least one announcement must arrive, or the loop below would pass without checking
    // anything.
    QVERIFY(!announced.isEmpty());
    for (const PortChannel& held : std::as_const(announced))
        QCOMPARE(held, after.at(clicked));
}

// Delay ------------------------------------------------------------------------

void TestPatchList::delayEdit_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<DelayEditEnd>("end");
    QTest::addColumn<bool>("refused");
    QTest::addColumn<int>("delayAfter");
    QTest::addColumn<QString>("textAfter");

    // The patch's delay is 7 before each row.
    QTest::newRow("in range, Return") << "120" << DelayEditEnd::Return << false << 120 << "120";
    QTest::newRow("in range, left") << "450" << DelayEditEnd::Tab << false << 450 << "450";
    QTest::newRow("500, Return") << "500" << DelayEditEnd::Return << false << 500 << "500";
    QTest::newRow("0, left") << "0" << DelayEditEnd::Tab << false << 0 << "0";
    // The same delay with leading zeros changes nothing and keeps the text.
    QTest::newRow("the same with leading zeros")
        << "007" << DelayEditEnd::Return << false << 7 << "007";
    // Regression: text the validator never lets finish stayed on show after
    // Return, and leaving the edit put the old delay back without a word.
    QTest::newRow("600, Return") << "600" << DelayEditEnd::Return << true << 7 << "7";
    QTest::newRow("600, left") << "600" << DelayEditEnd::Tab << true << 7 << "7";
    // Empty text is refused the same way as a value out of range.
    QTest::newRow("nothing, Return") << "" << DelayEditEnd::Return << true << 7 << "7";
    QTest::newRow("nothing, left") << "" << DelayEditEnd::Tab << true << 7 << "7";
}

void TestPatchList::delayEdit()
{
    QFETCH(QString, typed);
    QFETCH(DelayEditEnd, end);
    QFETCH(bool, refused);
    QFETCH(int, delayAfter);
    QFETCH(QString, textAfter);

    // A second patch, whose delay edit the Tab key moves on to.
    PatchViewFixture f({numberedPatches(2)});
    QVERIFY(f.show());
    // The window must be active for keyboard focus and the Tab move to behave as for a user.
    QApplication::setActiveWindow(f.window());
    QVERIFY(QTest::qWaitForWindowActive(f.window()));
    MIDIPatchTarget* patch = f.patch(0, 0);
    patch->setMessageDelayInMillisecs(7);
    auto* edit = control<ValueEntryLineEdit>(f.item(0, 0), "delayEdit");
    // Clearing the modified flag after setting 7 lets the refused rows show that no write reached
    // the patch.
    patch->setModified(false);

    // Catches any message box for the rest of the test so it can be counted and checked without
    // showing.
    MessageBoxCatcher boxes;
    edit->setFocus(Qt::MouseFocusReason);
    // Selecting all and deleting empties the edit before typing, so typed is its whole text.
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, typed);
    QCOMPARE(edit->text(), typed);
    QTest::keyClick(edit, end == DelayEditEnd::Return ? Qt::Key_Return : Qt::Key_Tab);
    if (end == DelayEditEnd::Tab) {
        // Tab must have moved focus on; only then does leaving the edit trigger its check.
        QVERIFY(!edit->hasFocus());
    }
    // A box for leaving comes once the focus has moved; once this returns,
    // any box has been up and answered.
    QCoreApplication::processEvents();

    // Only refused rows raise a box, and exactly one, whether ended by Return or by leaving.
    QCOMPARE(boxes.boxes.size(), refused ? 1 : 0);
    if (refused) {
        const MessageBoxCatcher::Box& box = boxes.boxes.constFirst();
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.title, QStringLiteral("Value Error"));
        QCOMPARE(box.text,
                 QStringLiteral("The delay must be an integer between 0 and 500 milliseconds."));
        // The box is parented to the patch item, not to the edit or the window.
        QCOMPARE(box.parent, f.item(0, 0));
        QVERIFY(!patch->isModified());
    }
    QCOMPARE(patch->getMessageDelayInMillisecs(), delayAfter);
    QCOMPARE(edit->text(), textAfter);
}

void TestPatchList::delayTypeButtonIgnoresExactlyShift()
{
    PatchViewFixture f({numberedPatches(1)});
    QVERIFY(f.show());
    MIDIPatchTarget* patch = f.patch(0, 0);
    auto* button = control<ClickableLabel>(f.item(0, 0), "delayTypeButton");

    // A press with only Shift held is ignored and leaves the delay constant.
    QTest::mousePress(button, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(patch->isMessageDelayConstant());
    // A plain press switches constant to random.
    QTest::mousePress(button, Qt::LeftButton);
    QVERIFY(patch->isMessageDelayRandom());
    QCOMPARE(button->toolTip(), QStringLiteral("Delay Type: Random"));
    // Shift with Alt is not exactly Shift, so this press counts, even with the right button, and
    // switches back to constant.
    QTest::mousePress(button, Qt::RightButton, Qt::ShiftModifier | Qt::AltModifier);
    QVERIFY(patch->isMessageDelayConstant());
}

void TestPatchList::colorStripIsPaintedInTheLabelsColour()
{
    PatchViewFixture f({numberedPatches(2)});
    QVERIFY(f.show());
    ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
    MIDIPatchTargetWidget* item = f.item(0, 0);
    // Choice 2 is used only as a colour to find in the grabbed images.
    const QColor label = registry->getColorOfChoiceAtIndex(2);

    // Before any label is set, the strip's position does not show the label colour.
    QVERIFY(item->grab().toImage().pixelColor(4, 50) != label);
    f.patch(0, 0)->setColorLabel(2);
    QImage image = item->grab().toImage();
    // Columns 1 and 8 hold the colour while column 9 does not, so the strip ends at x = 8.
    QCOMPARE(image.pixelColor(1, 50), label);
    QCOMPARE(image.pixelColor(8, 50), label);
    QVERIFY(image.pixelColor(9, 50) != label);
    // Only the labelled patch's item changes; its neighbour keeps its plain strip.
    QVERIFY(f.item(0, 1)->grab().toImage().pixelColor(4, 50) != label);

    f.patch(0, 0)->clearColorLabel();
    // Clearing the label removes the colour again.
    QVERIFY(item->grab().toImage().pixelColor(4, 50) != label);
}

// Creates the application and runs every slot; the moc include supplies the Q_OBJECT code for a
// class declared in this file.
QTEST_MAIN(TestPatchList)
#include "tst_patch_list.moc"
