/*
 * Copies patches from the outputs of one input to the matching outputs of another. roomForMerge
 * and doMerge both first check _canMatch and both count from _patchesBefore, so the check and the
 * copying see the same numbers. doMerge runs roomForMerge itself and copies nothing when it
 * reports a reason. The source input, the target input and the rule must be set through the
 * setters before either is called.
 */
#include "app/MIDIRoutingSetupOutputMerger.h"

#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/SetupCapacity.h"

#include <QList>

MIDIRoutingSetupOutputMerger::MIDIRoutingSetupOutputMerger(MIDIRoutingSetup* routingSetup)
    : routingSetup(routingSetup)
{
}

bool MIDIRoutingSetupOutputMerger::canPerformMerging(QString* err) const
{
    // A null setup is treated like one with too few inputs.
    const bool possible = routingSetup && routingSetup->getNumMIDIRoutes() >= 2;
    if (err) {
        *err = possible ? QString() : QStringLiteral("Insufficient outputs for merging.");
    }
    return possible;
}

QString MIDIRoutingSetupOutputMerger::roomForMerge() const
{
    // Without both inputs, or with inputs that switch differently, nothing would be copied, so
    // there is no limit to report; doMerge then returns 0.
    if (!_canMatch()) {
        return QString();
    }
    const QList<int> patchesBefore = _patchesBefore();
    // What each source output gives: its patches from before the merge,
    // as objects.
    QList<qint64> objectsGiven;
    // Objects are summed per source output once, from its patches before the merge, so each target
    // that matches it adds the same amount.
    for (int s = 0; s < patchesBefore.size(); ++s) {
        MIDIOutput* source = sourceRoute->getMIDIOutputAtIndex(s);
        qint64 objects = 0;
        for (int p = 0; p < patchesBefore.at(s); ++p) {
            objects += SetupCapacity::objectsOf(source->getMIDIPatchTargetAtIndex(p));
        }
        objectsGiven.append(objects);
    }
    qint64 objectsAdded = 0;
    qint64 patchesInAll = 0;
    // Each target output adds up the patches of every source it matches, and a source matching two
    // targets counts once for each. Example: sources A (2 patches, 5 objects) and B (3 patches, 4
    // objects) both matching target T give T 5 patches and the input 9 objects.
    for (int t = 0; t < targetRoute->getNumMIDIOutputs(); ++t) {
        MIDIOutput* target = targetRoute->getMIDIOutputAtIndex(t);
        qint64 patchesAdded = 0;
        for (int s = 0; s < patchesBefore.size(); ++s) {
            if (_shouldTargetReceivePatchesFromSource(sourceRoute->getMIDIOutputAtIndex(s),
                                                      target)) {
                patchesAdded += patchesBefore.at(s);
                objectsAdded += objectsGiven.at(s);
            }
        }
        patchesInAll += patchesAdded;
        // The per-output check takes only the added patches, and the first output without room
        // ends the check with its reason.
        const QString noRoom = SetupCapacity::roomForPatches(target, patchesAdded, 0);
        if (!noRoom.isEmpty()) {
            return noRoom;
        }
    }
    // The check for the input and the setup comes last, with the totals over all targets.
    return SetupCapacity::roomForObjects(targetRoute, objectsAdded, patchesInAll);
}

int MIDIRoutingSetupOutputMerger::doMerge()
{
    // roomForMerge runs again here, so a caller that skipped it still copies nothing past the
    // limits.
    if (!_canMatch() || !roomForMerge().isEmpty()) {
        return 0;
    }

    // Each source output gives the patches it had before the merge. When the
    // source is also the target, copies land in outputs that give to later
    // targets: counting patches as they are met would copy the copies again.
    const QList<int> patchesBefore = _patchesBefore();
    const int numTargetOutputs = targetRoute->getNumMIDIOutputs();
    int numCopied = 0;
    for (int s = 0; s < patchesBefore.size(); ++s) {
        MIDIOutput* source = sourceRoute->getMIDIOutputAtIndex(s);
        for (int t = 0; t < numTargetOutputs; ++t) {
            MIDIOutput* target = targetRoute->getMIDIOutputAtIndex(t);
            if (!_shouldTargetReceivePatchesFromSource(source, target)) {
                continue;
            }
            // Only the first patchesBefore.at(s) patches are cloned, so copies already added to
            // this same output are never copied again.
            for (int p = 0; p < patchesBefore.at(s); ++p) {
                target->addNewCloneOfMIDIPatchTarget(source->getMIDIPatchTargetAtIndex(p));
            }
            // Counted once per target: a source's 2 patches sent to 3 targets count 6.
            numCopied += patchesBefore.at(s);
        }
    }
    return numCopied;
}

bool MIDIRoutingSetupOutputMerger::_canMatch() const
{
    if (!sourceRoute || !targetRoute) {
        return false;
    }
    // By name any two inputs can match; by value the inputs must switch by the same method and
    // specificity, since their outputs' values are compared.
    return targetAcceptanceFactor != AcceptByActivationValue ||
           (sourceRoute->getOutputActivationMethod() == targetRoute->getOutputActivationMethod() &&
            sourceRoute->getOutputActivationSpecificity() ==
                targetRoute->getOutputActivationSpecificity());
}

QList<int> MIDIRoutingSetupOutputMerger::_patchesBefore() const
{
    QList<int> counts;
    counts.reserve(sourceRoute->getNumMIDIOutputs());
    // Counts are taken for every source output before any clone is added.
    for (int s = 0; s < sourceRoute->getNumMIDIOutputs(); ++s) {
        counts.append(sourceRoute->getMIDIOutputAtIndex(s)->getNumMIDIPatchTargets());
    }
    return counts;
}

bool MIDIRoutingSetupOutputMerger::_shouldTargetReceivePatchesFromSource(MIDIOutput* source,
                                                                         MIDIOutput* target) const
{
    switch (targetAcceptanceFactor) {
    case AcceptByOutputName:
        return source->getName() == target->getName();
    case AcceptByActivationValue:
        if (source->getMainActivationValue() != target->getMainActivationValue()) {
            return false;
        }
        // When the source input switches by ranges, the range values must match too: outputs with
        // main value 60 and range values 64 and 67 do not match.
        return !sourceRoute->isOutputActivationValueRange() ||
               source->getActivationRangeValue() == target->getActivationRangeValue();
    }
    // Any other rule value matches nothing.
    return false;
}
