/*
 * A Qt Test suite for the strips of transform and initializer buttons that one patch shows inside
 * a PatchViewFixture window. init builds a patch with three transforms and three initializers
 * before the fixture is shown, so every test starts from the same two strips. Tests click at
 * points mapped from a button onto the top-level window and hold modifiers through
 * PatchViewFixture::holdModifiers. They then check the patch model, the strip widgets and the
 * TransformDialogManager singleton. cleanup closes the transform editors, drops the fixture and
 * clears the modifier override, so no state carries into the next test.
 */
#include "editors/TransformDialogManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/SetupXml.h"
#include "setupview/InitializerStripWidget.h"
#include "setupview/InitializerWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/ModifierKeys.h"
#include "setupview/TransformStripWidget.h"
#include "setupview/TransformWidget.h"
#include "widgets/ApplicationLook.h"

#include "../model/ModelTestRig.h"
#include "PatchViewFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDialog>
#include <QEnterEvent>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using BoolList = QList<bool>;
// Needed so addColumn and QFETCH can carry Qt::KeyboardModifiers values in the data-driven tests.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

namespace {

// Kinds in creation order, so they are also strip order; remove_data and the right-click test
// expect these same strings back from getName().
const QStringList TransformKinds = {"Transpose", "CC Map", "Make Monophonic"};
const QStringList InitializerKinds = {"Note On", "Volume", "Pitch Bend"};

// One bypass flag per transform, in patch order, for comparison with a whole BoolList row at once.
BoolList bypassStates(MIDIPatchTarget* patch)
{
    BoolList states;
    for (int i = 0; i < patch->getNumMIDIDataTransforms(); ++i) {
        states << patch->getMIDIDataTransformAtIndex(i)->isBypassed();
    }
    return states;
}

// Asks the dialog manager, per transform in patch order, whether an editor exists for it.
BoolList openEditors(MIDIPatchTarget* patch)
{
    BoolList open;
    for (int i = 0; i < patch->getNumMIDIDataTransforms(); ++i) {
        open << TransformDialogManager::GetInstance()->hasEditorForTransform(
            patch->getMIDIDataTransformAtIndex(i));
    }
    return open;
}

// The flag picks transforms or initializers, so one helper serves both halves of the remove rows.
QStringList objectNames(MIDIPatchTarget* patch, bool transforms)
{
    QStringList names;
    const int count =
        transforms ? patch->getNumMIDIDataTransforms() : patch->getNumMIDIPatchInitializers();
    for (int i = 0; i < count; ++i) {
        names << (transforms ? patch->getMIDIDataTransformAtIndex(i)->getName()
                             : patch->getMIDIPatchInitializerAtIndex(i)->getName());
    }
    return names;
}

// Builds an enter event at local (3,3), with its global position mapped from the widget, and
// delivers it directly; the tool tip test needs an enter without moving the mouse.
void sendEnter(QWidget* w)
{
    const QPointF local(3, 3);
    QEnterEvent enter(local, local, w->mapToGlobal(local));
    QApplication::sendEvent(w, &enter);
}

// Reads the resolved palette, so the result reflects a palette set on the button itself or one
// inherited from its parent.
QColor buttonColor(QWidget* w)
{
    return w->palette().color(QPalette::Active, QPalette::Button);
}

} // namespace

class TestPatchStrips : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void stripsShowTheObjects();
    void stripsMirrorThePatch();
    void transformClicks_data();
    void transformClicks();
    void clickingATransformWhoseEditorIsOpenKeepsOneEditor();
    void transformOutsideAPatchTakesNoBulkGesture();
    void bypassedTransformsLookMuted();
    void toolTipIsReadAgainOnEnter();
    void initializerClickOpensItsModalEditor();
    void remove_data();
    void remove();
    void removeMenuRunsOnRightClick();
    void draggingAButtonReordersWithoutAClick();
    void stripAsLongAsAPatchMayHoldPaints();

private:
    // Mouse events go to the top-level QWindow, so Qt picks the widget under the point as it would
    // for a real click.
    QWindow* window() const { return f->window()->windowHandle(); }
    // Converts a button-local point into coordinates of the fixture's top-level widget, which are
    // the coordinates the window events use.
    QPoint windowPos(QWidget* w, QPoint p) const { return w->mapTo(f->window(), p); }
    // The patch that init adds to output 0.
    MIDIPatchTarget* patch() const { return f->patch(0, 0); }
    InitializerStripWidget* initializerStrip() const
    {
        // findChild returns the first strip of this type found under item (0,0).
        return f->item(0, 0)->findChild<InitializerStripWidget*>();
    }
    TransformStripWidget* transformStrip() const
    {
        return f->item(0, 0)->findChild<TransformStripWidget*>();
    }
    TransformWidget* transformButton(int i) const
    {
        // Each widget in the transform strip is taken to be a TransformWidget.
        return static_cast<TransformWidget*>(transformStrip()->getWidgetAtIndex(i));
    }
    InitializerWidget* initializerButton(int i) const
    {
        return static_cast<InitializerWidget*>(initializerStrip()->getWidgetAtIndex(i));
    }

    // Rebuilt by init and released by cleanup for every test.
    std::unique_ptr<PatchViewFixture> f;
};

void TestPatchStrips::initTestCase()
{
    // Both run once for the whole run, before any test builds a fixture.
    ModelTestRig::setUp();
    styleTheApplication();
}

void TestPatchStrips::init()
{
    // The strips are built from the patch: fill it first.
    auto* setupPatch =
        new MIDIPatchTarget(QStringLiteral("Synth A"), 0, QStringLiteral("Lead"), nullptr);
    for (const QString& kind : TransformKinds) {
        setupPatch->createNewMIDIDataTransform(kind);
    }
    for (const QString& kind : InitializerKinds) {
        setupPatch->createNewMIDIPatchInitializer(kind);
    }
    // One output with no planned patches; the patch is added afterwards, so the strips are built
    // from a patch that is already full.
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{QList<PatchPlan>()});
    f->output(0)->addMIDIPatchTarget(setupPatch);
    // A failed show makes init fail, and the test slot does not run.
    QVERIFY(f->show());
}

void TestPatchStrips::cleanup()
{
    // The manager is a process-wide instance, so editors opened in one test would otherwise
    // outlive the fixture.
    TransformDialogManager::GetInstance()->closeAllTransformEditors();
    f.reset();
    // The held modifiers are an override that would otherwise still apply to the next test's
    // clicks.
    clearKeyboardModifiersOverride();
}

void TestPatchStrips::stripsShowTheObjects()
{
    // Three of each, as init created; the spacing and drop indicator values are fixed by the
    // strips.
    QCOMPARE(transformStrip()->getNumWidgets(), 3);
    QCOMPARE(initializerStrip()->getNumWidgets(), 3);
    QCOMPARE(transformStrip()->getSpacing(), 2);
    QCOMPARE(transformStrip()->getDropIndicatorThickness(), 4);
    QCOMPARE(initializerStrip()->getDropIndicatorThickness(), 4);
    for (int i = 0; i < 3; ++i) {
        TransformWidget* t = transformButton(i);
        QCOMPARE(t->getMIDIDataTransform(), patch()->getMIDIDataTransformAtIndex(i));
        QVERIFY(!t->icon().isNull());
        QCOMPARE(t->iconSize(), QSize(16, 16));
        QCOMPARE(t->toolTip(), t->getMIDIDataTransform()->getDescriptionString());
        QVERIFY(t->whatsThis().startsWith(QStringLiteral("<b>Transform indicator.</b>  ")));

        InitializerWidget* b = initializerButton(i);
        QCOMPARE(b->getMIDIPatchInitializer(), patch()->getMIDIPatchInitializerAtIndex(i));
        QVERIFY(!b->icon().isNull());
        QCOMPARE(b->toolTip(), b->getMIDIPatchInitializer()->getDescriptionString());
        QCOMPARE(b->whatsThis(),
                 QStringLiteral("<b>Initializer indicator.</b>  Click to edit the initializer."));
    }
    // Packed at the left, in list order.
    QVERIFY(transformButton(0)->x() < transformButton(1)->x());
    QVERIFY(transformButton(1)->x() < transformButton(2)->x());
    // The first button sits at the strip's left edge, within a few pixels.
    QVERIFY(transformButton(0)->x() < 5);
}

void TestPatchStrips::stripsMirrorThePatch()
{
    // Counts are checked straight after each model change, with no event processing, so the strip
    // follows the patch synchronously.
    MIDIDataTransform* added = patch()->createNewMIDIDataTransform(QStringLiteral("CC Copy"));
    QCOMPARE(transformStrip()->getNumWidgets(), 4);
    QCOMPARE(transformButton(3)->getMIDIDataTransform(), added);

    patch()->moveMIDIDataTransformToIndex(added, 1);
    QCOMPARE(transformButton(1)->getMIDIDataTransform(), added);

    QPointer<QWidget> button = transformButton(1);
    // The strip count drops at once, but the old button is polled through QPointer because it may
    // be destroyed only later.
    patch()->removeMIDIDataTransform(added, true);
    QCOMPARE(transformStrip()->getNumWidgets(), 3);
    QTRY_VERIFY(button.isNull());

    MIDIPatchInitializer* first = patch()->getMIDIPatchInitializerAtIndex(0);
    // Moving index 0 to index 2 shifts the other two initializers down by one.
    patch()->moveMIDIPatchInitializerToIndex(first, 2);
    QCOMPARE(initializerButton(2)->getMIDIPatchInitializer(), first);
    patch()->removeAllMIDIPatchInitializers(true);
    QCOMPARE(initializerStrip()->getNumWidgets(), 0);
}

void TestPatchStrips::transformClicks_data()
{
    // Each row gives the clicked index, the held modifiers and the expected bypass and editor
    // flags after the click.
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<BoolList>("bypassed");
    QTest::addColumn<BoolList>("editors");

    // The chain starts bypassed as {no, yes, no}.
    const BoolList none = {false, false, false};
    // Transform 1 is bypassed by transformClicks before the click, so rows that leave bypass alone
    // expect this list back.
    const BoolList start = {false, true, false};
    const Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    const Qt::KeyboardModifiers shift = Qt::ShiftModifier;
    const Qt::KeyboardModifiers alt = Qt::AltModifier;

    QTest::newRow("plain: its editor")
        << 1 << Qt::KeyboardModifiers() << start << BoolList{false, true, false};
    // Toggles only the clicked transform: index 0 goes from false to true.
    QTest::newRow("Ctrl: toggles this one") << 0 << ctrl << BoolList{true, true, false} << none;
    // Ctrl+Shift sets every transform to the opposite of the clicked one: clicked 1 was bypassed,
    // so all become active.
    QTest::newRow("Ctrl+Shift on a bypassed one: none bypassed")
        << 1 << (ctrl | shift) << BoolList{false, false, false} << none;
    QTest::newRow("Ctrl+Shift on an active one: all bypassed")
        << 0 << (ctrl | shift) << BoolList{true, true, true} << none;
    // Ctrl+Alt bypasses from the clicked index to the end; from index 2 that is only the last one.
    QTest::newRow("Ctrl+Alt on the last: only it")
        << 2 << (ctrl | alt) << BoolList{false, true, true} << none;
    QTest::newRow("Ctrl+Alt on the first: from it on")
        << 0 << (ctrl | alt) << BoolList{true, true, true} << none;
    // Shift opens an editor for every transform, and Alt opens them from the clicked one on; the
    // bypass flags stay as they started.
    QTest::newRow("Shift: every editor") << 2 << shift << start << BoolList{true, true, true};
    QTest::newRow("Alt: editors from this one on")
        << 1 << alt << start << BoolList{false, true, true};
    // Combinations not listed above, and Meta, fall back to opening only the clicked transform's
    // editor.
    QTest::newRow("Shift+Alt: its editor")
        << 0 << (shift | alt) << start << BoolList{true, false, false};
    QTest::newRow("Ctrl+Shift+Alt: its editor")
        << 1 << (ctrl | shift | alt) << start << BoolList{false, true, false};
    QTest::newRow("Meta: its editor")
        << 2 << Qt::KeyboardModifiers(Qt::MetaModifier) << start << BoolList{false, false, true};
}

void TestPatchStrips::transformClicks()
{
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(BoolList, bypassed);
    QFETCH(BoolList, editors);

    // Sets up the starting state the rows assume.
    patch()->getMIDIDataTransformAtIndex(1)->setBypassed(true);
    // The click itself carries no modifiers, so each row tests what the button reads from the held
    // state.
    PatchViewFixture::holdModifiers(modifiers);
    TransformWidget* button = transformButton(clicked);
    // Point (5,5) lies inside the button, so the window routes the press and release to it.
    QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(button, QPoint(5, 5)));
    QCOMPARE(bypassStates(patch()), bypassed);
    QCOMPARE(openEditors(patch()), editors);
}

void TestPatchStrips::clickingATransformWhoseEditorIsOpenKeepsOneEditor()
{
    TransformWidget* button = transformButton(0);
    QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(button, QPoint(5, 5)));
    QDialog* editor = TransformDialogManager::GetInstance()->getEditorForTransform(
        button->getMIDIDataTransform());
    QVERIFY(editor);
    // A second plain click must give back the same dialog pointer rather than a new editor.
    QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(button, QPoint(5, 5)));
    QCOMPARE(TransformDialogManager::GetInstance()->getEditorForTransform(
                 button->getMIDIDataTransform()),
             editor);
}

void TestPatchStrips::transformOutsideAPatchTakesNoBulkGesture()
{
    // A transform that belongs to no patch, in a button that has no parent and is never shown;
    // click() emits the click directly.
    TestTaggingTransform lone;
    TransformWidget button(&lone, nullptr);
    // Neither the bulk bypass gestures nor the Shift or Alt editor gestures may act on a transform
    // outside a patch.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::ShiftModifier | Qt::ControlModifier, Qt::AltModifier | Qt::ControlModifier,
          Qt::KeyboardModifiers(Qt::ShiftModifier), Qt::KeyboardModifiers(Qt::AltModifier)}) {
        PatchViewFixture::holdModifiers(modifiers);
        button.click();
        QVERIFY(!lone.isBypassed());
        QVERIFY(!TransformDialogManager::GetInstance()->hasEditorForTransform(&lone));
    }
    // Without a patch there is nothing for Remove to act on, so no menu is built.
    QVERIFY(!button.buildContextMenu());
}

void TestPatchStrips::bypassedTransformsLookMuted()
{
    TransformWidget* button = transformButton(0);
    QWidget* outer = f->window();
    // The expected Button colour while a transform is bypassed.
    const QColor muted(203, 138, 50);
    const QColor activated = getActivatedPalette().color(QPalette::Active, QPalette::Button);

    const QColor plain = getDefaultPalette().color(QPalette::Active, QPalette::Button);

    // The output item always carries a palette of its own.
    outer->setPalette(getDefaultPalette());
    button->getMIDIDataTransform()->setBypassed(true);
    QCOMPARE(buttonColor(button), muted);
    button->getMIDIDataTransform()->setBypassed(false);
    QCOMPARE(buttonColor(button), plain);
    // Not bypassed, the button has no palette of its own and follows the
    // output item around it.
    outer->setPalette(getActivatedPalette());
    QCOMPARE(buttonColor(button), activated);
    outer->setPalette(getDefaultPalette());
    QCOMPARE(buttonColor(button), plain);

    // Bypassed by another button's bulk gesture.
    PatchViewFixture::holdModifiers(Qt::ControlModifier | Qt::ShiftModifier);
    // Ctrl+Shift on active transform 2 bypasses all three, so button 0 must turn muted without
    // being clicked itself.
    QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(transformButton(2), QPoint(5, 5)));
    QCOMPARE(buttonColor(button), muted);
}

void TestPatchStrips::toolTipIsReadAgainOnEnter()
{
    TransformWidget* button = transformButton(0);
    const QString plain = button->toolTip();
    QVERIFY(!plain.endsWith(QStringLiteral(" (bypassed)")));
    PatchViewFixture::holdModifiers(Qt::ControlModifier);
    QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(button, QPoint(5, 5)));
    QVERIFY(button->getMIDIDataTransform()->isBypassed());
    // Bypassing does not rewrite the tool tip; only the following enter event refreshes it with
    // the suffix.
    QCOMPARE(button->toolTip(), plain);
    sendEnter(button);
    QCOMPARE(button->toolTip(), plain + QStringLiteral(" (bypassed)"));

    InitializerWidget* initializer = initializerButton(1);
    // Changing a byte changes the description, and enter must pick up the new text.
    initializer->getMIDIPatchInitializer()->setByte1(90);
    sendEnter(initializer);
    QCOMPARE(initializer->toolTip(),
             initializer->getMIDIPatchInitializer()->getDescriptionString());
}

void TestPatchStrips::initializerClickOpensItsModalEditor()
{
    // Whatever keys are held.
    for (Qt::KeyboardModifiers modifiers :
         {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier),
          Qt::ControlModifier | Qt::AltModifier}) {
        PatchViewFixture::holdModifiers(modifiers);
        InitializerWidget* button = initializerButton(1);
        QString title;
        QWidget* parentOfDialog = nullptr;
        // The click starts a modal loop and does not return until the dialog closes; this
        // zero-delay timer runs inside that loop, records the dialog and rejects it so mouseClick
        // returns.
        QTimer::singleShot(0, this, [&] {
            QTRY_VERIFY(QApplication::activeModalWidget());
            QWidget* dialog = QApplication::activeModalWidget();
            title = dialog->windowTitle();
            parentOfDialog = dialog->parentWidget();
            static_cast<QDialog*>(dialog)->reject();
        });
        QTest::mouseClick(window(), Qt::LeftButton, {}, windowPos(button, QPoint(5, 5)));
        // Initializer 1 is the Volume one; rejecting leaves all three initializers in place.
        QCOMPARE(title, QStringLiteral("Edit Volume"));
        QCOMPARE(parentOfDialog, button);
        QCOMPARE(patch()->getNumMIDIPatchInitializers(), 3);
    }
}

void TestPatchStrips::remove_data()
{
    QTest::addColumn<bool>("transforms");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after");

    // Remove is chosen on the middle object of three.
    for (bool transforms : {true, false}) {
        const QStringList kinds = transforms ? TransformKinds : InitializerKinds;
        const char* prefix = transforms ? "transforms" : "initializers";
        QTest::addRow("%s, Shift: all", prefix)
            << transforms << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList();
        QTest::addRow("%s, Alt: from here on", prefix)
            << transforms << Qt::KeyboardModifiers(Qt::AltModifier) << QStringList{kinds.at(0)};
        QTest::addRow("%s, Shift+Alt: this one", prefix)
            << transforms << (Qt::ShiftModifier | Qt::AltModifier)
            << QStringList{kinds.at(0), kinds.at(2)};
        QTest::addRow("%s, none: this one", prefix)
            << transforms << Qt::KeyboardModifiers() << QStringList{kinds.at(0), kinds.at(2)};
    }
}

void TestPatchStrips::remove()
{
    QFETCH(bool, transforms);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);

    // Both button types share PatchObjectIndicatorWidget, which builds the context menu.
    PatchObjectIndicatorWidget* button =
        transforms ? static_cast<PatchObjectIndicatorWidget*>(transformButton(1))
                   : initializerButton(1);
    const QStringList before = objectNames(patch(), transforms);
    QPointer<QMenu> menu = button->buildContextMenu();
    QVERIFY(menu);
    QCOMPARE(menu->actions().size(), 1);
    QAction* removeAction = menu->actions().first();
    const QString description =
        transforms ? transformButton(1)->getMIDIDataTransform()->getDescriptionString()
                   : initializerButton(1)->getMIDIPatchInitializer()->getDescriptionString();
    // The single action is labelled with the object's description.
    QCOMPARE(removeAction->text(), QStringLiteral("Remove ") + description);
    QVERIFY(!removeAction->icon().isNull());

    // Modifiers are read when the action fires, not when the menu is built.
    PatchViewFixture::holdModifiers(modifiers);
    removeAction->trigger();
    delete menu;
    // The removal is deferred, so the list is unchanged right after trigger and the test waits for
    // the event loop to apply it.
    QCOMPARE(objectNames(patch(), transforms), before);
    QTRY_COMPARE(objectNames(patch(), transforms), after);
    // ReorderWidget is the common base that reports the widget count for either strip.
    ReorderWidget* strip =
        transforms ? static_cast<ReorderWidget*>(transformStrip()) : initializerStrip();
    QCOMPARE(strip->getNumWidgets(), after.size());
}

void TestPatchStrips::removeMenuRunsOnRightClick()
{
    TransformWidget* button = transformButton(2);
    QStringList shown;
    // The context menu runs its own popup loop; this timer records the shown actions and presses
    // Return on the first one to run Remove.
    QTimer::singleShot(0, this, [&] {
        QTRY_VERIFY(QApplication::activePopupWidget());
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        for (QAction* action : menu->actions()) {
            shown << action->text();
        }
        menu->setActiveAction(menu->actions().first());
        QTest::keyClick(menu, Qt::Key_Return);
    });
    const QPoint pos(4, 4);
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, button->mapToGlobal(pos));
    QApplication::sendEvent(button, &event);
    // The label ends with transform 2's description, which here is its kind name.
    QCOMPARE(shown, QStringList{QStringLiteral("Remove Make Monophonic")});
    // Removal happens after the menu closes, so the result is polled.
    QTRY_COMPARE(objectNames(patch(), true), (QStringList{"Transpose", "CC Map"}));
}

void TestPatchStrips::draggingAButtonReordersWithoutAClick()
{
    TransformWidget* first = transformButton(0);
    MIDIDataTransform* moved = first->getMIDIDataTransform();
    QSignalSpy clicked(first, &QPushButton::clicked);
    // The last button's right edge, one pixel inside it, is the drop point past the end of the
    // strip.
    const QPoint beyondLast =
        windowPos(transformButton(2), QPoint(transformButton(2)->width() - 1, 5));
    QTest::mousePress(window(), Qt::LeftButton, {}, windowPos(first, QPoint(5, 5)));
    // Moving 20 pixels with the button held starts a reorder instead of a press.
    QTest::mouseMove(window(), windowPos(first, QPoint(25, 5)));
    QVERIFY(transformStrip()->isReorderInProgress());
    QTest::mouseMove(window(), beyondLast);
    QTest::mouseRelease(window(), Qt::LeftButton, {}, beyondLast);

    // The dragged first transform ends up last, in both the model and the strip.
    QCOMPARE(patch()->getIndexOfMIDIDataTransform(moved), 2);
    QCOMPARE(transformButton(2)->getMIDIDataTransform(), moved);
    // A drag must not emit clicked, open an editor or leave the button drawn as pressed.
    QCOMPARE(clicked.count(), 0);
    QCOMPARE(openEditors(patch()), (BoolList{false, false, false}));
    QVERIFY(!first->isDown());
}

// A patch of 50,000 transforms overflowed the stack while its strip was
// painted (Qt paints siblings with one nested call each). As many as the
// loader lets a patch hold must paint.
void TestPatchStrips::stripAsLongAsAPatchMayHoldPaints()
{
    // The largest list the loader accepts; the patch already holds three, so the loop tops it up
    // to exactly this count.
    const int count = SetupXmlLimits().maxItemsPerList;
    while (patch()->getNumMIDIDataTransforms() < count) {
        patch()->createNewMIDIDataTransform(QStringLiteral("Transpose"));
    }
    QCOMPARE(transformStrip()->getNumWidgets(), count);
    QCoreApplication::processEvents();
    // Grabbing the window paints the whole strip; a non-null image shows painting completed.
    const QImage shown = f->window()->grab().toImage();
    QVERIFY(!shown.isNull());
    QCOMPARE(transformButton(count - 1)->getMIDIDataTransform(),
             patch()->getMIDIDataTransformAtIndex(count - 1));
}

// QTEST_MAIN creates the QApplication and runs the slots; the moc include is needed because the
// Q_OBJECT class lives in this .cpp.
QTEST_MAIN(TestPatchStrips)
#include "tst_patch_strips.moc"
