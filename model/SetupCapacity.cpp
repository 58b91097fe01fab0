/*
 * Counts objects the way the setup loader does, by walking from the setup through its inputs and
 * outputs down to each patch, and checks a proposed addition against the limits files are opened
 * with. Each room check first tests the container's own list length, then the limits above it
 * through roomAbove: outputs and patches per input, objects per input, then objects in the whole
 * setup. The first limit passed is the one whose text is returned. The allows functions wrap one
 * room check with the counts a single model operation adds, and post the refusal as an error.
 */
#include "model/SetupCapacity.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

namespace {

// The loader budget's wording for the per-list limit of this list.
QString listLimit(SetupReadBudget::List list)
{
    return SetupReadBudget::listLimit(list, SetupCapacity::limits());
}

// The limits above a list: the input it is in, and the setup.
QString roomAbove(const MIDIRoute* input, const MIDIRoutingSetup* setup, qint64 objects,
                  qint64 outputsAndPatches)
{
    const SetupXmlLimits& limits = SetupCapacity::limits();
    // Runs from the nearest container outward, so the innermost limit passed is the one reported.
    // For example, an input with 2 outputs of 3 patches each counts 2 + 6 = 8; a new output with
    // one patch makes it 10. The check is skipped when no outputs or patches are added.
    if (input && outputsAndPatches > 0 &&
        SetupCapacity::outputsAndPatchesOf(input) + outputsAndPatches >
            limits.maxOutputsAndPatchesPerInput)
        return SetupReadBudget::inputOutputsAndPatchesLimit(limits);
    // A null input skips both per-input checks, and a null setup skips the setup check, so a
    // detached container is checked only as far as it goes.
    if (input && SetupCapacity::objectsHeldBy(input) + objects > limits.maxObjectsPerInput)
        return SetupReadBudget::inputObjectsLimit(limits);
    if (setup && SetupCapacity::objectsOf(setup) + objects > limits.maxObjects)
        return SetupReadBudget::setupObjectsLimit(limits);
    return QString();
}

const MIDIRoutingSetup* setupOf(const MIDIRoute* input)
{
    return input ? input->getParentRoutingSetup() : nullptr;
}

const MIDIRoute* inputOf(const MIDIOutput* output)
{
    return output ? output->getParentMIDIRoute() : nullptr;
}

// A null patch gives a null output and then a null input, so the checks above it are skipped.
const MIDIRoute* inputOf(const MIDIPatchTarget* patch)
{
    return inputOf(patch ? patch->getParentMIDIOutput() : nullptr);
}

QString roomInPatch(const MIDIPatchTarget* patch, qint64 inList, qint64 items,
                    SetupReadBudget::List list)
{
    // Only initializers or transforms are added here, so the count of outputs and patches is 0.
    if (inList + items > SetupCapacity::limits().maxItemsPerList)
        return listLimit(list);
    const MIDIRoute* input = inputOf(patch);
    return roomAbove(input, setupOf(input), items, 0);
}

} // namespace

const SetupXmlLimits& SetupCapacity::limits()
{
    // Built once on first call and shared with the file loader, so the checks here and an open of
    // the file agree.
    static const SetupXmlLimits fileLimits;
    return fileLimits;
}

qint64 SetupCapacity::objectsOf(const MIDIPatchTarget* patch)
{
    // The 1 is the patch itself; a patch with 2 initializers and 3 transforms counts 6.
    return 1 + patch->getNumMIDIPatchInitializers() + patch->getNumMIDIDataTransforms();
}

qint64 SetupCapacity::objectsOf(const MIDIOutput* output)
{
    qint64 objects = 1;
    for (int i = 0; i < output->getNumMIDIPatchTargets(); ++i)
        objects += objectsOf(output->getMIDIPatchTargetAtIndex(i));
    return objects;
}

qint64 SetupCapacity::objectsHeldBy(const MIDIRoute* input)
{
    // Starts at 0 because the input itself is counted by its caller: objectsOf(setup) adds 1 per
    // input.
    qint64 objects = 0;
    for (int i = 0; i < input->getNumMIDIOutputs(); ++i)
        objects += objectsOf(input->getMIDIOutputAtIndex(i));
    return objects;
}

qint64 SetupCapacity::outputsAndPatchesOf(const MIDIRoute* input)
{
    // Each output counts once, plus once for each of its patches.
    qint64 count = 0;
    for (int i = 0; i < input->getNumMIDIOutputs(); ++i)
        count += 1 + input->getMIDIOutputAtIndex(i)->getNumMIDIPatchTargets();
    return count;
}

qint64 SetupCapacity::objectsOf(const MIDIRoutingSetup* setup)
{
    qint64 objects = 0;
    for (int i = 0; i < setup->getNumMIDIRoutes(); ++i)
        objects += 1 + objectsHeldBy(setup->getMIDIRouteAtIndex(i));
    return objects;
}

QString SetupCapacity::roomForInputs(const MIDIRoutingSetup* setup, qint64 items, qint64 objects)
{
    // With no setup there is nothing to check, and the empty text means there is room.
    if (!setup)
        return QString();
    if (setup->getNumMIDIRoutes() + items > limits().maxItemsPerList)
        return listLimit(SetupReadBudget::Inputs);
    // A new input belongs to no input yet, so only the setup-wide object limit remains.
    return roomAbove(nullptr, setup, objects, 0);
}

QString SetupCapacity::roomForOutputs(const MIDIRoute* input, qint64 items, qint64 objects,
                                      qint64 patches)
{
    if (!input)
        return QString();
    if (input->getNumMIDIOutputs() + items > limits().maxItemsPerList)
        return listLimit(SetupReadBudget::Outputs);
    // Every new output and every patch it brings counts toward the outputs and patches of the
    // input.
    return roomAbove(input, setupOf(input), objects, items + patches);
}

QString SetupCapacity::roomForPatches(const MIDIOutput* output, qint64 items, qint64 objects)
{
    if (!output)
        return QString();
    if (output->getNumMIDIPatchTargets() + items > limits().maxItemsPerList)
        return listLimit(SetupReadBudget::Patches);
    const MIDIRoute* input = inputOf(output);
    return roomAbove(input, setupOf(input), objects, items);
}

QString SetupCapacity::roomForInitializers(const MIDIPatchTarget* patch, qint64 items)
{
    if (!patch)
        return QString();
    return roomInPatch(patch, patch->getNumMIDIPatchInitializers(), items,
                       SetupReadBudget::Initializers);
}

QString SetupCapacity::roomForTransforms(const MIDIPatchTarget* patch, qint64 items)
{
    if (!patch)
        return QString();
    return roomInPatch(patch, patch->getNumMIDIDataTransforms(), items,
                       SetupReadBudget::Transforms);
}

QString SetupCapacity::roomForObjects(const MIDIRoute* input, qint64 objects,
                                      qint64 outputsAndPatches)
{
    // When nothing is added, or the counts are negative, there is always room.
    if (objects <= 0 && outputsAndPatches <= 0)
        return QString();
    return roomAbove(input, setupOf(input), objects, outputsAndPatches);
}

bool SetupCapacity::allows(const QString& reason, const QString& refused)
{
    if (reason.isEmpty())
        return true;
    ReadMessageCollector::postError(refused + QStringLiteral("\n\n") + reason);
    return false;
}

bool SetupCapacity::allowsNewInput(const MIDIRoutingSetup* setup)
{
    // Three objects: the input, its one output and that output's patch.
    return allows(roomForInputs(setup, 1, 3), QStringLiteral("A new input could not be added."));
}

bool SetupCapacity::allowsNewOutput(const MIDIRoute* input)
{
    // Two objects, the output and its patch; one of them is a patch.
    return allows(roomForOutputs(input, 1, 2, 1),
                  QStringLiteral("A new output could not be added."));
}

bool SetupCapacity::allowsNewPatch(const MIDIOutput* output)
{
    return allows(roomForPatches(output, 1, 1), QStringLiteral("A new patch could not be added."));
}

bool SetupCapacity::allowsNewInitializer(const MIDIPatchTarget* patch)
{
    return allows(roomForInitializers(patch, 1),
                  QStringLiteral("A new initializer could not be added."));
}

bool SetupCapacity::allowsNewTransform(const MIDIPatchTarget* patch)
{
    return allows(roomForTransforms(patch, 1),
                  QStringLiteral("A new transform could not be added."));
}

bool SetupCapacity::allowsDuplicateOf(const MIDIRoute* input)
{
    // One for the input's copy, plus everything the input holds.
    return allows(roomForInputs(setupOf(input), 1, 1 + objectsHeldBy(input)),
                  QStringLiteral("The input could not be duplicated."));
}

bool SetupCapacity::allowsDuplicateOf(const MIDIOutput* output)
{
    // The output's patches are passed on so that they count toward the input's outputs and
    // patches.
    return allows(roomForOutputs(inputOf(output), 1, objectsOf(output),
                                 output->getNumMIDIPatchTargets()),
                  QStringLiteral("The output could not be duplicated."));
}

bool SetupCapacity::allowsDuplicateOf(const MIDIPatchTarget* patch)
{
    return allows(roomForPatches(patch->getParentMIDIOutput(), 1, objectsOf(patch)),
                  QStringLiteral("The patch could not be duplicated."));
}

bool SetupCapacity::allowsCloneOf(const MIDIPatchTarget* patch, const MIDIOutput* into)
{
    // Checked against the destination output and its input, not the source's.
    return allows(roomForPatches(into, 1, objectsOf(patch)),
                  QStringLiteral("The patch could not be copied."));
}

int SetupCapacity::maxNameLength()
{
    return limits().maxNameLength;
}

QString SetupCapacity::duplicateName(const QString& sourceName)
{
    const QString mark = QStringLiteral(".dup");
    // Example, with a limit of 10: a 9-unit name gives 9 + 4 = 13, which is over, so kept is 10 -
    // 4 = 6 and the copy is the first 6 units followed by ".dup".
    if (sourceName.size() + mark.size() <= maxNameLength())
        return sourceName + mark;
    // A name at the limit gives up its end rather than the mark: the copy
    // must not pass for its source in the lists and menus, and the user is
    // asked to rename it at once anyway. A character is not cut in half.
    qsizetype kept = qMax(0, maxNameLength() - int(mark.size()));
    // When the last kept unit is a high surrogate, cutting there would separate it from its low
    // half, so one more unit is dropped to keep the pair whole.
    if (kept > 0 && sourceName.at(kept - 1).isHighSurrogate())
        --kept;
    return sourceName.left(kept) + mark;
}
