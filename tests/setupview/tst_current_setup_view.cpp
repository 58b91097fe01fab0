/*
 * Tests for CurrentRoutingSetupWidget, the view with an input pane and an output pane that follows
 * the current setup of the MIDIRoutingSetupManager singleton. For each test, init builds and shows
 * a fresh view. The test then makes a setup current through the manager and drives the view with
 * key clicks, mouse clicks, drag-and-drop events, or MIDI received on a separate thread. Its
 * checks read both the model and widgets that are looked up by object name. cleanup clears the
 * modifier override, clears the current setup, destroys the view and flushes deferred deletes, so
 * no widget or setup is left over for the next test. Gestures that depend on modifiers read them
 * through setKeyboardModifiersOverride, not from the real keyboard state.
 */
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "setupview/ArrowKeyPressSignalingScrollArea.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/ModifierKeys.h"
#include "widgets/ClickableLabel.h"
#include "widgets/ShrinkableDropShadowLabel.h"

#include "../model/ModelTestRig.h"

#include <QApplication>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <thread>

class TestCurrentSetupView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void panesFollowTheSetupState_data();
    void panesFollowTheSetupState();
    void inputPaneArrowKeys();
    void outputPaneArrowKeys();
    void renamingTheActiveInputRetitlesTheOutputs();
    void noteTwentyOneFromAReceiveThreadSwitchesTheRightPane();
    void switchWhileAnItemMenuIsOpenWaitsForTheMenu();
    void droppedSetupFileIsRequestedAfterTheDrop();
    void addedInputsScrollIntoView();
    void addedPatchesScrollIntoView();
    void keyboardArrowTogglesUnlessShiftClicked();

private:
    MIDIRoutingSetup* makeCurrentSetup(int numInputs);
    // Looks the widget up by object name anywhere under the view; a wrong name gives null, and the
    // callers dereference the result directly.
    template <typename T> T* child(const char* name) const
    {
        return view->findChild<T*>(QString::fromLatin1(name));
    }
    QWidget* paneContent(const char* paneName) const
    {
        // The scroll area's content is either a placeholder QLabel or the list widget;
        // panesFollowTheSetupState tells them apart with qobject_cast.
        return child<ArrowKeyPressSignalingScrollArea>(paneName)->widget();
    }
    QString outputsTitle() const
    {
        return child<ShrinkableDropShadowLabel>("outputsTitleLabel")->text();
    }
    MIDIRoute* shownOutputsRoute() const
    {
        // The output list is absent while the pane shows a placeholder, so this returns null then,
        // which lets QTRY_COMPARE poll until a list for the expected input appears.
        auto* list = view->getOutputStackWidget();
        return list ? list->getMIDIRoute() : nullptr;
    }

    std::unique_ptr<CurrentRoutingSetupWidget> view;
    MIDIRoutingSetupManager* manager = nullptr;
};

void TestCurrentSetupView::initTestCase()
{
    // The rig is set up once for the whole run; the manager is a singleton, so the stored pointer
    // stays valid across every test.
    ModelTestRig::setUp();
    manager = MIDIRoutingSetupManager::GetInstance();
}

void TestCurrentSetupView::init()
{
    view = std::make_unique<CurrentRoutingSetupWidget>(nullptr);
    // A fixed height of 600 gives the scroll tests a known viewport; the width keeps the view's
    // own value.
    view->resize(view->width(), 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
}

void TestCurrentSetupView::cleanup()
{
    // The override is process-wide, so it is cleared first; a test that fails while it holds Shift
    // must not pass Shift on to the next test.
    clearKeyboardModifiersOverride();
    manager->clearCurrentRoutingSetup(true);
    // The setup is cleared while the view still exists, and only then is the view destroyed;
    // sending DeferredDelete events runs pending deleteLater calls now rather than in the next
    // test.
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Creates a setup with numInputs inputs and makes it current; with 0 the setup has no inputs at
// all.
MIDIRoutingSetup* TestCurrentSetupView::makeCurrentSetup(int numInputs)
{
    auto* setup = manager->createNewRoutingSetup(false, QString());
    for (int i = 0; i < numInputs; ++i) {
        setup->createNewMIDIRoute(false);
    }
    manager->setCurrentRoutingSetup(setup, true);
    return setup;
}

void TestCurrentSetupView::panesFollowTheSetupState_data()
{
    QTest::addColumn<int>("numInputs"); // -1: no setup
    QTest::addColumn<bool>("noneActive");
    QTest::addColumn<QString>("inputPlaceholder");  // empty: the input list shows
    QTest::addColumn<QString>("outputPlaceholder"); // "-": the output list shows
    QTest::addColumn<bool>("addInputEnabled");
    QTest::addColumn<bool>("addOutputEnabled");
    QTest::addColumn<QString>("title");
    QTest::addColumn<bool>("titleEnabled");

    // No current setup: both panes show placeholder labels, both add buttons are disabled, and the
    // title is the bare "Outputs", disabled.
    QTest::newRow("no setup") << -1 << false << "No current setup."
                              << "Create a new setup or open an existing one to get started."
                              << false << false << "Outputs" << false;
    // No inputs: the input list shows, the output pane shows a label with empty text (hence the
    // "-" sentinel for a shown list), and only adding inputs is possible.
    QTest::newRow("no inputs") << 0 << false << ""
                               << "" << true << false << "Outputs" << false;
    QTest::newRow("active input") << 2 << false << ""
                                  << "-" << true << true << "Outputs: Input1" << true;
    // Clearing the active input before the setup becomes current still gives the same panes and
    // the same "Input1" title as the row with an active input.
    QTest::newRow("inputs, none active") << 2 << true << ""
                                         << "-" << true << true << "Outputs: Input1" << true;
}

void TestCurrentSetupView::panesFollowTheSetupState()
{
    QFETCH(int, numInputs);
    QFETCH(bool, noneActive);
    QFETCH(QString, inputPlaceholder);
    QFETCH(QString, outputPlaceholder);
    QFETCH(bool, addInputEnabled);
    QFETCH(bool, addOutputEnabled);
    QFETCH(QString, title);
    QFETCH(bool, titleEnabled);

    if (numInputs >= 0) {
        auto* setup = manager->createNewRoutingSetup(false, QString());
        for (int i = 0; i < numInputs; ++i) {
            setup->createNewMIDIRoute(false);
        }
        // This is done before setCurrentRoutingSetup, so the view first meets the setup with no
        // active input.
        if (noneActive) {
            setup->setActiveRoute(nullptr);
        }
        manager->setCurrentRoutingSetup(setup, true);
    } else {
        // A setup shown, then closed.
        makeCurrentSetup(1);
        manager->clearCurrentRoutingSetup(true);
    }
    // Lets queued view updates run before the panes are inspected.
    QCoreApplication::processEvents();

    auto* inputContent = qobject_cast<QLabel*>(paneContent("inputScrollArea"));
    if (inputPlaceholder.isEmpty()) {
        QVERIFY(!inputContent);
        QVERIFY(view->getInputStackWidget());
    } else {
        QVERIFY(inputContent);
        QCOMPARE(inputContent->text(), inputPlaceholder);
    }
    auto* outputContent = qobject_cast<QLabel*>(paneContent("outputScrollArea"));
    // "-" is the sentinel for a shown list, because an empty string is the real placeholder text
    // in the "no inputs" row.
    if (outputPlaceholder == QLatin1String("-")) {
        QVERIFY(!outputContent);
        QVERIFY(view->getOutputStackWidget());
    } else {
        QVERIFY(outputContent);
        QCOMPARE(outputContent->text(), outputPlaceholder);
    }
    QCOMPARE(child<QPushButton>("addInputButton")->isEnabled(), addInputEnabled);
    QCOMPARE(child<QPushButton>("addOutputButton")->isEnabled(), addOutputEnabled);
    QCOMPARE(outputsTitle(), title);
    QCOMPARE(child<ShrinkableDropShadowLabel>("outputsTitleLabel")->isEnabled(), titleEnabled);
}

// Three inputs, the first active. Up and Down move the active input and stop at both ends, Left
// and Right close and open inputs, and Shift, with or without Ctrl, widens Left and Right to every
// input.
void TestCurrentSetupView::inputPaneArrowKeys()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(3);
    auto* pane = child<ArrowKeyPressSignalingScrollArea>("inputScrollArea");
    auto activeIndex = [setup] { return setup->getIndexOfMIDIRoute(setup->getActiveRoute()); };
    QCOMPARE(activeIndex(), 0);

    QTest::keyClick(pane, Qt::Key_Up); // first: no wrap
    QCOMPARE(activeIndex(), 0);
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Down);
    QCOMPARE(activeIndex(), 2);
    QTest::keyClick(pane, Qt::Key_Down); // last: no wrap
    QCOMPARE(activeIndex(), 2);
    // The output pane switches to the newly active input asynchronously, hence the polling
    // compare.
    QTRY_COMPARE(shownOutputsRoute(), setup->getMIDIRouteAtIndex(2));

    // A plain Left closes only the active input (2); input 0 keeps its open state.
    QTest::keyClick(pane, Qt::Key_Left);
    QVERIFY(!setup->getMIDIRouteAtIndex(2)->isShowingInnards());
    QVERIFY(setup->getMIDIRouteAtIndex(0)->isShowingInnards());
    setKeyboardModifiersOverride(Qt::ShiftModifier | Qt::ControlModifier);
    QTest::keyClick(pane, Qt::Key_Left);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!setup->getMIDIRouteAtIndex(i)->isShowingInnards());
    }
    clearKeyboardModifiersOverride();
    // A plain Right opens only the active input: input 2 opens and input 1 stays closed.
    QTest::keyClick(pane, Qt::Key_Right);
    QVERIFY(setup->getMIDIRouteAtIndex(2)->isShowingInnards());
    QVERIFY(!setup->getMIDIRouteAtIndex(1)->isShowingInnards());
    setKeyboardModifiersOverride(Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_Right);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(setup->getMIDIRouteAtIndex(i)->isShowingInnards());
    }
}

// The new input comes with one output, and two more are added, giving three outputs (0 to 2) with
// output 0 made active explicitly.
void TestCurrentSetupView::outputPaneArrowKeys()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(1);
    MIDIRoute* route = setup->getMIDIRouteAtIndex(0);
    route->createNewMIDIOutput(false);
    route->createNewMIDIOutput(false);
    route->getMIDIOutputAtIndex(0)->setActive(true);
    auto* pane = child<ArrowKeyPressSignalingScrollArea>("outputScrollArea");
    auto activeIndex = [route] {
        return route->getIndexOfMIDIOutput(route->getActiveMIDIOutput());
    };
    QCOMPARE(activeIndex(), 0);

    QTest::keyClick(pane, Qt::Key_Up);
    QCOMPARE(activeIndex(), 0);
    QTest::keyClick(pane, Qt::Key_Down);
    QTest::keyClick(pane, Qt::Key_Down);
    // Three Downs from index 0 stop at the last output, index 2.
    QTest::keyClick(pane, Qt::Key_Down);
    QCOMPARE(activeIndex(), 2);

    setKeyboardModifiersOverride(Qt::ShiftModifier);
    QTest::keyClick(pane, Qt::Key_Left);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(!route->getMIDIOutputAtIndex(i)->isShowingInnards());
    }
    clearKeyboardModifiersOverride();
    // Without modifiers, Right opens only the active output 2; output 0 stays closed from the
    // Shift+Left before it.
    QTest::keyClick(pane, Qt::Key_Right);
    QVERIFY(route->getMIDIOutputAtIndex(2)->isShowingInnards());
    QVERIFY(!route->getMIDIOutputAtIndex(0)->isShowingInnards());
}

// The title tracks the active input's name as it changes; renaming the inactive second input
// leaves the title alone.
void TestCurrentSetupView::renamingTheActiveInputRetitlesTheOutputs()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(2);
    QCOMPARE(outputsTitle(), QStringLiteral("Outputs: Input1"));
    setup->getMIDIRouteAtIndex(0)->setName(QStringLiteral("Piano"));
    QCOMPARE(outputsTitle(), QStringLiteral("Outputs: Piano"));
    setup->getMIDIRouteAtIndex(1)->setName(QStringLiteral("Pads"));
    QCOMPARE(outputsTitle(), QStringLiteral("Outputs: Piano"));
}

void TestCurrentSetupView::noteTwentyOneFromAReceiveThreadSwitchesTheRightPane()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(2);
    MIDIRoute* second = setup->getMIDIRouteAtIndex(1);
    QVERIFY(second->setMIDIInputPortName(QStringLiteral("Pads In")));
    QCOMPARE(shownOutputsRoute(), setup->getMIDIRouteAtIndex(0));

    // A MIDI note-on status byte on the second input's channel, followed by note 21 at velocity
    // 100.
    const BYTE noteOn = BYTE(0x90 | second->getMIDIChannel());
    // The message is delivered from its own thread, as a MIDI receive callback would be; join
    // makes sure it has been handed over before polling starts.
    std::thread receiver([noteOn] {
        ModelTestRig::receive(QStringLiteral("Pads In"), {noteOn, 21, 100});
    });
    receiver.join();

    // The switch reaches the GUI thread queued, so the pane is polled until it shows the second
    // input.
    QTRY_COMPARE(shownOutputsRoute(), second);
    QCOMPARE(outputsTitle(), QStringLiteral("Outputs: Input2"));
}

// An item's context menu runs a nested event loop; a queued note-21 switch
// handled in it used to rebuild the right pane and delete the item (and the
// menu parented to it) while exec() was still running.
void TestCurrentSetupView::switchWhileAnItemMenuIsOpenWaitsForTheMenu()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(2);
    MIDIRoute* second = setup->getMIDIRouteAtIndex(1);
    QVERIFY(second->setMIDIInputPortName(QStringLiteral("Pads In")));
    // A QPointer, so that deletion of the output item by a pane rebuild shows up as null instead
    // of a dangling pointer.
    QPointer<QWidget> item = view->getOutputStackWidget()->getWidgetForOutput(
        setup->getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0));
    QVERIFY(item);

    bool itemAliveWhileMenuOpen = false;
    bool paneKeptWhileMenuOpen = false;
    // Parented to the item, so deleting the item would also delete the menu while exec() is still
    // running.
    auto* menu = new QMenu(item);
    menu->addAction(QStringLiteral("Remove"));
    // A zero-delay timer fires once exec()'s nested event loop is running, so the note arrives
    // while the menu is open.
    QTimer::singleShot(0, this, [&] {
        const BYTE noteOn = BYTE(0x90 | second->getMIDIChannel());
        std::thread receiver([noteOn] {
            ModelTestRig::receive(QStringLiteral("Pads In"), {noteOn, 21, 100});
        });
        receiver.join();
        // Let the queued switch arrive (and be retried) while the menu is open.
        QTimer::singleShot(400, this, [&, menu] {
            itemAliveWhileMenuOpen = !item.isNull();
            paneKeptWhileMenuOpen = shownOutputsRoute() == setup->getMIDIRouteAtIndex(0);
            if (QWidget* popup = QApplication::activePopupWidget()) {
                popup->close();
            }
            Q_UNUSED(menu);
        });
    });
    QPointer<QMenu> menuGuard(menu);
    // Blocks in a nested event loop until the timer above closes the popup.
    menu->exec(item->mapToGlobal(QPoint(5, 5)));
    // Code after exec touches the item and its menu, as the items do.
    QVERIFY(item);
    QVERIFY(menuGuard);
    QVERIFY(itemAliveWhileMenuOpen);
    QVERIFY(paneKeptWhileMenuOpen);
    // The menu is still alive, so the test deletes it itself.
    delete menu;

    // Once exec() has returned, the postponed switch goes through: the pane shows the second input
    // and the old item is deleted.
    QTRY_COMPARE(shownOutputsRoute(), second);
    QTRY_VERIFY(item.isNull());
}

// Two empty files whose names differ only in case. A drag carrying only the capitalised one is
// refused. A drag carrying both is accepted and requests the lowercase file, although that file is
// listed second.
void TestCurrentSetupView::droppedSetupFileIsRequestedAfterTheDrop()
{
    makeCurrentSetup(1);
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("live.ms"));
    const QString capitals = dir.filePath(QStringLiteral("LIVE.MS"));
    for (const QString& path : {good, capitals}) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QSignalSpy requests(view.get(), &CurrentRoutingSetupWidget::setupFileOpenRequested);
    const QPoint at(100, 100);

    QMimeData refused;
    refused.setUrls({QUrl::fromLocalFile(capitals)});
    QDragEnterEvent enterRefused(at, Qt::CopyAction, &refused, Qt::LeftButton, Qt::NoModifier);
    enterRefused.setAccepted(false);
    QApplication::sendEvent(view.get(), &enterRefused);
    QVERIFY(!enterRefused.isAccepted());

    QMimeData accepted;
    accepted.setUrls({QUrl::fromLocalFile(capitals), QUrl::fromLocalFile(good)});
    QDragEnterEvent enter(at, Qt::CopyAction, &accepted, Qt::LeftButton, Qt::NoModifier);
    enter.setAccepted(false);
    QApplication::sendEvent(view.get(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(at, Qt::CopyAction, &accepted, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(view.get(), &drop);
    // Not from inside dropEvent: the open flow may show a modal prompt.
    QCOMPARE(requests.count(), 0);
    // The request comes later from the event loop, so it is polled for.
    QTRY_COMPARE(requests.count(), 1);
    // The request carries the absolute path of the accepted file.
    QCOMPARE(requests.at(0).at(0).toString(), QFileInfo(good).absoluteFilePath());
}

// Twenty inputs added to a one-input setup overflow the 600-pixel pane; each addition scrolls the
// pane so the new item is visible, which ends at the bottom.
void TestCurrentSetupView::addedInputsScrollIntoView()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(1);
    QScrollBar* bar =
        child<ArrowKeyPressSignalingScrollArea>("inputScrollArea")->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    for (int i = 0; i < 20; ++i) {
        setup->createNewMIDIRoute(false);
    }
    // Checks first that the pane scrolled at all, so that a maximum of 0 cannot pass the second
    // check trivially.
    QTRY_VERIFY(bar->value() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
}

// The output list passes on the patch items added inside its outputs.
void TestCurrentSetupView::addedPatchesScrollIntoView()
{
    MIDIRoutingSetup* setup = makeCurrentSetup(1);
    MIDIOutput* output = setup->getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0);
    QScrollBar* bar =
        child<ArrowKeyPressSignalingScrollArea>("outputScrollArea")->verticalScrollBar();
    QCOMPARE(bar->value(), 0);
    // Eight patches added to the first output grow that output's item until the output pane has to
    // scroll.
    for (int i = 0; i < 8; ++i) {
        output->createNewMIDIPatchTarget(false, QString());
    }
    QTRY_VERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
}

// The keyboard starts out visible. A Shift+left click on the arrow leaves it visible, and a
// Ctrl+right click hides it. setKeyboardVisible with the state the view already has emits no
// second signal.
void TestCurrentSetupView::keyboardArrowTogglesUnlessShiftClicked()
{
    auto* arrow = child<ClickableLabel>("keyboardToggleLabel");
    QSignalSpy changes(view.get(), &CurrentRoutingSetupWidget::keyboardVisibilityChangedTo);
    QTest::mouseClick(arrow, Qt::LeftButton, Qt::ShiftModifier);
    QVERIFY(view->isKeyboardVisible());
    QTest::mouseClick(arrow, Qt::RightButton, Qt::ControlModifier);
    QVERIFY(!view->isKeyboardVisible());
    QCOMPARE(arrow->toolTip(), QStringLiteral("Show Keyboard"));
    QCOMPARE(changes.count(), 1);
    QCOMPARE(changes.at(0).at(0).toBool(), false);
    view->setKeyboardVisible(false);
    QCOMPARE(changes.count(), 1);
}

QTEST_MAIN(TestCurrentSetupView)
#include "tst_current_setup_view.moc"
