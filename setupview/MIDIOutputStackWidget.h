#pragma once

#include "setupview/ReorderWidget.h"

#include <QPointer>

class MIDIOutput;
class MIDIOutputWidget;
class MIDIRoute;

// The right pane of the setup view: one MIDIOutputWidget per output of one
// input, in the input's order. It mirrors the input's added, removed and
// moved-to signals, and a finished drag only asks the input to move the
// output. It also passes on what happens to the patch items inside its
// outputs, so the setup view can scroll to them: patchWidgetAdded for a new
// patch item, and draggingToPoint (in this list's coordinates) while a patch
// item is dragged. GUI thread only.
class MIDIOutputStackWidget : public ReorderWidget
{
    Q_OBJECT

public:
    MIDIOutputStackWidget(MIDIRoute* route, QWidget* parent);

    // Null once the input has been deleted.
    MIDIRoute* getMIDIRoute() const { return route; }
    // The item showing the output; null when none does.
    MIDIOutputWidget* getWidgetForOutput(MIDIOutput* output) const;
    bool hasWidgetForOutput(MIDIOutput* output) const { return getWidgetForOutput(output); }

signals:
    void patchWidgetAdded(QWidget* widget);

private slots:
    void _reorderReqSLOT(QWidget* widget, int index);
    void _outputAddedSLOT(MIDIOutput* output);
    void _outputRemovedSLOT(MIDIOutput* output);
    void _outputMovedToSLOT(MIDIOutput* output, int index);
    void _showAllInnardsSLOT(bool show);
    void _patchWidgetAddedSLOT(QWidget* widget);

private:
    void _initFromData();
    void _makeConnections();
    void _addWidForOutput(MIDIOutput* output);
    void _removeWidForOutput(MIDIOutput* output);
    void _patchDraggedToSLOT(MIDIOutputWidget* item, const QPoint& dragPos);

    QPointer<MIDIRoute> route;
};
