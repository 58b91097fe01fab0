#pragma once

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

    // The number of patches copied.
    int doMerge();

private:
    bool _shouldTargetReceivePatchesFromSource(MIDIOutput* source, MIDIOutput* target) const;

    MIDIRoutingSetup* routingSetup;
    MIDIRoute* sourceRoute = nullptr;
    MIDIRoute* targetRoute = nullptr;
    TargetAcceptanceFactor targetAcceptanceFactor = AcceptByOutputName;
};
