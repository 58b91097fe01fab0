/*
 * Builds the sampler section of editor dialogs: two initializer editors and several transform
 * editors, each turned into a plain child widget under its title and placed in a grid. Built-in
 * kinds are registered once before any initializer is created by name. Transforms are given the
 * section as parent, and some are fed sample messages through passThrough, or a signal emitted
 * directly, so their editors show content. A screenshot hook blinks the activity lights of two
 * dialogs so the capture shows them lit.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "editors/InitializerEditors.h"
#include "editors/MIDIDataTransformEditorDialog.h"
#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "widgets/ActivityIndicator.h"

#include <QDialog>
#include <QGridLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

void registerKindsOnce()
{
    // The static flag keeps a second build of the section from registering the built-in kinds
    // again.
    static bool registered = false;
    if (!registered) {
        registerBuiltInTransforms();
        registerBuiltInInitializers();
        registered = true;
    }
}

// A dialog shown inside the sampler instead of as a window of its own, with
// its window title above it.
QWidget* embedded(QDialog* dialog)
{
    auto* box = new QWidget;
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(SamplerKit::caption(dialog->windowTitle()));
    // The size hint is read while it is still a dialog, then fixed so the grid cannot stretch or
    // squeeze it.
    const QSize size = dialog->sizeHint();
    // Qt::Widget turns the dialog into an ordinary child widget, so it lays out inside box instead
    // of opening as a window.
    dialog->setWindowFlags(Qt::Widget);
    dialog->setFixedSize(size);
    layout->addWidget(dialog);
    layout->addStretch(1);
    return box;
}

QWidget* transformDialog(MIDIDataTransform* mdt, QObject* owner)
{
    // The transform is owned by owner, while the dialog itself gets no parent until the layout
    // takes it.
    mdt->setParent(owner);
    return embedded(new MIDIDataTransformEditorDialog(mdt, nullptr));
}

// One message through the transform, as a pass does: its editor shows what
// the pass recorded once the window runs.
void passThrough(MIDIDataTransform* mdt, midiMessage_t message)
{
    // The list points at the local copy of the message, which is only valid for this call; the
    // routing lock is held across the transform just as during a routing pass.
    midiMessageList_t list{&message};
    RoutingLock::Locker locker;
    mdt->transformWhatYouCan(&list);
}

} // namespace

QWidget* buildEditorsSection()
{
    registerKindsOnce();
    auto* section = new QWidget;
    auto* grid = new QGridLayout(section);

    // The modal initializer dialog, as editMIDIPatchInitializer runs it.
    MIDIPatchInitializer* cc = createMIDIPatchInitializerOfType("CC", section);
    // Controller 74 with value 96 gives the CC editor non-default values to show.
    cc->setByte1(74);
    cc->setByte2(96);
    grid->addWidget(embedded(createInitializerEditorDialog(cc, nullptr)), 0, 0);
    MIDIPatchInitializer* bend = createMIDIPatchInitializerOfType("Pitch Bend", section);
    grid->addWidget(embedded(createInitializerEditorDialog(bend, nullptr)), 0, 1);

    auto* filter = new VelocityFilter(nullptr);
    filter->setBypassed(true);
    grid->addWidget(transformDialog(filter, section), 0, 2);

    auto* transpose = new NoteTransposer(nullptr);
    transpose->setInt2(-1);
    transpose->setInt1(5);
    grid->addWidget(transformDialog(transpose, section), 1, 0);
    grid->addWidget(transformDialog(new CCCopy(nullptr), section), 1, 1);
    grid->addWidget(transformDialog(new VelocityVariation(nullptr), section), 1, 2);

    auto* map = new CCMapping(nullptr);
    map->setMappingToSineRampUp();
    QWidget* mapDialog = transformDialog(map, section);
    // Status 0xB0 is a MIDI Control Change on channel 1, here controller 1 with value 64.
    passThrough(map, {0xB0, 1, 64}); // shows once the window runs
    grid->addWidget(mapDialog, 2, 0, 2, 1);

    auto* inspector = new MessageInspector(nullptr);
    QWidget* inspectorDialog = transformDialog(inspector, section);
    midiMessage_t noteOn{0x90, 60, 100};
    midiMessage_t controller{0xB0, 11, 100};
    // Emitting the signal directly hands the inspector's editor two descriptions without routing
    // any messages.
    emit inspector->mostRecentMessageDescriptionsChangedTo(getMessageDescription(&noteOn) + "\n" +
                                                           getMessageDescription(&controller));
    grid->addWidget(inspectorDialog, 2, 1, 1, 2);

    auto* noteFilter = new NoteFilter(nullptr);
    // Notes below 36 plus notes 61 and 63 are filtered out, so of the two notes passed below, 60
    // passes and 63 does not.
    noteFilter->filterOutNotesBelow(36);
    noteFilter->filterOutNote(61);
    noteFilter->filterOutNote(63);
    QWidget* noteFilterDialog = transformDialog(noteFilter, section);
    passThrough(noteFilter, {0x90, 60, 90});
    passThrough(noteFilter, {0x90, 63, 60}); // filtered out, still shown played
    grid->addWidget(noteFilterDialog, 4, 0, 1, 3);

    // The activity lights are lit only for a moment after a message.
    SamplerKit::onBeforeScreenshot([mapDialog, inspectorDialog] {
        // Each of the two dialogs gets its first activity light blinked, if it has one.
        for (QWidget* dialog : {mapDialog, inspectorDialog}) {
            if (auto* light = dialog->findChild<ActivityIndicator*>()) {
                light->blink();
            }
        }
    });
    return section;
}
