/*
 * Tests for MIDIRouteInputStackWidget and its MIDIRouteInputWidget items, shown on their own in a
 * window over a four-input setup that init builds. Tests reach an item through its route and reach
 * the item's children by object name. They act on them with mouse events sent to the list's
 * window, with signals emitted directly as the child widgets would, with menus that are built and
 * then triggered, or with menus really exec'd via runContextMenuAt. The checks compare the model
 * with what the items show: palettes for active, hover and default, heights for open and closed,
 * and list order against model order. cleanup destroys the list, clears the current setup, flushes
 * deferred deletes and empties the clipboard.
 */
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "setupview/MIDIRouteInputStackWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "setupview/ModifierKeys.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ColorChoiceAction.h"
#include "widgets/ColorChoiceMenu.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/ShrinkableLabel.h"
#include "widgets/VisibilityToggler.h"

#include "../model/ModelTestRig.h"
#include "support/MenuHelpers.h"

#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <thread>

using Modifiers = Qt::KeyboardModifiers;
using IntList = QList<int>;

Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// Every gesture of the input items, over a setup of four inputs whose ports
// and channels are known. Modifier-dependent gestures read the modifiers
// through the setup view's override; the port selector reports its own.
class TestInputList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void itemShowsTheInput();
    void togglerOpensAndClosesItems_data();
    void togglerOpensAndClosesItems();
    void portChoiceRows_data();
    void portChoiceRows();
    void substitutePortIsShown();
    void activationCombosWriteOnlyUserChoices();
    void pressesMakeTheInputActive_data();
    void pressesMakeTheInputActive();
    void queuedActiveNoticeShowsTheInputsState();
    void hoverShowsDescriptionAndHoverPalette();
    void colorLabels_data();
    void colorLabels();
    void contextMenuEntries_data();
    void contextMenuEntries();
    void pasteAddsTheOutputOnlyWhileTheClipboardHoldsOne();
    void duplicateAndCopyOutputDescriptions();
    void removal_data();
    void removal();
    void contextMenusRunForReal();
    void listMirrorsTheSetup();
    void dragAsksTheSetupToMove();
    void activityFromAReceiveThreadBlinksTheLight();

private:
    // Maps a model index to its widget via the route, so it follows the model's order, not the
    // list's.
    MIDIRouteInputWidget* item(int index) const
    {
        return list->getWidgetForRoute(setup->getMIDIRouteAtIndex(index));
    }
    template <typename T> T* child(int index, const char* name) const
    {
        return item(index)->findChild<T*>(QString::fromLatin1(name));
    }
    // The setup's inputs in model order, compared with shownRoutes() to check that the list
    // mirrors the model.
    QList<MIDIRoute*> routes() const
    {
        QList<MIDIRoute*> all;
        for (int i = 0; i < setup->getNumMIDIRoutes(); ++i) {
            all << setup->getMIDIRouteAtIndex(i);
        }
        return all;
    }
    // The listed items' inputs, in list order.
    QList<MIDIRoute*> shownRoutes() const
    {
        QList<MIDIRoute*> shown;
        for (int i = 0; i < list->getNumWidgets(); ++i) {
            // qobject_cast skips any list entry that is not an input item.
            if (auto* w = qobject_cast<MIDIRouteInputWidget*>(list->getWidgetAtIndex(i))) {
                shown << w->getMIDIRoute();
            }
        }
        return shown;
    }
    // The Window colour is what tells the activated, hover and default palettes apart in these
    // tests.
    static QColor windowColor(QWidget* w) { return w->palette().color(QPalette::Window); }
    static ColorChoiceMenu* colorSubmenu(QMenu* menu);
    // The list is a top-level window, so its coordinates are the window's; mouse events sent to
    // windowHandle() need points in these coordinates.
    QPoint inList(QWidget* w, QPoint p) const { return w->mapTo(list.get(), p); }
    // A spot of an item that none of its children covers.
    static QPoint freeSpot(QWidget* item)
    {
        // Scans down the column at x = 200 from y = 5 for the first point with no child under it,
        // falling back to (200, 2).
        for (int y = 5; y < item->height(); ++y) {
            if (!item->childAt(QPoint(200, y))) {
                return QPoint(200, y);
            }
        }
        return QPoint(200, 2);
    }

    MIDIRoutingSetup* setup = nullptr;
    std::unique_ptr<MIDIRouteInputStackWidget> list;
};

void TestInputList::initTestCase()
{
    ModelTestRig::setUp();
    // Makes the drag test's 10-pixel move start a drag whatever the platform's default distance
    // is.
    QApplication::setStartDragDistance(4);
}

// Four inputs: 0 Keys In ch 1, 1 Keys In ch 4, 2 Pads In ch 8, 3 Keys In ch 10.
void TestInputList::init()
{
    setup = MIDIRoutingSetupManager::GetInstance()->createNewRoutingSetup(true, QString());
    const QStringList ports = {"Keys In", "Keys In", "Pads In", "Keys In"};
    const IntList channels = {0, 3, 7, 9};
    // Channels are stored zero-based, so 0, 3, 7 and 9 are the channels 1, 4, 8 and 10 of the note
    // above.
    for (int i = 0; i < 4; ++i) {
        MIDIRoute* route = setup->createNewMIDIRoute(false);
        route->setName(QStringLiteral("In%1").arg(i));
        QVERIFY(route->setMIDIInputPortName(ports.at(i)));
        route->setMIDIChannel(BYTE(channels.at(i)));
    }
    setup->setActiveRoute(setup->getMIDIRouteAtIndex(0));
    // The list is built on the setup directly; this setup is not made current through the manager.
    list = std::make_unique<MIDIRouteInputStackWidget>(setup, nullptr);
    list->resize(320, 500);
    list->show();
    QVERIFY(QTest::qWaitForWindowExposed(list.get()));
    // Lets queued updates, such as the active input's palette, run before the tests read the
    // items.
    QCoreApplication::processEvents();
}

void TestInputList::cleanup()
{
    clearKeyboardModifiersOverride();
    list.reset();
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QGuiApplication::clipboard()->clear();
}

ColorChoiceMenu* TestInputList::colorSubmenu(QMenu* menu)
{
    // Null when the entry is missing or its submenu is not a ColorChoiceMenu.
    QAction* action = menuEntry(menu, QStringLiteral("Set Color Label"));
    return action ? qobject_cast<ColorChoiceMenu*>(action->menu()) : nullptr;
}

void TestInputList::itemShowsTheInput()
{
    MIDIRouteInputWidget* first = item(0);
    QCOMPARE(first->size(), QSize(295, 85));
    QCOMPARE(first->frameShape(), QFrame::Panel);
    QCOMPARE(first->frameShadow(), QFrame::Raised);
    QCOMPARE(list->getNumWidgets(), 4);

    auto* method = child<NoWheelComboBox>(0, "activationMethodCombo");
    // "Note On" and "Program Change" come first, then CC0 to CC119, so 2 + 120 = 122 entries and a
    // CC number n sits at index n + 2.
    QCOMPARE(method->count(), 122);
    QCOMPARE(method->itemText(0), QStringLiteral("Note On"));
    QCOMPARE(method->itemText(1), QStringLiteral("Program Change"));
    QCOMPARE(method->itemText(2), QStringLiteral("CC0"));
    QCOMPARE(method->itemText(121), QStringLiteral("CC119"));
    QCOMPARE(method->toolTip(), QStringLiteral("Activation Method"));
    QCOMPARE(method->height(), 21);
    QCOMPARE(method->focusPolicy(), Qt::NoFocus);
    auto* specificity = child<NoWheelComboBox>(0, "activationSpecificityCombo");
    QCOMPARE(specificity->count(), 2);
    QCOMPARE(specificity->itemText(1), QStringLiteral("Range"));
    QCOMPARE(specificity->toolTip(), QStringLiteral("Activation Specificity"));

    auto* name = child<MIDIObjNameLabel>(0, "nameLabel");
    QCOMPARE(name->toolTip(), QStringLiteral("MIDI Input Name"));
    QVERIFY(name->font().bold());
    QVERIFY(name->whatsThis().startsWith(QStringLiteral("<b>MIDI input name.</b>  ")));
    auto* light = child<ActivityIndicator>(0, "activityIndicator");
    QCOMPARE(light->size(), QSize(12, 12));
    QCOMPARE(light->toolTip(), QStringLiteral("MIDI Activity Indicator"));
    QCOMPARE(child<QLabel>(0, "inputIconLabel")->toolTip(), QStringLiteral("Input"));

    auto* selector = child<MIDIPortChannelSelector>(1, "portChannelSelector");
    QCOMPARE(selector->height(), 21);
    QVERIFY(selector->whatsThis().contains(QStringLiteral("<b>Ctrl+Alt</b>: Set all inputs")));
    // No port is open without a MIDI system: the set port shows in italics.
    QVERIFY(selector->font().italic());

    // The active input's palette, the others' default one.
    QTRY_COMPARE(windowColor(item(0)), getActivatedPalette().color(QPalette::Window));
    QCOMPARE(windowColor(item(1)), getDefaultPalette().color(QPalette::Window));
}

void TestInputList::togglerOpensAndClosesItems_data()
{
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<bool>("startOpen");
    QTest::addColumn<IntList>("expectedHeights");

    // An open item is 85 high and a closed one 33. A plain click toggles only input 1, and Shift
    // applies input 1's new state to every item.
    QTest::newRow("click closes this one") << Modifiers() << true << IntList{85, 33, 85, 85};
    QTest::newRow("click opens this one") << Modifiers() << false << IntList{33, 85, 33, 33};
    QTest::newRow("shift-click closes all")
        << Modifiers(Qt::ShiftModifier) << true << IntList{33, 33, 33, 33};
    QTest::newRow("shift-click opens all")
        << Modifiers(Qt::ShiftModifier) << false << IntList{85, 85, 85, 85};
    QTest::newRow("ctrl+shift is a plain click")
        << Modifiers(Qt::ShiftModifier | Qt::ControlModifier) << true << IntList{85, 33, 85, 85};
}

void TestInputList::togglerOpensAndClosesItems()
{
    QFETCH(Modifiers, modifiers);
    QFETCH(bool, startOpen);
    QFETCH(IntList, expectedHeights);

    // Every input starts in the same state, so the rows can predict the result of toggling input
    // 1.
    setup->showInnardsOfAllRoutes(startOpen);
    auto* toggler = child<VisibilityToggler>(1, "visibilityToggler");
    QTest::mouseClick(toggler, Qt::LeftButton, modifiers);
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(item(i)->height(), expectedHeights.at(i));
        // The height, the model flag and the visibility of the activation combo must all agree;
        // the width never changes.
        QCOMPARE(setup->getMIDIRouteAtIndex(i)->isShowingInnards(), expectedHeights.at(i) == 85);
        QCOMPARE(child<NoWheelComboBox>(i, "activationMethodCombo")->isVisible(),
                 expectedHeights.at(i) == 85);
        QCOMPARE(item(i)->width(), 295);
    }
}

void TestInputList::portChoiceRows_data()
{
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<int>("channel");
    QTest::addColumn<QStringList>("expectedPorts");
    QTest::addColumn<IntList>("expectedChannels");

    const QStringList onlyThis = {"Keys In", "Pads In", "Pads In", "Keys In"};
    const IntList channelOnThis = {0, 5, 7, 9};
    // No modifiers: only input 1 moves, taking Pads In and channel index 5.
    QTest::newRow("none") << Modifiers() << 5 << onlyThis << channelOnThis;
    QTest::newRow("alt: every input")
        << Modifiers(Qt::AltModifier) << 5
        << QStringList{"Pads In", "Pads In", "Pads In", "Pads In"} << channelOnThis;
    // Inputs 0 and 3 share input 1's port; 2 is on Pads In already.
    QTest::newRow("ctrl: reroute the port, keep channels")
        << Modifiers(Qt::ControlModifier) << 5
        << QStringList{"Pads In", "Pads In", "Pads In", "Pads In"} << channelOnThis;
    // Ctrl+Alt changes the clicked input and those after it, counting channels up from the chosen
    // one and wrapping after 15: inputs 1, 2 and 3 get 15, 0 and 1, and input 0 is untouched.
    QTest::newRow("ctrl+alt from channel 16")
        << Modifiers(Qt::ControlModifier | Qt::AltModifier) << 15
        << QStringList{"Keys In", "Pads In", "Pads In", "Pads In"} << IntList{0, 15, 0, 1};
    // From "any", the clicked input takes any and the inputs after it count from 0.
    QTest::newRow("ctrl+alt from any")
        << Modifiers(Qt::ControlModifier | Qt::AltModifier) << int(AnyMIDIChannel)
        << QStringList{"Keys In", "Pads In", "Pads In", "Pads In"}
        << IntList{0, int(AnyMIDIChannel), 0, 1};
    QTest::newRow("alt+shift is plain")
        << Modifiers(Qt::AltModifier | Qt::ShiftModifier) << 5 << onlyThis << channelOnThis;
    QTest::newRow("ctrl+shift is plain")
        << Modifiers(Qt::ControlModifier | Qt::ShiftModifier) << 5 << onlyThis << channelOnThis;
    QTest::newRow("meta is plain") << Modifiers(Qt::MetaModifier) << 5 << onlyThis << channelOnThis;
    QTest::newRow("shift is plain")
        << Modifiers(Qt::ShiftModifier) << 5 << onlyThis << channelOnThis;
}

void TestInputList::portChoiceRows()
{
    QFETCH(Modifiers, modifiers);
    QFETCH(int, channel);
    QFETCH(QStringList, expectedPorts);
    QFETCH(IntList, expectedChannels);

    auto* selector = child<MIDIPortChannelSelector>(1, "portChannelSelector");
    // Fault guarded: the port was set first and the channel after it, so
    // between the two the input listened on the new port with the old
    // channel. Whenever the clicked input announces a change, it holds both.
    MIDIRoute* clicked = setup->getMIDIRouteAtIndex(1);
    QList<QPair<QString, int>> announced;
    const auto recordWhatItHolds = [&] {
        announced << qMakePair(clicked->getMIDIInputPortName(), int(clicked->getMIDIChannel()));
    };
    connect(clicked, &MIDIRoute::midiPortNameChangedTo, this, recordWhatItHolds);
    connect(clicked, &MIDIRoute::midiChannelChangedTo, this, recordWhatItHolds);
    // Emits the selector's signal directly, as if the user had chosen a port and channel with
    // these modifiers.
    emit selector->portAndChannelChangedTo(QStringLiteral("Pads In"), BYTE(channel), modifiers);
    for (int i = 0; i < 4; ++i) {
        MIDIRoute* route = setup->getMIDIRouteAtIndex(i);
        QCOMPARE(route->getMIDIInputPortName(), expectedPorts.at(i));
        QCOMPARE(int(route->getMIDIChannel()), expectedChannels.at(i));
    }
    QVERIFY(!announced.isEmpty());
    for (const auto& held : std::as_const(announced))
        QCOMPARE(held, qMakePair(expectedPorts.at(1), expectedChannels.at(1)));
}

void TestInputList::substitutePortIsShown()
{
    // A port that is missing when chosen: the input takes another one, and
    // the selector shows what the input really uses.
    ModelTestRig::get().clearPosts();
    auto* selector = child<MIDIPortChannelSelector>(1, "portChannelSelector");
    auto* label = selector->findChild<ShrinkableLabel*>();
    emit selector->portAndChannelChangedTo(QStringLiteral("Gone In"), 2, Qt::NoModifier);
    const QString port = setup->getMIDIRouteAtIndex(1)->getMIDIInputPortName();
    QVERIFY(port != QStringLiteral("Gone In"));
    // Substituting another port posts at least one warning or error through the rig.
    QVERIFY(!ModelTestRig::get().warnings.isEmpty() || !ModelTestRig::get().errors.isEmpty());
    QVERIFY2(label->text().startsWith(port == QStringLiteral("Pads In") ? QStringLiteral("Stage")
                                                                        : port),
             qPrintable(label->text()));
    // The channel index 2 that was sent is shown one-based as "Ch. 3"; likewise 11 shows as "Ch.
    // 12" below.
    QVERIFY(label->text().endsWith(QStringLiteral("Ch. 3")));

    // The channel alone from the model: the selector follows too.
    setup->getMIDIRouteAtIndex(1)->setMIDIChannel(11);
    QVERIFY(label->text().endsWith(QStringLiteral("Ch. 12")));
}

void TestInputList::activationCombosWriteOnlyUserChoices()
{
    MIDIRoute* route = setup->getMIDIRouteAtIndex(2);
    auto* method = child<NoWheelComboBox>(2, "activationMethodCombo");
    auto* specificity = child<NoWheelComboBox>(2, "activationSpecificityCombo");
    QSignalSpy methodChanges(route, &MIDIRoute::outputActivationMethodChangedTo);

    // A programmatic index change does not count as a user choice, so the model keeps method 0 and
    // no change signal is emitted.
    method->setCurrentIndex(9); // not a user choice
    QCOMPARE(route->getOutputActivationMethod(), 0);
    QCOMPARE(methodChanges.count(), 0);

    emit method->activated(9);
    // activated(9) does write: index 9 minus the two leading entries gives CC7.
    QCOMPARE(route->getOutputActivationMethod(), 9); // CC7
    emit specificity->activated(1);
    QVERIFY(route->isOutputActivationValueRange());
    emit method->activated(1);
    QVERIFY(route->isActivationMethodProgramChange());
    // Other inputs are untouched.
    QCOMPARE(setup->getMIDIRouteAtIndex(1)->getOutputActivationMethod(), 0);
}

void TestInputList::pressesMakeTheInputActive_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("expectedActive");

    // A left press anywhere on input 2, whether on a free spot or on the name, light or icon,
    // makes input 2 active; right and middle presses leave input 0 active.
    QTest::newRow("left, free area") << int(Qt::LeftButton) << "free" << 2;
    QTest::newRow("left, name") << int(Qt::LeftButton) << "nameLabel" << 2;
    QTest::newRow("left, light") << int(Qt::LeftButton) << "activityIndicator" << 2;
    QTest::newRow("left, icon") << int(Qt::LeftButton) << "inputIconLabel" << 2;
    QTest::newRow("right") << int(Qt::RightButton) << "free" << 0;
    QTest::newRow("middle") << int(Qt::MiddleButton) << "free" << 0;
}

void TestInputList::pressesMakeTheInputActive()
{
    QFETCH(int, button);
    QFETCH(QString, where);
    QFETCH(int, expectedActive);

    QWidget* target = item(2);
    QPoint at;
    if (where == QLatin1String("free")) {
        at = freeSpot(target);
    } else {
        target = item(2)->findChild<QWidget*>(where);
        at = target->rect().center();
    }
    // A right press opens the context menu on this platform: close it.
    QTimer::singleShot(50, this, [] {
        if (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    // Sent to the window at list coordinates, so Qt's own hit testing delivers the press to the
    // child under the point.
    QTest::mousePress(list->windowHandle(), Qt::MouseButton(button), {}, inList(target, at));
    QTest::mouseRelease(list->windowHandle(), Qt::MouseButton(button), {}, inList(target, at));
    QCOMPARE(setup->getIndexOfMIDIRoute(setup->getActiveRoute()), expectedActive);
    QTRY_COMPARE(windowColor(item(expectedActive)), getActivatedPalette().color(QPalette::Window));
    for (int i = 0; i < 4; ++i) {
        if (i == 2 && expectedActive != 2) {
            // Default or hover, by where the mouse is now; never activated.
            QVERIFY(windowColor(item(i)) != getActivatedPalette().color(QPalette::Window));
        } else if (i != expectedActive) {
            QTRY_COMPARE(windowColor(item(i)), getDefaultPalette().color(QPalette::Window));
        }
    }
}

// The palette followed the bool that the queued notice carried: a notice
// that arrived after a later switch left the wrong input looking active.
void TestInputList::queuedActiveNoticeShowsTheInputsState()
{
    MIDIRoute* first = setup->getMIDIRouteAtIndex(0);
    MIDIRoute* third = setup->getMIDIRouteAtIndex(2);
    QTRY_COMPARE(windowColor(item(0)), getActivatedPalette().color(QPalette::Window));

    // A switch to the third input, then its stale notices from a receive
    // thread saying the opposite of the model.
    setup->setActiveRoute(third);
    // Emitting from another thread makes delivery to the item widgets queued, so these
    // contradictory notices arrive after the switch already happened.
    std::thread receiver([first, third] {
        emit third->activeChangedTo(false);
        emit first->activeChangedTo(true);
    });
    receiver.join();
    QCoreApplication::processEvents();
    // Gives the queued notices time to be handled; the palettes must still follow the model, not
    // the notices.
    QTest::qWait(20);
    QCOMPARE(windowColor(item(2)), getActivatedPalette().color(QPalette::Window));
    QCOMPARE(windowColor(item(0)), getDefaultPalette().color(QPalette::Window));
}

void TestInputList::hoverShowsDescriptionAndHoverPalette()
{
    MIDIRoute* route = setup->getMIDIRouteAtIndex(1);
    route->setOutputActivationMethod(MIDIRoute::ActivationMethodProgramChange);
    route->getMIDIOutputAtIndex(0)->setName(QStringLiteral("Piano"));
    route->createNewMIDIOutput(false)->setName(QStringLiteral("Strings"));
    // Values are listed one-based: Strings' value 1 appears as "Strings: 2" in the tooltip below.
    route->getMIDIOutputAtIndex(1)->setMainActivationValue(1);
    QTRY_COMPARE(windowColor(item(1)), getDefaultPalette().color(QPalette::Window));

    // A synthetic enter event sent straight to the item, with no real mouse move.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), QPointF(5, 5));
    QApplication::sendEvent(item(1), &enter);
    QCOMPARE(item(1)->toolTip(), QStringLiteral("Program Changes:\n\nPiano: 1\nStrings: 2"));
    QCOMPARE(windowColor(item(1)), getHoverPalette().color(QPalette::Window));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(item(1), &leave);
    QCOMPARE(windowColor(item(1)), getDefaultPalette().color(QPalette::Window));

    // The active input keeps its palette under the mouse.
    QApplication::sendEvent(item(0), &enter);
    QCOMPARE(windowColor(item(0)), getActivatedPalette().color(QPalette::Window));
    QApplication::sendEvent(item(0), &leave);
    QCOMPARE(windowColor(item(0)), getActivatedPalette().color(QPalette::Window));

    // Becoming inactive while hovered: the default palette, not the hover one.
    QApplication::sendEvent(item(1), &enter);
    setup->setActiveRoute(route);
    QTRY_COMPARE(windowColor(item(1)), getActivatedPalette().color(QPalette::Window));
    setup->setActiveRoute(setup->getMIDIRouteAtIndex(0));
    QTRY_COMPARE(windowColor(item(1)), getDefaultPalette().color(QPalette::Window));
}

void TestInputList::colorLabels_data()
{
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<IntList>("expectedLabels");

    // Start: every input labelled 1; the gesture is on input 1 with label 4.
    QTest::newRow("plain") << Modifiers() << false << IntList{1, 4, 1, 1};
    QTest::newRow("shift: all") << Modifiers(Qt::ShiftModifier) << false << IntList{4, 4, 4, 4};
    // Alt applies the label from the clicked input to the end of the list, so input 0 keeps label
    // 1.
    QTest::newRow("alt: from here on")
        << Modifiers(Qt::AltModifier) << false << IntList{1, 4, 4, 4};
    // Shift and Alt together act like a plain choice, on the clicked input alone.
    QTest::newRow("shift+alt: this one")
        << Modifiers(Qt::ShiftModifier | Qt::AltModifier) << false << IntList{1, 4, 1, 1};
    QTest::newRow("ctrl: this one")
        << Modifiers(Qt::ControlModifier) << false << IntList{1, 4, 1, 1};
    QTest::newRow("no color") << Modifiers() << true << IntList{1, -1, 1, 1};
    QTest::newRow("no color, shift")
        << Modifiers(Qt::ShiftModifier) << true << IntList{-1, -1, -1, -1};
    QTest::newRow("no color, alt") << Modifiers(Qt::AltModifier) << true << IntList{1, -1, -1, -1};
    QTest::newRow("no color, shift+alt")
        << Modifiers(Qt::ShiftModifier | Qt::AltModifier) << true << IntList{1, -1, 1, 1};
}

void TestInputList::colorLabels()
{
    QFETCH(Modifiers, modifiers);
    QFETCH(bool, clear);
    QFETCH(IntList, expectedLabels);

    // The nullptr argument is passed as given; this call gives every input label 1 before the
    // first pass.
    setup->setColorLabelsForRoutes(1, nullptr);
    // Two passes: one through the context menu's colour submenu and one through the bare menu of
    // the colour strip, each starting with every label at 1.
    for (bool fromStrip : {false, true}) {
        if (fromStrip) {
            setup->setColorLabelsForRoutes(1, nullptr);
        }
        std::unique_ptr<QMenu> menu(fromStrip ? item(1)->buildColorMenu()
                                              : item(1)->buildContextMenu());
        QMenu* colors = fromStrip ? menu.get() : colorSubmenu(menu.get());
        QVERIFY(colors);
        QCOMPARE(colors->actions().at(0)->text(), QStringLiteral("No Color"));
        setKeyboardModifiersOverride(modifiers);
        // Modifiers are read while the action runs, so the override is set just around the
        // trigger.
        colors->actions().at(clear ? 0 : 2 + 4)->trigger();
        clearKeyboardModifiersOverride();
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(setup->getMIDIRouteAtIndex(i)->getColorLabel(), expectedLabels.at(i));
        }
    }
}

void TestInputList::contextMenuEntries_data()
{
    QTest::addColumn<bool>("outputInClipboard");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("nothing to paste") << false
                                      << QStringList{"Duplicate In1", "Set Color Label",
                                                     "Copy Output Descriptions", "Remove In1"};
    QTest::newRow("an output to paste")
        << true
        << QStringList{"Duplicate In1", "Add Output 'Lead'", "Set Color Label",
                       "Copy Output Descriptions", "Remove In1"};
}

void TestInputList::contextMenuEntries()
{
    QFETCH(bool, outputInClipboard);
    QFETCH(QStringList, expected);

    // The paste entry appears only while the clipboard holds an output, and its text names that
    // output.
    if (outputInClipboard) {
        MIDIOutput* output = setup->getMIDIRouteAtIndex(3)->getMIDIOutputAtIndex(0);
        output->setName(QStringLiteral("Lead"));
        putMIDIOutputInClipboard(output);
    }
    std::unique_ptr<QMenu> menu(item(1)->buildContextMenu());
    QCOMPARE(visibleEntryTexts(menu.get()), expected);
    QCOMPARE(menu->actions().first()->icon().isNull(), false);
    for (QAction* action : menu->actions()) {
        QVERIFY(action->isEnabled());
        QVERIFY(action->isSeparator() || !action->icon().isNull());
    }
    // Separators: after the paste entry, around the colours, before Remove.
    QCOMPARE(menu->actions().size(), expected.size() + 3);
}

void TestInputList::pasteAddsTheOutputOnlyWhileTheClipboardHoldsOne()
{
    // Pasting targets the item's own input even when that input is not the active one.
    MIDIRoute* target = setup->getMIDIRouteAtIndex(2); // not the active input
    MIDIOutput* source = setup->getMIDIRouteAtIndex(3)->getMIDIOutputAtIndex(0);
    source->setName(QStringLiteral("Lead"));
    putMIDIOutputInClipboard(source);

    std::unique_ptr<QMenu> menu(item(2)->buildContextMenu());
    QAction* paste = menuEntry(menu.get(), QStringLiteral("Add Output 'Lead'"));
    QVERIFY(paste);
    paste->trigger();
    // The pasted output is appended after the input's existing output.
    QCOMPARE(target->getNumMIDIOutputs(), 2);
    QCOMPARE(target->getMIDIOutputAtIndex(1)->getName(), QStringLiteral("Lead"));

    // The clipboard changed after the menu was built: nothing is added.
    std::unique_ptr<QMenu> stale(item(2)->buildContextMenu());
    QGuiApplication::clipboard()->setText(QStringLiteral("just text"));
    // The entry is still in the stale menu, but the clipboard is read when the entry is triggered,
    // so nothing is added.
    menuEntry(stale.get(), QStringLiteral("Add Output 'Lead'"))->trigger();
    QCOMPARE(target->getNumMIDIOutputs(), 2);
}

void TestInputList::duplicateAndCopyOutputDescriptions()
{
    MIDIRoute* route = setup->getMIDIRouteAtIndex(1);
    route->setOutputActivationMethod(MIDIRoute::ActivationMethodProgramChange);
    route->getMIDIOutputAtIndex(0)->setName(QStringLiteral("Piano"));
    route->createNewMIDIOutput(false)->setName(QStringLiteral("Strings"));
    route->getMIDIOutputAtIndex(1)->setMainActivationValue(1);

    std::unique_ptr<QMenu> menu(item(1)->buildContextMenu());
    menuEntry(menu.get(), QStringLiteral("Copy Output Descriptions"))->trigger();
    // The copied text is the same description that the hover tooltip shows.
    QCOMPARE(QGuiApplication::clipboard()->text(),
             QStringLiteral("Program Changes:\n\nPiano: 1\nStrings: 2"));

    menuEntry(menu.get(), QStringLiteral("Duplicate In1"))->trigger();
    // The copy lands at index 2, right below its source at 1, becomes the active input, and the
    // list order still matches the model.
    QCOMPARE(setup->getNumMIDIRoutes(), 5);
    MIDIRoute* copy = setup->getMIDIRouteAtIndex(2);
    QVERIFY(copy != route);
    QCOMPARE(copy->getNumMIDIOutputs(), 2);
    // Appended, then moved right below its source: the items follow.
    QCOMPARE(shownRoutes(), routes());
    QCOMPARE(setup->getActiveRoute(), copy);
    QTRY_COMPARE(windowColor(item(2)), getActivatedPalette().color(QPalette::Window));
}

void TestInputList::removal_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<Modifiers>("modifiers");
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("plain") << 2 << Modifiers() << QStringList{"In0", "In1", "In3"};
    // Alt removes the chosen input and all after it, and Alt decides even alongside Shift or Ctrl.
    QTest::newRow("alt: from here on")
        << 2 << Modifiers(Qt::AltModifier) << QStringList{"In0", "In1"};
    QTest::newRow("alt+shift: alt held")
        << 1 << Modifiers(Qt::AltModifier | Qt::ShiftModifier) << QStringList{"In0"};
    // On the last input, "from here on" removes only that input.
    QTest::newRow("ctrl+alt: alt held") << 3 << Modifiers(Qt::AltModifier | Qt::ControlModifier)
                                        << QStringList{"In0", "In1", "In2"};
    QTest::newRow("shift: only this one")
        << 1 << Modifiers(Qt::ShiftModifier) << QStringList{"In0", "In2", "In3"};
    // Alt on the first input removes only the first, not the whole list.
    QTest::newRow("alt on the first: only the first")
        << 0 << Modifiers(Qt::AltModifier) << QStringList{"In1", "In2", "In3"};
}

void TestInputList::removal()
{
    QFETCH(int, index);
    QFETCH(Modifiers, modifiers);
    QFETCH(QStringList, remaining);

    // A QPointer so the test can see the item being deleted later.
    QPointer<MIDIRouteInputWidget> target = item(index);
    std::unique_ptr<QMenu> menu(target->buildContextMenu());
    setKeyboardModifiersOverride(modifiers);
    menuEntry(menu.get(), QStringLiteral("Remove In%1").arg(index))->trigger();
    clearKeyboardModifiersOverride();
    menu.reset(); // a child of the item, which goes
    // Deferred: nothing goes while the menu's handler could still run.
    QCOMPARE(setup->getNumMIDIRoutes(), 4);
    // Polled, since the removal waits for the event loop.
    QTRY_COMPARE(setup->getNumMIDIRoutes(), int(remaining.size()));
    QStringList names;
    for (MIDIRoute* route : routes()) {
        names << route->getName();
    }
    QCOMPARE(names, remaining);
    QCOMPARE(shownRoutes(), routes());
    QTRY_VERIFY(target.isNull());
}

// The real context-menu path: exec, choose, return, and only then remove.
void TestInputList::contextMenusRunForReal()
{
    MIDIRouteInputWidget* third = item(2);
    // A point whose x is up to the frame width plus 6 falls inside the colour strip; one pixel
    // further opens the full menu.
    const int stripEdge = third->frameWidth() + 6;
    // The real path reads the modifiers of the latest input event: none.
    QTest::mouseClick(list->windowHandle(), Qt::LeftButton, Qt::NoModifier, QPoint(1, 1));
    QCOMPARE(QGuiApplication::keyboardModifiers(), Qt::NoModifier);

    // In the colour strip: the bare colour menu.
    const QString stripMenuKind = runContextMenuAt(
        third, QPoint(stripEdge, 40), [](QMenu* menu) { menu->actions().at(2 + 3)->trigger(); });
    QCOMPARE(stripMenuKind, QStringLiteral("ColorChoiceMenu"));
    QCOMPARE(setup->getMIDIRouteAtIndex(2)->getColorLabel(), 3);

    // One pixel further: the full menu; Remove chosen inside exec.
    QPointer<MIDIRouteInputWidget> guard(third);
    QString firstEntry;
    bool aliveAfterChoice = false;
    // Remove is triggered while exec() is still running; after the menu closes and events are
    // processed, the item must still exist.
    runContextMenuAt(third, QPoint(stripEdge + 1, 40), [&](QMenu* menu) {
        firstEntry = menu->actions().first()->text();
        menuEntry(menu, QStringLiteral("Remove In2"))->trigger();
        menu->close();
        QCoreApplication::processEvents();
        aliveAfterChoice = !guard.isNull();
    });
    QCOMPARE(firstEntry, QStringLiteral("Duplicate In2"));
    QVERIFY(aliveAfterChoice);
    QVERIFY(guard); // exec has returned with the item still there
    // The removal happens only after exec() has returned, and then the item goes.
    QTRY_COMPARE(setup->getNumMIDIRoutes(), 3);
    QTRY_VERIFY(guard.isNull());
}

void TestInputList::listMirrorsTheSetup()
{
    // Each model change is mirrored at once, without an event-loop turn, hence the direct
    // compares.
    MIDIRoute* added = setup->createNewMIDIRoute(false);
    QCOMPARE(shownRoutes(), routes());
    setup->moveMIDIRouteToIndex(added, 1);
    QCOMPARE(shownRoutes(), routes());
    setup->moveMIDIRouteToIndex(setup->getMIDIRouteAtIndex(0), 4);
    QCOMPARE(shownRoutes(), routes());
    setup->removeMIDIRoute(added, true);
    QCOMPARE(shownRoutes(), routes());
    QCOMPARE(list->getNumWidgets(), 4);
    // After the removal the list has no item left for the removed input.
    QVERIFY(!list->hasWidgetForRoute(added));
}

void TestInputList::dragAsksTheSetupToMove()
{
    QList<MIDIRoute*> before = routes();
    QSignalSpy requests(list.get(), &ReorderWidget::reorderRequested);
    const QPoint start = inList(item(0), freeSpot(item(0)));
    // The drop point is below the third item's centre, so the first input moves to just after the
    // third.
    const QPoint end = inList(item(2), QPoint(150, 70)); // below the third item's centre
    QTest::mousePress(list->windowHandle(), Qt::LeftButton, {}, start);
    // A 10-pixel move passes the 4-pixel start distance set in initTestCase and starts the drag.
    QTest::mouseMove(list->windowHandle(), start + QPoint(0, 10));
    QTest::mouseMove(list->windowHandle(), end);
    QTest::mouseRelease(list->windowHandle(), Qt::LeftButton, {}, end);
    QCOMPARE(requests.count(), 1);
    // The drop asks the setup to reorder once, and the model itself is reordered: 1, 2, 0, 3.
    QCOMPARE(routes(), (QList<MIDIRoute*>{before[1], before[2], before[0], before[3]}));
    QCOMPARE(shownRoutes(), routes());
}

void TestInputList::activityFromAReceiveThreadBlinksTheLight()
{
    auto* light = child<ActivityIndicator>(2, "activityIndicator");
    auto* other = child<ActivityIndicator>(0, "activityIndicator");
    QVERIFY(!light->isLit());
    // A note-on with channel nibble 7 on Pads In matches only input 2 (Pads In, channel index 7);
    // input 0 is on Keys In and stays dark.
    std::thread receiver([] { ModelTestRig::receive(QStringLiteral("Pads In"), {0x97, 60, 90}); });
    receiver.join();
    QTRY_VERIFY(light->isLit());
    QVERIFY(!other->isLit());
    // The light goes off again without anything else being sent.
    QTRY_VERIFY(!light->isLit());
}

QTEST_MAIN(TestInputList)
#include "tst_input_list.moc"
