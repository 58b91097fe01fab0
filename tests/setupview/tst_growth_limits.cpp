// Every way the setup view grows a setup stops at what a setup file may
// hold (items in a list, objects in an input and in all): a setup grown
// past it in the window saved, and then never opened again. Refused, the
// command adds nothing and says which limit stops it.

#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "model/SetupCapacity.h"
#include "model/SetupXml.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "setupview/MIDIOutputStackWidget.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/MIDIRouteInputStackWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "support/MenuHelpers.h"

#include "../model/ModelTestRig.h"
#include "../model/SetupDescription.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace {

// Default limits; the fill loops and the expected messages both read their numbers from here, so
// the tests follow the limits whatever values they hold.
const SetupXmlLimits Limits;

// How full the current setup is; its active input is always the first.
enum class Fill
{
    Inputs,       // as many inputs as a setup may hold
    Objects,      // as many objects as a setup may hold, the active input small
    Input,        // the active input as full as an input may be
    Transforms,   // the active input's first patch with the most transforms
    Initializers, // ... with the most initializers
};

// What the user does, on the active input, its first output or its first
// patch.
enum class Command
{
    NewInput,
    DuplicateInput,
    NewOutput,
    DuplicateOutput,
    NewPatch,
    DuplicatePatch,
    PastePatch,
    NewTransform,
    NewInitializer,
};

QString inputsLimit()
{
    return QStringLiteral("A setup may hold at most %1 inputs: split them over two setups.")
        .arg(Limits.maxItemsPerList);
}

QString objectsLimit()
{
    return QStringLiteral("A setup may hold at most %1 inputs, outputs, patches, initializers and "
                          "transforms in all: split the inputs over two setups.")
        .arg(Limits.maxObjects);
}

QString inputLimit()
{
    return QStringLiteral("An input may hold at most %1 outputs, patches, initializers and "
                          "transforms in all: split the outputs over two inputs.")
        .arg(Limits.maxObjectsPerInput);
}

QString patchLimit(const char* items)
{
    // Two chained args: %1 takes the list size and %2 the item word, for example "transforms".
    return QStringLiteral("A patch may hold at most %1 %2: split them over two patches.")
        .arg(Limits.maxItemsPerList)
        .arg(QLatin1String(items));
}

// Transforms into new patches of the input's first output, as many per
// patch as a patch may hold, until the input holds `held` objects. The
// patches the input had keep room in their lists.
void fillInput(MIDIRoute* input, qint64 held)
{
    // Works only on the first output; the patch created first means the input's existing patches
    // gain no transforms.
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    MIDIPatchTarget* patch = output->createNewMIDIPatchTarget(false, QString());
    // Each pass adds one object, either a transform or a new patch, so the loop stops at the first
    // count that reaches held; if the count already reaches it, only the one new patch is added.
    while (SetupCapacity::objectsHeldBy(input) < held) {
        // A patch holding maxItemsPerList transforms is full, so the next transform goes into a
        // new patch; that patch counts as an object too.
        if (patch->getNumMIDIDataTransforms() == Limits.maxItemsPerList) {
            patch = output->createNewMIDIPatchTarget(false, QString());
        } else {
            patch->createNewMIDIDataTransform(QStringLiteral("Transpose"));
        }
    }
}

MIDIRoutingSetup* makeSetup(Fill fill)
{
    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    MIDIRoutingSetup* setup = manager->createNewRoutingSetup(false, QString());
    // The new input comes with one output holding one patch, which firstPatch and run() both rely
    // on.
    MIDIRoute* active = setup->createNewMIDIRoute(false);
    MIDIPatchTarget* firstPatch = active->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
    switch (fill) {
    case Fill::Inputs:
        while (setup->getNumMIDIRoutes() < Limits.maxItemsPerList) {
            setup->createNewMIDIRoute(false);
        }
        break;
    case Fill::Objects:
        // Adds inputs until the setup count reaches maxObjects, each input filled to at most the
        // per-input limit.
        while (SetupCapacity::objectsOf(setup) < Limits.maxObjects) {
            MIDIRoute* input = setup->createNewMIDIRoute(false);
            // The count is taken after the new input was added. With made-up numbers maxObjects
            // 1000, maxObjectsPerInput 300 and 990 objects in the setup, the target is min(300,
            // 1000 - 990 + 2) = 12.
            fillInput(input, qMin(Limits.maxObjectsPerInput,
                                  Limits.maxObjects - SetupCapacity::objectsOf(setup) + 2));
        }
        break;
    case Fill::Input:
        fillInput(active, Limits.maxObjectsPerInput);
        break;
    case Fill::Transforms:
        while (firstPatch->getNumMIDIDataTransforms() < Limits.maxItemsPerList) {
            firstPatch->createNewMIDIDataTransform(QStringLiteral("Transpose"));
        }
        break;
    case Fill::Initializers:
        while (firstPatch->getNumMIDIPatchInitializers() < Limits.maxItemsPerList) {
            firstPatch->createNewMIDIPatchInitializer(QStringLiteral("Volume"));
        }
        break;
    }
    // The first input is made active again after the fill, since run() issues every command
    // against input 0 and the expected messages assume the active input is the small or full one
    // that the fill meant.
    setup->setActiveRoute(active);
    // Cleared so the test can check afterwards that a refused command leaves the setup unmodified.
    setup->setModified(false);
    manager->setCurrentRoutingSetup(setup, true);
    return setup;
}

// One small patch on the clipboard, as "Copy" leaves it.
void copyOnePatch()
{
    // The scratch output lives on the stack and is the pad's parent, so both go when the function
    // returns; the payload was already serialized into the mime data.
    MIDIOutput scratch(QStringLiteral("Scratch"), nullptr);
    auto* pad = new MIDIPatchTarget(QStringLiteral("Synth A"), 4, QStringLiteral("Pad"), &scratch);
    auto* mime = new QMimeData;
    mime->setData(QLatin1String(MIDIPatchTargetMimeType), makeMIDIPatchTargetPayload(pad));
    // The clipboard takes ownership of the mime data.
    QGuiApplication::clipboard()->setMimeData(mime);
}

} // namespace

// Needed so QTest data columns and QFETCH can carry the two enums.
Q_DECLARE_METATYPE(Fill)
Q_DECLARE_METATYPE(Command)

class TestGrowthLimits : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ModelTestRig::setUp(); }
    void init();
    void cleanup();

    void commandsStopAtTheLimits_data();
    void commandsStopAtTheLimits();

private:
    void run(Command command, MIDIRoutingSetup* setup);

    std::unique_ptr<CurrentRoutingSetupWidget> view;
};

void TestGrowthLimits::init()
{
    view = std::make_unique<CurrentRoutingSetupWidget>(nullptr);
    // A fixed size so the view lays out the widgets that run() looks up.
    view->resize(900, 600);
    view->show();
    QVERIFY(QTest::qWaitForWindowExposed(view.get()));
    // The rig records posted errors and warnings; clearing them here drops anything that building
    // the view posted.
    ModelTestRig::get().clearPosts();
}

void TestGrowthLimits::cleanup()
{
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    view.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Cleared so a patch copied for the paste row does not carry over to later rows.
    QGuiApplication::clipboard()->clear();
}

// Each row pairs a command with a fill that leaves exactly one limit to hit, along with the
// message expected for that limit.
void TestGrowthLimits::commandsStopAtTheLimits_data()
{
    QTest::addColumn<Command>("command");
    QTest::addColumn<Fill>("fill");
    QTest::addColumn<QString>("message");

    QTest::newRow("new input, add button: inputs of a setup")
        << Command::NewInput << Fill::Inputs
        << "A new input could not be added.\n\n" + inputsLimit();
    QTest::newRow("duplicate input, input menu: objects of a setup")
        << Command::DuplicateInput << Fill::Objects
        << "The input could not be duplicated.\n\n" + objectsLimit();
    // With as many inputs as allowed, duplicating reports the input-count limit, not the object
    // limit.
    QTest::newRow("duplicate input, input menu: inputs of a setup")
        << Command::DuplicateInput << Fill::Inputs
        << "The input could not be duplicated.\n\n" + inputsLimit();
    QTest::newRow("new output, add button: objects of an input")
        << Command::NewOutput << Fill::Input
        << "A new output could not be added.\n\n" + inputLimit();
    QTest::newRow("duplicate output, output menu: objects of an input")
        << Command::DuplicateOutput << Fill::Input
        << "The output could not be duplicated.\n\n" + inputLimit();
    // The active input is small in the Objects fill, so a new patch hits the setup-wide object
    // limit, not the per-input one.
    QTest::newRow("new patch, output's add button: objects of a setup")
        << Command::NewPatch << Fill::Objects
        << "A new patch could not be added.\n\n" + objectsLimit();
    QTest::newRow("duplicate patch, patch menu: objects of an input")
        << Command::DuplicatePatch << Fill::Input
        << "The patch could not be duplicated.\n\n" + inputLimit();
    QTest::newRow("paste patch, patch menu: objects of an input")
        << Command::PastePatch << Fill::Input
        << "The patch on the clipboard could not be pasted.\n\n" + inputLimit();
    QTest::newRow("new transform, creation menu: transforms of a patch")
        << Command::NewTransform << Fill::Transforms
        << "A new transform could not be added.\n\n" + patchLimit("transforms");
    // The Input fill leaves the first patch with room in its list, so a new transform is refused
    // by the input's object limit instead of the patch's.
    QTest::newRow("new transform, creation menu: objects of an input")
        << Command::NewTransform << Fill::Input
        << "A new transform could not be added.\n\n" + inputLimit();
    QTest::newRow("new initializer, creation menu: initializers of a patch")
        << Command::NewInitializer << Fill::Initializers
        << "A new initializer could not be added.\n\n" + patchLimit("initializers");
}

void TestGrowthLimits::commandsStopAtTheLimits()
{
    QFETCH(Command, command);
    QFETCH(Fill, fill);
    QFETCH(QString, message);

    MIDIRoutingSetup* setup = makeSetup(fill);
    // Snapshot of the whole setup, compared afterwards to show that the refused command added
    // nothing.
    const SetupDescription before = describeSetup(setup);
    // makeSetup may have posted messages; clearing here leaves only those posted by the command.
    ModelTestRig::get().clearPosts();

    run(command, setup);

    // The refusal may be reported through the event loop, so the count is polled for.
    QTRY_COMPARE(ModelTestRig::get().errors.size(), 1);
    QCOMPARE(ModelTestRig::get().errors.first(), message);
    // Nothing comes after, not even late from the event loop.
    QCoreApplication::processEvents();
    QCOMPARE(ModelTestRig::get().errors.size(), 1);
    // makeSetup cleared the modified flag, so it is still clear only if nothing was changed.
    QVERIFY(!setup->isModified());
    QCOMPARE(describeSetup(setup), before);
}

void TestGrowthLimits::run(Command command, MIDIRoutingSetup* setup)
{
    MIDIRoute* input = setup->getMIDIRouteAtIndex(0);
    MIDIOutput* output = input->getMIDIOutputAtIndex(0);
    MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
    // The widgets are looked up for the first output and its first patch, on which the menu
    // commands act.
    MIDIOutputWidget* outputItem = view->getOutputStackWidget()->getWidgetForOutput(output);
    MIDIPatchTargetWidget* patchItem =
        outputItem->getPatchStackWidget()->getWidgetForPatchTarget(patch);
    // Built menus are never exec'd; the chosen action is triggered directly, and the unique_ptr
    // deletes the menu when run returns.
    std::unique_ptr<QMenu> menu;
    QString chosen;
    switch (command) {
    case Command::NewInput:
        // Add buttons act on a click alone, so these cases return without looking up a menu entry.
        view->findChild<QPushButton*>(QStringLiteral("addInputButton"))->click();
        return;
    case Command::NewOutput:
        view->findChild<QPushButton*>(QStringLiteral("addOutputButton"))->click();
        return;
    case Command::NewPatch:
        outputItem->findChild<QPushButton*>(QStringLiteral("addPatchButton"))->click();
        return;
    case Command::DuplicateInput:
        menu.reset(view->getInputStackWidget()->getWidgetForRoute(input)->buildContextMenu());
        // Duplicate entries carry the object's name, for example "Duplicate Input1".
        chosen = "Duplicate " + input->getName();
        break;
    case Command::DuplicateOutput:
        menu.reset(outputItem->buildContextMenu());
        chosen = "Duplicate " + output->getName();
        break;
    case Command::DuplicatePatch:
        menu.reset(patchItem->buildContextMenu());
        chosen = "Duplicate " + patch->getName();
        break;
    case Command::PastePatch:
        copyOnePatch();
        menu.reset(patchItem->buildContextMenu());
        // The paste entry names the patch on the clipboard, which copyOnePatch called "Pad".
        chosen = QStringLiteral("Add Patch 'Pad'");
        break;
    case Command::NewTransform:
        menu.reset(patchItem->buildTransformCreationMenu());
        chosen = QStringLiteral("Transpose");
        break;
    case Command::NewInitializer:
        menu.reset(patchItem->buildInitializerCreationMenu());
        chosen = QStringLiteral("Volume");
        break;
    }
    QAction* action = menuEntryAtAnyDepth(menu.get(), chosen);
    // If the entry is missing, the test fails here and prints the text that was sought.
    QVERIFY2(action, qPrintable(chosen));
    action->trigger();
}

QTEST_MAIN(TestGrowthLimits)
#include "tst_growth_limits.moc"
