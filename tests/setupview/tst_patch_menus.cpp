/*
 * Tests the menus of the patch setup view: a patch item's context menu and colour-label menu, the
 * initializer and transform creation menus, and the Remove entries of transform, initializer,
 * output and input items. Most tests build a PatchViewFixture of outputs filled with numbered
 * patches, build a menu directly, trigger an entry by its text and compare the model's lists by
 * name or colour label. Replace and remove take effect only after the menu is gone, so their
 * results are polled with QTRY. Later tests show the fixture and drive real popups and dialogs
 * through callbacks that are armed before the click that opens them. init and cleanup reset the
 * clipboard, transform editors, fixture and held modifiers, so each test starts from the same
 * state.
 */
#include "editors/TransformDialogManager.h"
#include "midi/StatusManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIMEUtils.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "setupview/MIDIOutputStackWidget.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/MIDIRouteInputStackWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "setupview/ModifierKeys.h"
#include "setupview/PatchObjectIndicatorWidget.h"
#include "support/MenuHelpers.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ColorChoice.h"
#include "widgets/ColorChoiceMenu.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/MenuButton.h"

#include "../model/ModelTestRig.h"
#include "PatchViewFixture.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QMenu>
#include <QMimeData>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include <functional>
#include <memory>

using IntList = QList<int>;
// Registering the modifier flags lets them be a QTest data column and a QFETCH type, as
// colorLabels and remove need.
Q_DECLARE_METATYPE(Qt::KeyboardModifiers)

// Whose context menu a test runs.
enum class MenuOf
{
    PatchItem,
    PatchColorStrip,
    TransformButton,
    InitializerButton,
    OutputItem,
    InputItem
};
// Registered so the Alt test's data table can carry which item's menu a row runs as a column.
Q_DECLARE_METATYPE(MenuOf)

namespace {

// Owner name passed to every patch this file constructs itself, outside the fixture.
const QString SynthA = QStringLiteral("Synth A");

// What the clipboard holds when a menu is built.
enum class Clip
{
    Empty,
    OnePatch,
    ListOfThree,
    // Both puts the single patch and the list on the clipboard together; contextMenuEntries then
    // expects only the list's Add entry, with no single Add or Replace.
    Both
};

// Puts patches made from a scratch output on the clipboard: a single patch
// named "Pad" and/or a list of "Bass", "Brass", "Choir".
void fillClipboard(Clip clip)
{
    // The scratch output is a local, so both payloads are built before it goes out of scope at the
    // end of the function.
    MIDIOutput scratch(QStringLiteral("Scratch"), nullptr);
    auto* pad = new MIDIPatchTarget(SynthA, 4, QStringLiteral("Pad"), &scratch);
    auto* mime = new QMimeData;
    if (clip == Clip::OnePatch || clip == Clip::Both) {
        // pad is never added to scratch, so the list payload holds only the three named patches,
        // which gives the "Add (3) Patches" entry.
        mime->setData(QLatin1String(MIDIPatchTargetMimeType), makeMIDIPatchTargetPayload(pad));
    }
    if (clip == Clip::ListOfThree || clip == Clip::Both) {
        for (const char* name : {"Bass", "Brass", "Choir"}) {
            scratch.addMIDIPatchTarget(
                new MIDIPatchTarget(SynthA, 2, QString::fromLatin1(name), &scratch));
        }
        mime->setData(QLatin1String(MIDIPatchTargetListMimeType),
                      makeMIDIPatchTargetListPayload(&scratch));
    }
    // QClipboard takes ownership of the QMimeData; for Clip::Empty it is set with no data at all,
    // so no patch format is on offer.
    QGuiApplication::clipboard()->setMimeData(mime);
}

// The entries of a menu: texts, "-" for a separator.
QStringList entries(QMenu* menu)
{
    // Texts are taken as they stand, so any "&" marks in an entry's text are kept in the
    // comparison.
    QStringList texts;
    for (QAction* action : menu->actions()) {
        texts << (action->isSeparator() ? QStringLiteral("-") : action->text());
    }
    return texts;
}

// The names of one of the model's lists, in list order.
template <typename Owner, typename Child>
QStringList namesOf(const Owner* owner, int (Owner::*count)() const,
                    Child* (Owner::*at)(int) const)
{
    QStringList all;
    // The count is read on each pass, so the loop follows the list's size at call time; one loop
    // serves outputs, patches, routes, transforms and initializers through the member pointers.
    for (int i = 0; i < (owner->*count)(); ++i) {
        all << (owner->*at)(i)->getName();
    }
    return all;
}

// Patch names of one output in list order; the fixture's first patch is "Lead", the rest "P2",
// "P3" and so on.
QStringList names(MIDIOutput* output)
{
    return namesOf(output, &MIDIOutput::getNumMIDIPatchTargets,
                   &MIDIOutput::getMIDIPatchTargetAtIndex);
}

// Colour labels of one output in list order; -1 is what the tables expect after "No Color".
IntList labels(MIDIOutput* output)
{
    IntList all;
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i) {
        all << output->getMIDIPatchTargetAtIndex(i)->getColorLabel();
    }
    return all;
}

// The callback gets the active popup cast to QMenu, or null if the popup is not a menu; tests arm
// it before the click or event that opens the menu.
void whenPopupShown(std::function<void(QMenu*)> act)
{
    whenShown([] { return QApplication::activePopupWidget(); },
              [act](QWidget* w) { act(qobject_cast<QMenu*>(w)); });
}

void choose(QMenu* menu, QAction* action)
{
    // Selecting the entry and pressing Return makes the menu fire it through its own key handling,
    // as a user's choice would, unlike calling trigger().
    menu->setActiveAction(action);
    QTest::keyClick(menu, Qt::Key_Return);
}

} // namespace

class TestPatchMenus : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void contextMenuEntries_data();
    void contextMenuEntries();
    void detachedPatchHasNoContextMenu();
    void copyAndCopyAll();
    void duplicatePlacesTheCopyAfterItsSource();
    void pasteAppends();
    void pasteWithAnEmptiedClipboardAddsNothing();
    void replaceRunsAfterTheMenuHasGone();
    void replaceWithAnEmptiedClipboardKeepsThePatch();
    void colorLabels_data();
    void colorLabels();
    void remove_data();
    void remove();

    void initializerCreationMenu();
    void transformCreationMenu();
    void creationEntriesCarryTheTypeName();
    void creatingATransformOpensAnEditorOnlyWhenItHasParameters();
    void creatingAnInitializerOpensItsModalEditor();
    void hoveringACreationEntryPostsItsDescription();

    void contextMenuRunsOnRightClick_data();
    void contextMenuRunsOnRightClick();
    void initializerMenuRunsFromItsButton();
    void transformMenuRunsFromItsButton();
    void altPressedInAnOpenMenuKeepsItOpenAndCounts_data();
    void altPressedInAnOpenMenuKeepsItOpenAndCounts();

private:
    // The fixture of the running test; each test builds its own and cleanup resets it, so its
    // widgets are gone before the next test starts.
    std::unique_ptr<PatchViewFixture> f;
};

void TestPatchMenus::initTestCase()
{
    // Runs once before any test, setting up the model rig and the application's look.
    ModelTestRig::setUp();
    styleTheApplication();
}

void TestPatchMenus::init()
{
    // Clearing first keeps a clipboard left by an earlier test from adding Add or Replace entries
    // to a context menu.
    QGuiApplication::clipboard()->clear();
}

void TestPatchMenus::cleanup()
{
    // Editors opened by a test are closed first, while the transforms they show still exist in the
    // fixture.
    TransformDialogManager::GetInstance()->closeAllTransformEditors();
    f.reset();
    // A modifier held by holdModifiers would otherwise still be seen by menus in later tests.
    clearKeyboardModifiersOverride();
}

// Context menu ---------------------------------------------------------------

void TestPatchMenus::contextMenuEntries_data()
{
    QTest::addColumn<int>("numPatches");
    QTest::addColumn<int>("clip");
    QTest::addColumn<QStringList>("expected");

    // The clicked item is always the first patch, "Lead", so the Copy and Duplicate entries always
    // name it.
    const QStringList head = {QStringLiteral("Copy Lead"), QStringLiteral("Duplicate Lead")};
    // Copy-all counts the output's patches; it and the Remove entry appear only in the four-patch
    // rows, never for a single patch.
    const QStringList copyAll = {QStringLiteral("Copy (4) Patches")};
    const QStringList one = {QStringLiteral("Add Patch 'Pad'"),
                             QStringLiteral("Replace Patch 'Lead' with 'Pad'")};
    const QStringList list = {QStringLiteral("Add (3) Patches")};
    const QStringList colour = {QStringLiteral("-"), QStringLiteral("Set Color Label")};
    const QStringList remove = {QStringLiteral("-"), QStringLiteral("Remove Lead")};

    // With one patch and nothing on the clipboard the menu is just Copy, Duplicate, a separator
    // and the colour sub-menu.
    QTest::newRow("1 patch, empty") << 1 << int(Clip::Empty) << head + colour;
    QTest::newRow("1 patch, one") << 1 << int(Clip::OnePatch) << head + one + colour;
    QTest::newRow("1 patch, list") << 1 << int(Clip::ListOfThree) << head + list + colour;
    // With both formats present only the list's Add entry is expected; the single patch's Add and
    // Replace drop out.
    QTest::newRow("1 patch, both") << 1 << int(Clip::Both) << head + list + colour;
    QTest::newRow("4 patches, empty") << 4 << int(Clip::Empty) << head + copyAll + colour + remove;
    QTest::newRow("4 patches, one")
        << 4 << int(Clip::OnePatch) << head + copyAll + one + colour + remove;
    QTest::newRow("4 patches, list")
        << 4 << int(Clip::ListOfThree) << head + copyAll + list + colour + remove;
    QTest::newRow("4 patches, both")
        << 4 << int(Clip::Both) << head + copyAll + list + colour + remove;
}

void TestPatchMenus::contextMenuEntries()
{
    QFETCH(int, numPatches);
    QFETCH(int, clip);
    QFETCH(QStringList, expected);

    // Each inner list plans one output; here a single output with numPatches patches.
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(numPatches)});
    fillClipboard(Clip(clip));
    // The built menu is owned by the test, so it is deleted when the test ends.
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildContextMenu());
    QVERIFY(menu);
    QCOMPARE(entries(menu.get()), expected);
    for (QAction* action : menu->actions()) {
        // Each non-separator entry must carry an icon, and each entry must be visible and enabled.
        QVERIFY(action->isSeparator() || !action->icon().isNull());
        QVERIFY(action->isVisible() && action->isEnabled());
    }
    // menuEntryAtAnyDepth also looks into sub-menus; the colour entry's sub-menu must be a
    // ColorChoiceMenu that starts with "No Color".
    auto* colourMenu = qobject_cast<ColorChoiceMenu*>(
        menuEntryAtAnyDepth(menu.get(), QStringLiteral("Set Color Label"))->menu());
    QVERIFY(colourMenu);
    QCOMPARE(colourMenu->actions().first()->text(), QStringLiteral("No Color"));
}

void TestPatchMenus::detachedPatchHasNoContextMenu()
{
    MIDIPatchTarget lonePatch(SynthA, 0, QStringLiteral("Lone"), nullptr);
    MIDIPatchTargetWidget lone(&lonePatch, nullptr);
    // A patch with no owning output gets a null menu rather than an empty one.
    QVERIFY(!lone.buildContextMenu());
}

void TestPatchMenus::copyAndCopyAll()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(3)});
    std::unique_ptr<QMenu> menu(f->item(0, 1)->buildContextMenu());
    // Item (0, 1) is "P2", so its single Copy entry names that patch.
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Copy P2"))->trigger();
    QVERIFY(doesClipboardHaveMIDIPatchTarget());
    QCOMPARE(getClipboardMIDIPatchTargetName(), QStringLiteral("P2"));

    // Copy-all puts the whole output on the clipboard as a list, three patches here.
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Copy (3) Patches"))->trigger();
    QVERIFY(doesClipboardHaveMIDIPatchTargetList());
    QCOMPARE(getClipboardMIDIPatchTargetListSize(), 3);
}

void TestPatchMenus::duplicatePlacesTheCopyAfterItsSource()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(3)});
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildContextMenu());
    // Triggered directly, the duplicate is in place at once, named with ".dup" and placed right
    // after Lead rather than at the end.
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Duplicate Lead"))->trigger();
    QCOMPARE(names(f->output(0)), (QStringList{"Lead", "Lead.dup", "P2", "P3"}));
    // The item list follows the model, so the new patch also gets a widget.
    QCOMPARE(f->list(0)->getNumWidgets(), 4);
}

void TestPatchMenus::pasteAppends()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(2)});
    fillClipboard(Clip::ListOfThree);
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildContextMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Add (3) Patches"))->trigger();
    // The pasted list goes to the end of the output, not after the clicked patch.
    QCOMPARE(names(f->output(0)), (QStringList{"Lead", "P2", "Bass", "Brass", "Choir"}));

    fillClipboard(Clip::OnePatch);
    // The menu is rebuilt because its Add entries reflect the clipboard as it was when the menu
    // was made.
    menu.reset(f->item(0, 0)->buildContextMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Add Patch 'Pad'"))->trigger();
    QCOMPARE(names(f->output(0)), (QStringList{"Lead", "P2", "Bass", "Brass", "Choir", "Pad"}));
    QCOMPARE(f->list(0)->getNumWidgets(), 6);
}

void TestPatchMenus::pasteWithAnEmptiedClipboardAddsNothing()
{
    // The clipboard may change between building the menu and the choice.
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(2)});
    for (Clip clip : {Clip::OnePatch, Clip::ListOfThree}) {
        fillClipboard(clip);
        std::unique_ptr<QMenu> menu(f->item(0, 0)->buildContextMenu());
        // Plain text replaces the patch data while the menu still holds its Add entry; triggering
        // it must then add nothing.
        QGuiApplication::clipboard()->setText(QStringLiteral("not a patch"));
        const QString text = clip == Clip::OnePatch ? QStringLiteral("Add Patch 'Pad'")
                                                    : QStringLiteral("Add (3) Patches");
        menuEntryAtAnyDepth(menu.get(), text)->trigger();
        QCOMPARE(names(f->output(0)), (QStringList{"Lead", "P2"}));
    }
}

void TestPatchMenus::replaceRunsAfterTheMenuHasGone()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(3)});
    fillClipboard(Clip::OnePatch);
    // QPointer turns null once its object is deleted, so the test can see the old patch and its
    // widget go.
    QPointer<MIDIPatchTarget> old = f->patch(0, 1);
    QPointer<MIDIPatchTargetWidget> item = f->item(0, 1);
    std::unique_ptr<QMenu> menu(item->buildContextMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Replace Patch 'P2' with 'Pad'"))->trigger();
    menu.reset(); // as after exec: the item's menu goes before the item
    // Regression: the replace ran inside the item's own menu and took the
    // item's patch away under it.
    QCOMPARE(names(f->output(0)), (QStringList{"Lead", "P2", "P3"}));
    // Right after the trigger and the menu's deletion nothing has changed and the item still
    // exists, so the replace has not run yet.
    QVERIFY(item);

    // QTRY keeps the event loop running until the deferred replace has run; "Pad" takes P2's place
    // at index 1.
    QTRY_COMPARE(names(f->output(0)), (QStringList{"Lead", "Pad", "P3"}));
    QTRY_VERIFY(old.isNull());
    QTRY_VERIFY(item.isNull());
    // The widget of the new patch sits at index 1 of the list, where the old one was.
    QCOMPARE(f->list(0)->getWidgetIndex(f->list(0)->getWidgetForPatchTarget(f->patch(0, 1))), 1);
}

void TestPatchMenus::replaceWithAnEmptiedClipboardKeepsThePatch()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(2)});
    fillClipboard(Clip::OnePatch);
    std::unique_ptr<QMenu> menu(f->item(0, 1)->buildContextMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Replace Patch 'P2' with 'Pad'"))->trigger();
    // The clipboard is emptied after the trigger but before the deferred replace runs.
    QGuiApplication::clipboard()->clear();
    // The wait lets the deferred replace run; with no patch on the clipboard then, "P2" is kept.
    QTest::qWait(50);
    QCOMPARE(names(f->output(0)), (QStringList{"Lead", "P2"}));
}

void TestPatchMenus::colorLabels_data()
{
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<bool>("clear");
    QTest::addColumn<IntList>("after");

    // Every patch starts with label 5; colour 2 is chosen (or "No Color").
    QTest::newRow("none") << 1 << Qt::KeyboardModifiers() << false << IntList{5, 2, 5, 5};
    // Shift applies the colour to every patch of the output, whichever one was clicked.
    QTest::newRow("Shift: every patch")
        << 1 << Qt::KeyboardModifiers(Qt::ShiftModifier) << false << IntList{2, 2, 2, 2};
    // Alt applies it to the clicked patch and every later one: clicked index 1 gives 5, 2, 2, 2.
    QTest::newRow("Alt: this and later")
        << 1 << Qt::KeyboardModifiers(Qt::AltModifier) << false << IntList{5, 2, 2, 2};
    // Shift with Alt limits it to the clicked patch alone, the same result as no modifier.
    QTest::newRow("Shift+Alt: this one")
        << 1 << (Qt::ShiftModifier | Qt::AltModifier) << false << IntList{5, 2, 5, 5};
    QTest::newRow("Ctrl: this one")
        << 2 << Qt::KeyboardModifiers(Qt::ControlModifier) << false << IntList{5, 5, 2, 5};
    QTest::newRow("No Color") << 1 << Qt::KeyboardModifiers() << true << IntList{5, -1, 5, 5};
    QTest::newRow("No Color, Shift")
        << 1 << Qt::KeyboardModifiers(Qt::ShiftModifier) << true << IntList{-1, -1, -1, -1};
    // Clicked index 2 with Alt and "No Color" clears indices 2 and 3, giving 5, 5, -1, -1.
    QTest::newRow("No Color, Alt")
        << 2 << Qt::KeyboardModifiers(Qt::AltModifier) << true << IntList{5, 5, -1, -1};
    QTest::newRow("No Color, Shift+Alt")
        << 2 << (Qt::ShiftModifier | Qt::AltModifier) << true << IntList{5, 5, -1, 5};
}

void TestPatchMenus::colorLabels()
{
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(bool, clear);
    QFETCH(IntList, after);

    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(4)});
    // Every patch starts with label 5, so any change the chosen entry makes shows in the
    // comparison.
    f->output(0)->setColorLabelsForPatches(5, nullptr);
    const QString colourName =
        getColorChoiceRegistryInstance()->getColorChoiceAtIndex(2)->getName();
    // The menus see these modifiers as held while entries are triggered; cleanup clears them
    // again.
    PatchViewFixture::holdModifiers(modifiers);

    // Both ways in: the strip's menu and the context menu's sub-menu.
    for (bool fromStrip : {true, false}) {
        // Labels are reset on each pass so the strip path and the context-menu path both start
        // from all 5.
        f->output(0)->setColorLabelsForPatches(5, nullptr);
        MIDIPatchTargetWidget* item = f->item(0, clicked);
        // buildColorMenu gives the colour strip's own menu; the context menu reaches the same
        // choices through its sub-menu.
        std::unique_ptr<QMenu> menu(fromStrip ? item->buildColorMenu() : item->buildContextMenu());
        menuEntryAtAnyDepth(menu.get(), clear ? QStringLiteral("No Color") : colourName)->trigger();
        QCOMPARE(labels(f->output(0)), after);
    }
}

void TestPatchMenus::remove_data()
{
    QTest::addColumn<int>("numPatches");
    QTest::addColumn<int>("clicked");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    QTest::addColumn<QStringList>("after");

    // Without modifiers, and with Shift alone, Remove takes only the clicked patch.
    QTest::newRow("none") << 4 << 1 << Qt::KeyboardModifiers() << QStringList{"Lead", "P3", "P4"};
    QTest::newRow("Shift removes this one only")
        << 4 << 1 << Qt::KeyboardModifiers(Qt::ShiftModifier) << QStringList{"Lead", "P3", "P4"};
    // Alt on "P2" removes it and every later patch, leaving just "Lead".
    QTest::newRow("Alt: this and later")
        << 4 << 1 << Qt::KeyboardModifiers(Qt::AltModifier) << QStringList{"Lead"};
    // Alt still means this and later with Shift held: clicking "P3" removes "P3" and "P4".
    QTest::newRow("Alt held with Shift: this and later")
        << 4 << 2 << (Qt::AltModifier | Qt::ShiftModifier) << QStringList{"Lead", "P2"};
    // On the first patch, Alt with Shift removes only that patch, not the whole output.
    QTest::newRow("Alt+Shift on the first: only the first")
        << 4 << 0 << (Qt::AltModifier | Qt::ShiftModifier) << QStringList{"P2", "P3", "P4"};
    QTest::newRow("two patches, the last")
        << 2 << 1 << Qt::KeyboardModifiers(Qt::AltModifier) << QStringList{"Lead"};
}

void TestPatchMenus::remove()
{
    QFETCH(int, numPatches);
    QFETCH(int, clicked);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    QFETCH(QStringList, after);

    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(numPatches)});
    const QStringList before = names(f->output(0));
    MIDIPatchTargetWidget* item = f->item(0, clicked);
    std::unique_ptr<QMenu> menu(item->buildContextMenu());
    // Modifiers are held after the menu is built and before the trigger, so they are read when the
    // entry is chosen.
    PatchViewFixture::holdModifiers(modifiers);
    // The Remove entry is found by the clicked patch's name, taken before anything is removed.
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Remove ") + before.at(clicked))->trigger();
    menu.reset();
    // Deferred until the menu and its handler have returned.
    QCOMPARE(names(f->output(0)), before);
    QTRY_COMPARE(names(f->output(0)), after);
    // The widget count must follow the model once the deferred removal has run.
    QTRY_COMPARE(f->list(0)->getNumWidgets(), after.size());
}

// Creation menus ---------------------------------------------------------------

void TestPatchMenus::initializerCreationMenu()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildInitializerCreationMenu());
    // Six initializer kinds are listed at the top level, in this order, with no sub-menus.
    QCOMPARE(entries(menu.get()),
             (QStringList{"Note On", "Note Off", "Program Change", "Volume", "CC", "Pitch Bend"}));
    QCOMPARE(menu->minimumWidth(), 20);
    InitializerRegistry* registry = InitializerRegistry::GetInstance();
    for (QAction* action : menu->actions()) {
        // Each entry's text must name a registry entry; its data holds the type name and its
        // status tip the kind's description.
        InitializerRegistryEntry* kind = registry->getRegistryEntryNamed(action->text());
        QVERIFY(kind);
        QCOMPARE(action->data().toString(), kind->getName());
        QCOMPARE(action->statusTip(), kind->getDescription());
        QVERIFY(!action->icon().isNull());
    }
}

void TestPatchMenus::transformCreationMenu()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildTransformCreationMenu());
    TransformRegistry* registry = TransformRegistry::GetInstance();
    // Top-level entries are the registry's category names in its order, each with an icon and a
    // sub-menu.
    const QStringList categories = registry->getTransformCategoryNames();
    QCOMPARE(entries(menu.get()), categories);
    int kinds = 0;
    for (QAction* categoryAction : menu->actions()) {
        QMenu* sub = categoryAction->menu();
        QVERIFY(sub);
        QVERIFY(!categoryAction->icon().isNull());
        QStringList expected;
        const auto inCategory = registry->getTransformRegEntriesInCategory(categoryAction->text());
        for (TransformRegistryEntry* kind : inCategory) {
            expected << kind->getName();
        }
        QCOMPARE(entries(sub), expected);
        for (QAction* action : sub->actions()) {
            // Each transform entry's data holds the type name, equal to its plain text here.
            QCOMPARE(action->data().toString(), action->text());
            QCOMPARE(action->statusTip(),
                     registry->getRegistryEntryForTransformNamed(action->text())->getDescription());
        }
        kinds += int(expected.size());
    }
    // 21 transform kinds in all across the categories.
    QCOMPARE(kinds, 21);
}

void TestPatchMenus::creationEntriesCarryTheTypeName()
{
    // Regression: the kind was read from the entry's text, which some
    // desktop themes decorate with "&" marks; nothing was created then.
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    MIDIPatchTarget* patch = f->patch(0, 0);
    // Posts from earlier work are cleared so the error check below sees only this creation.
    ModelTestRig::get().clearPosts();

    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildTransformCreationMenu());
    QAction* action = menuEntryAtAnyDepth(menu.get(), QStringLiteral("Make Monophonic"));
    // An "&" is added to the text; creation must go by the entry's data and still make "Make
    // Monophonic".
    action->setText(QStringLiteral("Make &Monophonic"));
    action->trigger();
    // Creation is deferred, so the count is polled until the new transform appears.
    QTRY_COMPARE(patch->getNumMIDIDataTransforms(), 1);
    QCOMPARE(patch->getMIDIDataTransformAtIndex(0)->getName(), QStringLiteral("Make Monophonic"));
    QVERIFY(ModelTestRig::get().errors.isEmpty());
}

void TestPatchMenus::creatingATransformOpensAnEditorOnlyWhenItHasParameters()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    // The fixture is shown so editors and the transform strip exist on screen; show returns false
    // if that fails.
    QVERIFY(f->show());
    MIDIPatchTarget* patch = f->patch(0, 0);
    TransformDialogManager* editors = TransformDialogManager::GetInstance();

    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildTransformCreationMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Make Monophonic"))->trigger();
    // Both entries come from one menu, which stays usable after the first trigger.
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Transpose"))->trigger();
    QTRY_COMPARE(patch->getNumMIDIDataTransforms(), 2);
    MIDIDataTransform* mono = patch->getMIDIDataTransformAtIndex(0);
    MIDIDataTransform* transpose = patch->getMIDIDataTransformAtIndex(1);
    QCOMPARE(transpose->getName(), QStringLiteral("Transpose"));
    // Transpose gets an editor and "Make Monophonic" does not, per this test's expectation that
    // only kinds with parameters open one.
    QTRY_VERIFY(editors->hasEditorForTransform(transpose));
    QVERIFY(!editors->hasEditorForTransform(mono));
    // Shown at the right end of the strip.
    QCOMPARE(f->item(0, 0)
                 ->findChild<QWidget*>(QStringLiteral("transformStrip"))
                 ->findChildren<QPushButton*>()
                 .size(),
             2);
}

void TestPatchMenus::creatingAnInitializerOpensItsModalEditor()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    QVERIFY(f->show());
    MIDIPatchTarget* patch = f->patch(0, 0);
    // An existing Volume initializer makes the new one land at index 1.
    patch->createNewMIDIPatchInitializer(QStringLiteral("Volume"));

    QString editorTitle;
    // Armed before the trigger; inside, the new initializer must already be in the patch when its
    // modal editor appears.
    whenModalDialogShows([&](QWidget* dialog) {
        editorTitle = dialog->windowTitle();
        QVERIFY(patch->getNumMIDIPatchInitializers() == 2);
        // Rejecting closes the editor without accepting, yet the initializer is kept.
        static_cast<QDialog*>(dialog)->reject();
    });
    std::unique_ptr<QMenu> menu(f->item(0, 0)->buildInitializerCreationMenu());
    menuEntryAtAnyDepth(menu.get(), QStringLiteral("Program Change"))->trigger();
    QTRY_COMPARE(editorTitle, QStringLiteral("Edit Program Change"));
    // Closing the editor keeps the new initializer, at the end.
    QCOMPARE(patch->getNumMIDIPatchInitializers(), 2);
    QCOMPARE(patch->getMIDIPatchInitializerAtIndex(1)->getName(), QStringLiteral("Program Change"));
}

void TestPatchMenus::hoveringACreationEntryPostsItsDescription()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    // qOverload picks the (QString, int) signal, so each recorded post holds the message and its
    // duration.
    QSignalSpy posted(StatusManager::GetInstance(),
                      qOverload<QString, int>(&StatusManager::statusMessagePosted));

    std::unique_ptr<QMenu> initializers(f->item(0, 0)->buildInitializerCreationMenu());
    menuEntryAtAnyDepth(initializers.get(), QStringLiteral("CC"))->hover();
    QCOMPARE(posted.count(), 1);
    QCOMPARE(posted.at(0).at(0).toString(),
             InitializerRegistry::GetInstance()->getRegistryEntryNamed("CC")->getDescription());
    // Hovering posts the description with a duration of 3000.
    QCOMPARE(posted.at(0).at(1).toInt(), 3000);

    std::unique_ptr<QMenu> transforms(f->item(0, 0)->buildTransformCreationMenu());
    menuEntryAtAnyDepth(transforms.get(), QStringLiteral("CC Map"))->hover();
    QCOMPARE(posted.count(), 2);
    QCOMPARE(posted.at(1).at(0).toString(),
             QStringLiteral("Remap continuous controller (CC) values."));
    QCOMPARE(posted.at(1).at(1).toInt(), 3000);
}

// The menus as they run --------------------------------------------------------

void TestPatchMenus::contextMenuRunsOnRightClick_data()
{
    QTest::addColumn<int>("x");
    QTest::addColumn<bool>("colourOnly");

    // The colour strip reaches to the frame width (1) plus 6.
    QTest::newRow("x 0") << 0 << true;
    // x 7 is the last pixel of the strip (frame 1 plus 6), so it still gives the colour menu; x 8
    // is the first outside it.
    QTest::newRow("x 7") << 7 << true;
    QTest::newRow("x 8") << 8 << false;
    QTest::newRow("x 200") << 200 << false;
}

void TestPatchMenus::contextMenuRunsOnRightClick()
{
    QFETCH(int, x);
    QFETCH(bool, colourOnly);

    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(2)});
    QVERIFY(f->show());
    MIDIPatchTargetWidget* item = f->item(0, 0);
    QStringList shown;
    bool wasColourMenu = false;
    // Armed before the event; the menu is recorded and closed so its run can end.
    whenPopupShown([&](QMenu* menu) {
        shown = entries(menu);
        wasColourMenu = qobject_cast<ColorChoiceMenu*>(menu) != nullptr;
        menu->close();
    });
    const QPoint pos(x, 50);
    // A mouse-reason context event at the given local point, with the matching global point; the
    // checks right after expect the popup to have been shown and closed by the time sendEvent
    // returns.
    QContextMenuEvent event(QContextMenuEvent::Mouse, pos, item->mapToGlobal(pos));
    QApplication::sendEvent(item, &event);

    QVERIFY(!shown.isEmpty());
    QCOMPARE(wasColourMenu, colourOnly);
    QCOMPARE(shown.first(), colourOnly ? QStringLiteral("No Color") : QStringLiteral("Copy Lead"));
    QCOMPARE(shown.contains(QStringLiteral("Remove Lead")), !colourOnly);
    // The menu is let go and deleted after it ran.
    QTRY_VERIFY(item->findChildren<QMenu*>().isEmpty());
}

void TestPatchMenus::initializerMenuRunsFromItsButton()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    QVERIFY(f->show());
    MIDIPatchTarget* patch = f->patch(0, 0);
    bool editorShown = false;
    // The dialog watcher is armed inside the popup callback, before choosing, since the editor
    // opens only after the choice.
    whenPopupShown([&](QMenu* menu) {
        whenModalDialogShows([&](QWidget* dialog) {
            editorShown = true;
            static_cast<QDialog*>(dialog)->reject();
        });
        choose(menu, menuEntryAtAnyDepth(menu, QStringLiteral("Volume")));
    });
    // Clicking the patch item's add-initializer button opens the creation menu the callback acts
    // on.
    QTest::mouseClick(f->item(0, 0)->findChild<MenuButton*>(QStringLiteral("addInitializerButton")),
                      Qt::LeftButton);
    QTRY_VERIFY(editorShown);
    // The rejected editor still leaves exactly one new initializer.
    QCOMPARE(patch->getNumMIDIPatchInitializers(), 1);
    QCOMPARE(patch->getMIDIPatchInitializerAtIndex(0)->getName(), QStringLiteral("Volume"));
}

void TestPatchMenus::transformMenuRunsFromItsButton()
{
    f = std::make_unique<PatchViewFixture>(QList<QList<PatchPlan>>{numberedPatches(1)});
    QVERIFY(f->show());
    MIDIPatchTarget* patch = f->patch(0, 0);
    // The category is looked up from the registry, so the test follows whichever category holds
    // the kind.
    const QString category = TransformRegistry::GetInstance()
                                 ->getRegistryEntryForTransformNamed("Make Monophonic")
                                 ->getCategoryName();
    whenPopupShown([&](QMenu* top) {
        QAction* categoryAction = menuEntryAtAnyDepth(top, category);
        top->setActiveAction(categoryAction);
        // Right arrow opens the sub-menu of the active category entry; the test waits until it is
        // visible.
        QTest::keyClick(top, Qt::Key_Right);
        QMenu* sub = categoryAction->menu();
        QTRY_VERIFY(sub->isVisible());
        choose(sub, menuEntryAtAnyDepth(sub, QStringLiteral("Make Monophonic")));
    });
    QTest::mouseClick(f->item(0, 0)->findChild<MenuButton*>(QStringLiteral("addTransformButton")),
                      Qt::LeftButton);
    QTRY_COMPARE(patch->getNumMIDIDataTransforms(), 1);
    QCOMPARE(patch->getMIDIDataTransformAtIndex(0)->getName(), QStringLiteral("Make Monophonic"));
    // Creating "Make Monophonic" through the real menu opens no editor.
    QVERIFY(!TransformDialogManager::GetInstance()->hasEditorForTransform(
        patch->getMIDIDataTransformAtIndex(0)));
}

// Regression: Alt pressed while an item's context menu was open closed the
// menu (Qt's menu-bar handling of Alt), so the Alt variants (from here on)
// worked only with Alt held before the right click. The keys and the click
// go to the menus' own windows, as the window system delivers them.
void TestPatchMenus::altPressedInAnOpenMenuKeepsItOpenAndCounts_data()
{
    QTest::addColumn<MenuOf>("menuOf");
    // The entries clicked, through the sub-menus; an entry may be given by
    // the start of its text.
    QTest::addColumn<QStringList>("path");
    QTest::addColumn<QStringList>("after");

    // Colour index 2 of the registry; the patches' labels start at -1, as the expected rows show.
    const QString colour = getColorChoiceRegistryInstance()->getColorChoiceAtIndex(2)->getName();
    // The second of each list is clicked.
    QTest::newRow("patch: Remove") << MenuOf::PatchItem << QStringList{"Remove P2"}
                                   << QStringList{"Lead -1"};
    QTest::newRow("patch: Set Color Label")
        << MenuOf::PatchItem << QStringList{"Set Color Label", colour}
        << QStringList{"Lead -1", "P2 2", "P3 2", "P4 2"};
    QTest::newRow("patch colour strip") << MenuOf::PatchColorStrip << QStringList{colour}
                                        << QStringList{"Lead -1", "P2 2", "P3 2", "P4 2"};
    // The clicked button shows "Make Monophonic", index 1, so Alt removes it and "Note Filter",
    // leaving "Transpose".
    QTest::newRow("transform: Remove")
        << MenuOf::TransformButton << QStringList{"Remove "} << QStringList{"Transpose"};
    // The clicked button shows "CC", index 1, so Alt removes it and "Program Change", leaving
    // "Volume".
    QTest::newRow("initializer: Remove")
        << MenuOf::InitializerButton << QStringList{"Remove "} << QStringList{"Volume"};
    // The second of three outputs is clicked, so Alt removes it and the third, leaving "Out 1".
    QTest::newRow("output: Remove") << MenuOf::OutputItem << QStringList{"Remove Out 2"}
                                    << QStringList{"Out 1"};
    QTest::newRow("input: Remove") << MenuOf::InputItem << QStringList{"Remove Pads"}
                                   << QStringList{"Keys"};
}

void TestPatchMenus::altPressedInAnOpenMenuKeepsItOpenAndCounts()
{
    QFETCH(MenuOf, menuOf);
    QFETCH(QStringList, path);
    QFETCH(QStringList, after);

    // Three outputs: the first with four patches, the other two with one each.
    f = std::make_unique<PatchViewFixture>(
        QList<QList<PatchPlan>>{numberedPatches(4), numberedPatches(1), numberedPatches(1)});
    MIDIRoutingSetup* setup = f->setup();
    // The two added routes follow the setup's first route, so "Pads" is at index 1 and "Drums"
    // after it.
    for (const char* name : {"Pads", "Drums"}) {
        setup->addMIDIRoute(new MIDIRoute(QStringLiteral("Keys In"), 0, QString::fromLatin1(name),
                                          setup));
    }
    // "P2" gets three transforms and three initializers, so the one at index 1 has a later
    // neighbour for Alt to reach.
    MIDIPatchTarget* second = f->patch(0, 1);
    for (const char* kind : {"Transpose", "Make Monophonic", "Note Filter"}) {
        QVERIFY(second->createNewMIDIDataTransform(QString::fromLatin1(kind)));
    }
    for (const char* kind : {"Volume", "CC", "Program Change"}) {
        QVERIFY(second->createNewMIDIPatchInitializer(QString::fromLatin1(kind)));
    }
    QVERIFY(f->show());
    // Lists, which let go of the items of what is removed.
    MIDIOutputStackWidget outputList(f->route(), nullptr);
    MIDIRouteInputStackWidget inputList(setup, nullptr);

    QWidget* target = nullptr;
    // The default point is used for the output and input items; the other cases set their own.
    QPoint pos(200, 15);
    std::function<QStringList()> state;
    // Each patch as "name label", so one list shows both removals and colour changes.
    const auto patchesAndLabels = [this] {
        QStringList all;
        for (int i = 0; i < f->output(0)->getNumMIDIPatchTargets(); ++i) {
            MIDIPatchTarget* patch = f->patch(0, i);
            all << QStringLiteral("%1 %2").arg(patch->getName()).arg(patch->getColorLabel());
        }
        return all;
    };
    // Finds the indicator on "P2"'s item that shows the given object; null if none, which the
    // QVERIFY below catches.
    const auto buttonShowing = [this](BaseMIDIObject* object) -> QWidget* {
        for (auto* button : f->item(0, 1)->findChildren<PatchObjectIndicatorWidget*>()) {
            if (button->getObject() == object) {
                return button;
            }
        }
        return nullptr;
    };
    switch (menuOf) {
    case MenuOf::PatchItem:
    case MenuOf::PatchColorStrip:
        target = f->item(0, 1);
        // x 3 lies in the colour strip and opens its colour menu; x 200 opens the full context
        // menu.
        pos = QPoint(menuOf == MenuOf::PatchColorStrip ? 3 : 200, 50);
        state = patchesAndLabels;
        break;
    case MenuOf::TransformButton:
        target = buttonShowing(second->getMIDIDataTransformAtIndex(1));
        pos = QPoint(5, 5);
        state = [second] {
            return namesOf(second, &MIDIPatchTarget::getNumMIDIDataTransforms,
                           &MIDIPatchTarget::getMIDIDataTransformAtIndex);
        };
        break;
    case MenuOf::InitializerButton:
        target = buttonShowing(second->getMIDIPatchInitializerAtIndex(1));
        pos = QPoint(5, 5);
        state = [second] {
            return namesOf(second, &MIDIPatchTarget::getNumMIDIPatchInitializers,
                           &MIDIPatchTarget::getMIDIPatchInitializerAtIndex);
        };
        break;
    case MenuOf::OutputItem:
        target = outputList.getWidgetForOutput(f->output(1));
        state = [this] {
            return namesOf(f->route(), &MIDIRoute::getNumMIDIOutputs,
                           &MIDIRoute::getMIDIOutputAtIndex);
        };
        break;
    case MenuOf::InputItem:
        target = inputList.getWidgetForRoute(setup->getMIDIRouteAtIndex(1));
        state = [setup] {
            return namesOf(setup, &MIDIRoutingSetup::getNumMIDIRoutes,
                           &MIDIRoutingSetup::getMIDIRouteAtIndex);
        };
        break;
    }
    QVERIFY(target);
    // The output and input lists have no parent, so their items' window is the list itself and
    // must be shown.
    target->window()->show();
    QVERIFY(QTest::qWaitForWindowExposed(target->window()));
    // The item may go with what it shows.
    QWindow* window = target->window()->windowHandle();

    // An exact match is tried first; otherwise the first entry whose text starts with the given
    // text, as "Remove " matches a button's Remove entry.
    const auto entryFor = [](QMenu* menu, const QString& text) -> QAction* {
        if (QAction* exact = menuEntry(menu, text)) {
            return exact;
        }
        for (QAction* action : menu->actions()) {
            if (action->text().startsWith(text)) {
                return action;
            }
        }
        return nullptr;
    };
    bool stayedOpen = false;
    bool clicked = false;
    runContextMenuAt(target, pos, [&](QMenu* top) {
        QMenu* shown = top;
        for (int step = 0; step < path.size(); ++step) {
            QAction* entry = entryFor(shown, path.at(step));
            // A missing entry leaves stayedOpen and clicked false, so the checks after the run
            // fail.
            if (!entry) {
                return;
            }
            const QPoint centre = shown->actionGeometry(entry).center();
            // The pointer is moved onto the entry first so the menu has it under the mouse before
            // any click or key.
            QTest::mouseMove(shown->windowHandle(), centre);
            if (step + 1 < path.size()) {
                // Into the sub-menu.
                QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, Qt::NoModifier, centre);
                QTRY_VERIFY(entry->menu() && entry->menu()->isVisible());
                shown = entry->menu();
                continue;
            }
            // Alt goes to the open menu's own window; processEvents lets it be handled before the
            // menu's state is read.
            QTest::keyPress(shown->windowHandle(), Qt::Key_Alt, Qt::AltModifier);
            QCoreApplication::processEvents();
            // Passing needs the shown menu and the top menu both still visible and the shown one
            // as the active popup.
            stayedOpen = shown->isVisible() && top->isVisible() &&
                         QApplication::activePopupWidget() == shown;
            if (stayedOpen) {
                // The click carries Alt, so the entry runs its Alt variant.
                QTest::mouseClick(shown->windowHandle(), Qt::LeftButton, Qt::AltModifier, centre);
                clicked = true;
            }
        }
    });
    // Alt is released to the window saved earlier, since the target item itself may have been
    // deleted by now.
    QTest::keyRelease(window, Qt::Key_Alt);

    QVERIFY(stayedOpen);
    QVERIFY(clicked);
    // Removals and label changes are polled, since removal runs only after the menu has returned.
    QTRY_COMPARE(state(), after);
}

QTEST_MAIN(TestPatchMenus)
#include "tst_patch_menus.moc"
