/*
 * Declares the strip that shows one patch's transforms as TransformWidgets. The base class builds
 * each widget through the _createWidgetFor override, and the private slots below mirror the
 * patch's add, remove and move signals.
 */
#pragma once

#include "setupview/PatchObjectStripWidget.h"

class MIDIDataTransform;
class TransformWidget;

// The transforms of one patch, one TransformWidget each, left to right in the
// patch's order. GUI thread only.
class TransformStripWidget : public PatchObjectStripWidget
{
    Q_OBJECT

public:
    TransformStripWidget(MIDIPatchTarget* patch, QWidget* parent);

protected:
    // The base class calls this to make the widget for one object; for this strip the object must
    // be a MIDIDataTransform.
    PatchObjectIndicatorWidget* _createWidgetFor(BaseMIDIObject* object) override;

private slots:
    void _reorderReqSLOT(QWidget* widget, int index);
    void _mdtAddedSLOT(MIDIDataTransform* mdt);
    void _mdtRemovedSLOT(MIDIDataTransform* mdt);
    void _mdtMovedToSLOT(MIDIDataTransform* mdt, int index);

private:
    void _initFromData();
    void _makeConnections();
    TransformWidget* _getWidgetForTransform(MIDIDataTransform* mdt) const;
    // True when the strip already lists a widget for mdt.
    bool _hasWidgetForTransform(MIDIDataTransform* mdt) const
    {
        return _getWidgetForTransform(mdt) != nullptr;
    }
    void _addTransformWidForMDT(MIDIDataTransform* mdt);
    void _removeTransformWidForMDT(MIDIDataTransform* mdt);
};
