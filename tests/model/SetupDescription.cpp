/*
 * Turns a routing setup into a flat map from a place key to one text line per object, so tests can
 * compare whole setups, or single objects, as strings. describeSetup walks the tree depth first:
 * the setup, then each input, its outputs and their patches. describePatch adds each patch's
 * initializers and transforms itself. Each key extends its parent's key with " output N", " patch
 * N" and so on. Every line uses the same "field=value" form, with flags as 1 or 0 and names in
 * brackets, which the test tables rebuild field for field.
 */
#include "SetupDescription.h"

#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/TransformImplementations.h"

#include <QStringList>

#include <cmath>

namespace {

// Gives flags as "1" or "0", the same text the test tables produce from the integers they pass for
// these fields.
QString flag(bool value)
{
    return value ? QStringLiteral("1") : QStringLiteral("0");
}

// Checks the note filter first, because its state is the set of notes 0 to 127 it drops, not a
// value map. With no note dropped the result is "filtered " with a trailing space. Any other
// transform is read through all 128 map entries, and the loop tracks on the way whether the map is
// the identity or the sine ramp, so one word can stand for 128 numbers.
QString describeMap(MIDIDataTransform* transform)
{
    if (auto* filter = qobject_cast<NoteFilter*>(transform)) {
        QStringList notes;
        for (int note = 0; note < 128; ++note) {
            if (filter->isNoteBeingFilteredOut(BYTE(note)))
                notes << QString::number(note);
        }
        return QStringLiteral("filtered ") + notes.join(u' ');
    }
    bool identity = true;
    bool sine = true;
    QStringList entries;
    for (int i = 0; i < 128; ++i) {
        const int value = transform->getMapValueAt(BYTE(i));
        identity = identity && value == i;
        // Worked example: entry 0 must be 0 and entry 127 must be floor(127 × sin(π/2)) = 127. A
        // single entry that differs clears the flag for the rest of the loop.
        sine = sine && value == int(std::floor(127.0 * std::sin(i * M_PI / 254.0)));
        entries << QString::number(value);
    }
    // The identity is tested before the sine ramp. A map that is neither falls back to its 128
    // entries joined by commas.
    if (identity)
        return QStringLiteral("identity");
    if (sine)
        return QStringLiteral("sine ramp");
    return entries.join(u',');
}

} // namespace

QString describeInput(MIDIRoute* input)
{
    // The active output is written as its index among the input's outputs, or -1 when none is
    // active, so the line compares equal across two setups made of different objects.
    MIDIOutput* active = input->getActiveMIDIOutput();
    return QStringLiteral("name=[%1] innards=%2 port=[%3] channel=%4 method=%5 specificity=%6 "
                          "colour=%7 active output=%8")
        .arg(input->getName(), flag(input->isShowingInnards()), input->getMIDIInputPortName())
        .arg(int(input->getMIDIChannel()))
        .arg(input->getOutputActivationMethod())
        .arg(input->getOutputActivationSpecificity())
        .arg(input->getColorLabel())
        .arg(active ? input->getIndexOfMIDIOutput(active) : -1);
}

QString describeOutput(MIDIOutput* output)
{
    return QStringLiteral("name=[%1] innards=%2 active=%3 main=%4 range=%5 colour=%6")
        .arg(output->getName(), flag(output->isShowingInnards()), flag(output->isActive()))
        .arg(int(output->getMainActivationValue()))
        .arg(int(output->getActivationRangeValue()))
        .arg(output->getColorLabel());
}

QString describeInitializer(MIDIPatchInitializer* initializer)
{
    return QStringLiteral("name=[%1] innards=%2 bytes=%3,%4,%5 int1=%6")
        .arg(initializer->getName(), flag(initializer->isShowingInnards()))
        .arg(int(initializer->getByte1()))
        .arg(int(initializer->getByte2()))
        .arg(int(initializer->getByte3()))
        .arg(initializer->getInt1());
}

QString describeTransform(MIDIDataTransform* transform)
{
    // An absent editor position reads "none" rather than "0,0", so a stored position of 0,0 stays
    // distinguishable from no position.
    const QString position = transform->hasEditorPosition()
                                 ? QStringLiteral("%1,%2")
                                       .arg(transform->getEditorPosition().x())
                                       .arg(transform->getEditorPosition().y())
                                 : QStringLiteral("none");
    return QStringLiteral("name=[%1] innards=%2 bypass=%3 bytes=%4,%5,%6 int1=%7 int2=%8 "
                          "map=%9 position=%10")
        .arg(transform->getName(), flag(transform->isShowingInnards()),
             flag(transform->isBypassed()))
        .arg(int(transform->getByte1()))
        .arg(int(transform->getByte2()))
        .arg(int(transform->getByte3()))
        .arg(transform->getInt1())
        .arg(transform->getInt2())
        .arg(describeMap(transform), position);
}

// Writes into the caller's map instead of returning one line, because a patch yields its own line
// plus one line per initializer and per transform. Each of those is keyed by its index in the
// patch's lists.
void describePatch(MIDIPatchTarget* patch, const QString& prefix, SetupDescription& into)
{
    into[prefix] = QStringLiteral("name=[%1] innards=%2 muted=%3 port=[%4] channel=%5 "
                                  "delay type=%6 delay=%7 colour=%8")
                       .arg(patch->getName(), flag(patch->isShowingInnards()),
                            flag(patch->isMuted()), patch->getMIDIOutputPortName())
                       .arg(int(patch->getMIDIChannel()))
                       .arg(patch->getMessageDelayType())
                       .arg(patch->getMessageDelayInMillisecs())
                       .arg(patch->getColorLabel());
    for (int i = 0; i < patch->getNumMIDIPatchInitializers(); ++i)
        into[prefix + QStringLiteral(" initializer %1").arg(i)] =
            describeInitializer(patch->getMIDIPatchInitializerAtIndex(i));
    for (int i = 0; i < patch->getNumMIDIDataTransforms(); ++i)
        into[prefix + QStringLiteral(" transform %1").arg(i)] =
            describeTransform(patch->getMIDIDataTransformAtIndex(i));
}

SetupDescription describeSetup(MIDIRoutingSetup* setup)
{
    SetupDescription description;
    // Index of the active input among the setup's inputs, or -1 when the setup has none active.
    MIDIRoute* active = setup->getActiveRoute();
    description[QStringLiteral("setup")] =
        QStringLiteral("name=[%1] innards=%2 active input=%3")
            .arg(setup->getName(), flag(setup->isShowingInnards()))
            .arg(active ? setup->getIndexOfMIDIRoute(active) : -1);
    for (int r = 0; r < setup->getNumMIDIRoutes(); ++r) {
        MIDIRoute* input = setup->getMIDIRouteAtIndex(r);
        // Keys hold only positions, never names, so two setups whose objects carry different names
        // still line up key for key.
        const QString inputKey = QStringLiteral("input %1").arg(r);
        description[inputKey] = describeInput(input);
        for (int o = 0; o < input->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = input->getMIDIOutputAtIndex(o);
            const QString outputKey = inputKey + QStringLiteral(" output %1").arg(o);
            description[outputKey] = describeOutput(output);
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p)
                describePatch(output->getMIDIPatchTargetAtIndex(p),
                              outputKey + QStringLiteral(" patch %1").arg(p), description);
        }
    }
    return description;
}
