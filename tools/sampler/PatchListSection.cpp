/*
 * Builds a patch list for an output made just for this section, next to pictures of the menus a
 * patch item builds. The list is shown twice, inside frames with the inactive and the activated
 * palette. The section first prepares the stage setup and makes sure the transform and initializer
 * kinds are registered, since makeOutput creates them by name. The route is a child of the
 * section's widget and the output a child of the route. The menu pictures come from the list in
 * the first frame.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"
#include "SamplerSetup.h"

#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIMEUtils.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "widgets/ApplicationLook.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QVBoxLayout>

namespace {

void registerKindsIfNeeded()
{
    // Each registry is filled only while still empty, so building this section again does not
    // register the built-in kinds a second time.
    if (TransformRegistry::GetInstance()->getTransformCategoryNames().isEmpty()) {
        registerBuiltInTransforms();
    }
    if (InitializerRegistry::GetInstance()->getNumRegistryEntries() == 0) {
        registerBuiltInInitializers();
    }
}

MIDIPatchTarget* addPatch(MIDIOutput* output, const QString& name, const QString& port, int channel)
{
    // The channel is narrowed to BYTE. The patch is created with the output as parent and then
    // added to the output's list.
    auto* patch = new MIDIPatchTarget(port, BYTE(channel), name, output);
    output->addMIDIPatchTarget(patch);
    return patch;
}

// An output of its own (not in the stage's setup, so the other sections keep
// their usage marks), with patches in the states worth a look.
MIDIOutput* makeOutput(QObject* owner)
{
    auto* route = new MIDIRoute(QStringLiteral("Keys In"), 0, QStringLiteral("Look"), owner);
    auto* output = new MIDIOutput(QStringLiteral("Strings"), route);
    route->addMIDIOutput(output);

    MIDIPatchTarget* lead = addPatch(output, QStringLiteral("Violins"), "Synth A", 0);
    lead->setColorLabel(0);
    lead->createNewMIDIPatchInitializer(QStringLiteral("Program Change"));
    lead->createNewMIDIPatchInitializer(QStringLiteral("Volume"));
    lead->createNewMIDIDataTransform(QStringLiteral("Transpose"));
    // createNewMIDIDataTransform returns the new transform, so this one can be bypassed at once.
    // That puts a bypassed entry between two active ones.
    lead->createNewMIDIDataTransform(QStringLiteral("CC Map"))->setBypassed(true);
    lead->createNewMIDIDataTransform(QStringLiteral("Make Monophonic"));

    MIDIPatchTarget* muted =
        addPatch(output, QStringLiteral("Violas (muted)"), "Synth B", AnyMIDIChannel);
    muted->setMuted(true);
    muted->setColorLabel(3);
    // Only this patch sets a delay type. The last patch sets only a delay time and keeps the type
    // it starts with.
    muted->setMessageDelayType(MIDIPatchTarget::RandomDelay);
    muted->setMessageDelayInMillisecs(120);
    muted->createNewMIDIDataTransform(QStringLiteral("Velocity Filter"));

    MIDIPatchTarget* closed = addPatch(output, QStringLiteral("Cellos (closed)"), "Sampler", 9);
    closed->setColorLabel(6);
    // showInnards(false) gives the collapsed patch its caption calls closed.
    closed->showInnards(false);

    MIDIPatchTarget* none =
        addPatch(output, QStringLiteral("Basses, no port, a long name to elide"), "", 2);
    none->setMessageDelayInMillisecs(500);
    none->createNewMIDIPatchInitializer(QStringLiteral("Note On"));
    return output;
}

// The list inside a frame with the output item's margins and palette.
QWidget* inOutputItem(MIDIOutput* output, const QPalette& palette)
{
    auto* frame = new QFrame;
    frame->setFrameStyle(QFrame::Panel | QFrame::Raised);
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    auto* layout = new QVBoxLayout(frame);
    // The left margin is wider than the other three, as in the output item.
    layout->setContentsMargins(11, 5, 5, 5);
    // The stack widget is created as the frame's child, which is what lets findChild in
    // buildPatchListSection find it.
    layout->addWidget(new MIDIPatchTargetStackWidget(output, frame));
    return frame;
}

// A menu painted as it would pop up, without running it.
QLabel* pictureOf(QMenu* menu)
{
    // The menu is never shown, so it is polished and sized here. Without this, grab would paint it
    // at whatever size it has before its first show.
    menu->ensurePolished();
    menu->adjustSize();
    auto* picture = new QLabel;
    picture->setPixmap(menu->grab());
    return picture;
}

// The item's context menu (with a patch on the clipboard, so the paste
// entries show) and the transform creation menu with its first category.
QWidget* menuPictures(MIDIPatchTargetStackWidget* list, MIDIOutput* output)
{
    auto* pictures = new QWidget;
    auto* layout = new QVBoxLayout(pictures);
    MIDIPatchTargetWidget* item =
        list->getWidgetForPatchTarget(output->getMIDIPatchTargetAtIndex(0));
    // This happens before buildContextMenu, so the context menu is built with a patch already on
    // the clipboard.
    putMIDIPatchTargetInClipboard(output->getMIDIPatchTargetAtIndex(1));
    layout->addWidget(SamplerKit::caption("context menu, a patch on the clipboard"));
    QMenu* context = item->buildContextMenu();
    layout->addWidget(pictureOf(context));
    layout->addWidget(SamplerKit::caption("transform creation menu and its first category"));
    auto* row = new QHBoxLayout;
    QMenu* creation = item->buildTransformCreationMenu();
    row->addWidget(pictureOf(creation), 0, Qt::AlignTop);
    // This takes the creation menu's first action and its sub-menu. It relies on that action
    // carrying a menu, which needs the transform kinds registered above.
    row->addWidget(pictureOf(creation->actions().first()->menu()), 0, Qt::AlignTop);
    row->addWidget(pictureOf(item->buildInitializerCreationMenu()), 0, Qt::AlignTop);
    row->addStretch(1);
    layout->addLayout(row);
    layout->addStretch(1);
    return pictures;
}

} // namespace

QWidget* buildPatchListSection()
{
    // Order matters: stage the setup, register the kinds, then create patches whose initializers
    // and transforms are looked up by name.
    SamplerSetup::stage();
    registerKindsIfNeeded();
    auto* widget = new QWidget;
    MIDIOutput* output = makeOutput(widget);
    auto* layout = new QHBoxLayout(widget);
    MIDIPatchTargetStackWidget* firstList = nullptr;
    // Both passes wrap the same output. The inactive frame comes first, so firstList is the list
    // inside it.
    for (bool active : {false, true}) {
        auto* column = new QVBoxLayout;
        column->addWidget(
            SamplerKit::caption(active ? "inside an active output" : "inside an inactive output"));
        QWidget* frame = inOutputItem(output, active ? getActivatedPalette() : getDefaultPalette());
        if (!firstList) {
            firstList = frame->findChild<MIDIPatchTargetStackWidget*>();
        }
        column->addWidget(frame);
        column->addStretch(1);
        layout->addLayout(column);
    }
    layout->addWidget(menuPictures(firstList, output));
    layout->addStretch(1);
    return widget;
}
