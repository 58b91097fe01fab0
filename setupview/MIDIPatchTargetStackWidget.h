#pragma once

#include "setupview/ReorderWidget.h"

class MIDIOutput;
class MIDIPatchTarget;
class MIDIPatchTargetWidget;

// The patches of one output, one MIDIPatchTargetWidget per patch in the
// output's order, inside the output's item. It mirrors the output's added,
// removed and moved-to signals and turns a finished drag into the output's
// move; it never adds, removes or moves an item on its own.
//
// The list keeps its own fixed height, worked out from the patches' open
// flags (not from the items' present heights), and emits heightChanged()
// after each time it sets it, so the output item around it can size itself.
//
// GUI thread only: every patch signal followed here comes from an edit.
class MIDIPatchTargetStackWidget : public ReorderWidget
{
    Q_OBJECT

public:
    // Open and closed heights of one item; the list's height is made of them.
    static constexpr int OpenItemHeight = 111;
    static constexpr int ClosedItemHeight = 33;

    MIDIPatchTargetStackWidget(MIDIOutput* output, QWidget* parent);

    MIDIOutput* getMIDIOutput() const { return output; }
    // The height the list needs now.
    int getHeightBasedOnContents() const;
    // Null when no item shows the patch.
    MIDIPatchTargetWidget* getWidgetForPatchTarget(MIDIPatchTarget* patch) const;
    bool hasWidgetForPatchTarget(MIDIPatchTarget* patch) const
    {
        return getWidgetForPatchTarget(patch) != nullptr;
    }

signals:
    // After every height update, also when the number stayed the same.
    void heightChanged();

private slots:
    void _reorderReqSLOT(QWidget* widget, int index);
    void _widgetListChangedSLOT();
    void _mptAddedSLOT(MIDIPatchTarget* patch);
    void _mptRemovedSLOT(MIDIPatchTarget* patch);
    void _mptMovedToSLOT(MIDIPatchTarget* patch, int index);
    void _showAllInnardsReqSLOT(bool open);
    void _mptWidHeightChangedSLOT();

private:
    void _initFromData();
    void _makeConnections();
    void _addPatchTargetWidForMPT(MIDIPatchTarget* patch);
    void _setHeightBasedOnContents();

    // Owned by the model; the output item holding this list goes before it.
    MIDIOutput* output;
};
