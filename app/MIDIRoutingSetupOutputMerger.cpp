#include "app/MIDIRoutingSetupOutputMerger.h"

#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"

#include <QList>

MIDIRoutingSetupOutputMerger::MIDIRoutingSetupOutputMerger(MIDIRoutingSetup* routingSetup)
    : routingSetup(routingSetup)
{
}

bool MIDIRoutingSetupOutputMerger::canPerformMerging(QString* err) const
{
    const bool possible = routingSetup && routingSetup->getNumMIDIRoutes() >= 2;
    if (err) {
        *err = possible ? QString() : QStringLiteral("Insufficient outputs for merging.");
    }
    return possible;
}

int MIDIRoutingSetupOutputMerger::doMerge()
{
    if (!sourceRoute || !targetRoute) {
        return 0;
    }
    if (targetAcceptanceFactor == AcceptByActivationValue &&
        (sourceRoute->getOutputActivationMethod() != targetRoute->getOutputActivationMethod() ||
         sourceRoute->getOutputActivationSpecificity() !=
             targetRoute->getOutputActivationSpecificity())) {
        return 0;
    }

    const int numSourceOutputs = sourceRoute->getNumMIDIOutputs();
    const int numTargetOutputs = targetRoute->getNumMIDIOutputs();

    // Each source output gives the patches it had before the merge. When the
    // source is also the target, copies land in outputs that give to later
    // targets: counting patches as they are met would copy the copies again.
    QList<int> patchesBefore;
    patchesBefore.reserve(numSourceOutputs);
    for (int s = 0; s < numSourceOutputs; ++s) {
        patchesBefore.append(sourceRoute->getMIDIOutputAtIndex(s)->getNumMIDIPatchTargets());
    }

    int numCopied = 0;
    for (int s = 0; s < numSourceOutputs; ++s) {
        MIDIOutput* source = sourceRoute->getMIDIOutputAtIndex(s);
        for (int t = 0; t < numTargetOutputs; ++t) {
            MIDIOutput* target = targetRoute->getMIDIOutputAtIndex(t);
            if (!_shouldTargetReceivePatchesFromSource(source, target)) {
                continue;
            }
            for (int p = 0; p < patchesBefore.at(s); ++p) {
                target->addNewCloneOfMIDIPatchTarget(source->getMIDIPatchTargetAtIndex(p));
            }
            numCopied += patchesBefore.at(s);
        }
    }
    return numCopied;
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
        return !sourceRoute->isOutputActivationValueRange() ||
               source->getActivationRangeValue() == target->getActivationRangeValue();
    }
    return false;
}
