#pragma once

// Setups built for the patch list's tests: one input holding outputs whose
// patches have known names, ports and channels, shown in a small window with
// one patch list per output. Needs ModelTestRig (its output ports "Synth A"
// and "Synth B").

#include "midi/MIDITypes.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <memory>

class MIDIOutput;
class MIDIPatchTarget;
class MIDIPatchTargetStackWidget;
class MIDIPatchTargetWidget;
class MIDIRoute;
class MIDIRoutingSetup;

struct PatchPlan
{
    QString port;
    BYTE channel;
    QString name;
};

class PatchViewFixture
{
public:
    // One output per list of patches.
    explicit PatchViewFixture(const QList<QList<PatchPlan>>& outputs);
    ~PatchViewFixture();

    // Shows the window and waits until it is exposed.
    bool show();

    MIDIRoutingSetup* setup() const { return setupObj.get(); }
    MIDIRoute* route() const { return routeObj; }
    MIDIOutput* output(int index) const;
    MIDIPatchTarget* patch(int outputIndex, int patchIndex) const;
    // Every patch of the input, output by output.
    QList<MIDIPatchTarget*> allPatches() const;
    MIDIPatchTargetStackWidget* list(int outputIndex) const { return lists.at(outputIndex); }
    MIDIPatchTargetWidget* item(int outputIndex, int patchIndex) const;
    QWidget* window() const { return windowObj.get(); }

    // The modifiers the setup view reads from now until the fixture goes.
    static void holdModifiers(Qt::KeyboardModifiers modifiers);

private:
    std::unique_ptr<MIDIRoutingSetup> setupObj;
    MIDIRoute* routeObj = nullptr;
    std::unique_ptr<QWidget> windowObj;
    QList<MIDIPatchTargetStackWidget*> lists;
};

// n patches on "Synth A", channels 0.., named "P1".."Pn" (the first "Lead").
QList<PatchPlan> numberedPatches(int n);
