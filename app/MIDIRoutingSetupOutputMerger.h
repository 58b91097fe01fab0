#pragma once

#include <QList>
#include <QString>

class MIDIOutput;
class MIDIRoute;
class MIDIRoutingSetup;

// Copies patches between two inputs of a setup: every output of the source
// input hands copies of the patches it had before the merge to each output
// of the target input that matches it, by output name or by activation value
// (and range). It only adds copies; no output or existing patch changes.
// Made by the main window for one menu command; owns nothing. GUI thread.
class MIDIRoutingSetupOutputMerger
{
public:
    // The values are the dialog's rule indexes and the values of the
    // preference OutputMergeMatchMode.
    enum TargetAcceptanceFactor
    {
        AcceptByOutputName = 0,
        AcceptByActivationValue = 1
    };

    explicit MIDIRoutingSetupOutputMerger(MIDIRoutingSetup* routingSetup);

    MIDIRoutingSetup* getMIDIRoutingSetup() const { return routingSetup; }
    void setSourceRoute(MIDIRoute* route) { sourceRoute = route; }
    void setTargetRoute(MIDIRoute* route) { targetRoute = route; }
    void setTargetAcceptanceFactor(TargetAcceptanceFactor factor)
    {
        targetAcceptanceFactor = factor;
    }

    // False, with the reason, when the setup has fewer than two inputs. The
    // text (empty on success) is written to err when it is not null.
    bool canPerformMerging(QString* err) const;

    // Why the copies may not be made: they would take a target output, the
    // target input or the setup past what a setup file may hold (a setup
    // saved after the merge would not open again). Empty when they fit.
    QString roomForMerge() const;

    // The number of patches copied; none when there is no room for them.
    int doMerge();

private:
    // Both inputs are set and, when matching by value, switch alike.
    bool _canMatch() const;
    // The number of patches of each source output, taken before any copy.
    QList<int> _patchesBefore() const;
    bool _shouldTargetReceivePatchesFromSource(MIDIOutput* source, MIDIOutput* target) const;

    MIDIRoutingSetup* routingSetup;
    MIDIRoute* sourceRoute = nullptr;
    MIDIRoute* targetRoute = nullptr;
    TargetAcceptanceFactor targetAcceptanceFactor = AcceptByOutputName;
};
