/*
 * Builds a test setup with one route whose outputs each hold the planned patch targets, and a
 * window with one stack widget per output, in the same order. Widget lists and route outputs share
 * indices, so output(i), patch(i, j) and item(i, j) refer to the same output. The setup owns the
 * route, and the route owns its outputs. A modifier override set through holdModifiers lasts until
 * the fixture is destroyed.
 */
#include "PatchViewFixture.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/ModifierKeys.h"

#include <QTest>
#include <QVBoxLayout>

PatchViewFixture::PatchViewFixture(const QList<QList<PatchPlan>>& outputs)
{
    setupObj = std::make_unique<MIDIRoutingSetup>(QStringLiteral("Test Setup"), nullptr);
    routeObj = new MIDIRoute(QStringLiteral("Keys In"), 0, QStringLiteral("Keys"), setupObj.get());
    setupObj->addMIDIRoute(routeObj);
    // Outputs are numbered from 1, so two plan lists give "Out 1" and "Out 2".
    int outputNumber = 1;
    for (const QList<PatchPlan>& patches : outputs) {
        auto* output = new MIDIOutput(QStringLiteral("Out %1").arg(outputNumber++), routeObj);
        routeObj->addMIDIOutput(output);
        for (const PatchPlan& plan : patches) {
            output->addMIDIPatchTarget(
                new MIDIPatchTarget(plan.port, plan.channel, plan.name, output));
        }
    }

    windowObj = std::make_unique<QWidget>();
    auto* layout = new QVBoxLayout(windowObj.get());
    for (int i = 0; i < routeObj->getNumMIDIOutputs(); ++i) {
        auto* list =
            new MIDIPatchTargetStackWidget(routeObj->getMIDIOutputAtIndex(i), windowObj.get());
        layout->addWidget(list);
        lists.append(list);
    }
    layout->addStretch(1);
}

PatchViewFixture::~PatchViewFixture()
{
    clearKeyboardModifiersOverride();
    // The window goes before the setup, since its stack widgets were built on the setup's outputs.
    windowObj.reset();
    setupObj.reset();
}

bool PatchViewFixture::show()
{
    // Height grows with the patch count: three patches give 60 + 336 = 396 pixels.
    windowObj->resize(480, 60 + 112 * allPatches().size());
    windowObj->show();
    return QTest::qWaitForWindowExposed(windowObj.get());
}

MIDIOutput* PatchViewFixture::output(int index) const
{
    return routeObj->getMIDIOutputAtIndex(index);
}

MIDIPatchTarget* PatchViewFixture::patch(int outputIndex, int patchIndex) const
{
    return output(outputIndex)->getMIDIPatchTargetAtIndex(patchIndex);
}

QList<MIDIPatchTarget*> PatchViewFixture::allPatches() const
{
    QList<MIDIPatchTarget*> all;
    // Patches come in output order, then in patch order within each output.
    for (int o = 0; o < routeObj->getNumMIDIOutputs(); ++o) {
        for (int p = 0; p < output(o)->getNumMIDIPatchTargets(); ++p) {
            all.append(patch(o, p));
        }
    }
    return all;
}

MIDIPatchTargetWidget* PatchViewFixture::item(int outputIndex, int patchIndex) const
{
    return lists.at(outputIndex)->getWidgetForPatchTarget(patch(outputIndex, patchIndex));
}

void PatchViewFixture::holdModifiers(Qt::KeyboardModifiers modifiers)
{
    setKeyboardModifiersOverride(modifiers);
}

// Each plan is on port "Synth A" with channel index i. The first is named "Lead" and the rest
// "P2", "P3" and so on.
QList<PatchPlan> numberedPatches(int n)
{
    QList<PatchPlan> plans;
    for (int i = 0; i < n; ++i) {
        plans.append({QStringLiteral("Synth A"), BYTE(i),
                      i == 0 ? QStringLiteral("Lead") : QStringLiteral("P%1").arg(i + 1)});
    }
    return plans;
}
