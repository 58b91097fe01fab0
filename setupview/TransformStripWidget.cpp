/*
 * Fills a PatchObjectStripWidget with one TransformWidget per transform of its patch and keeps it
 * in step with that patch. The patch's added, removed and moved-to signals add, remove or move the
 * matching widget through the base class's object-keyed helpers. A drag only asks the patch to
 * move the transform, and the patch's moved-to signal then moves the widget.
 */
#include "setupview/TransformStripWidget.h"

#include "model/MIDIDataTransform.h"
#include "model/MIDIPatchTarget.h"
#include "setupview/TransformWidget.h"

TransformStripWidget::TransformStripWidget(MIDIPatchTarget* patch, QWidget* parent)
    : PatchObjectStripWidget(patch, parent)
{
    _initFromData();
    _makeConnections();
}

void TransformStripWidget::_initFromData()
{
    // Clearing first means building from data never leaves stale widgets. It must run while no
    // drag is under way.
    clear();
    for (int i = 0; i < patch->getNumMIDIDataTransforms(); ++i) {
        _addTransformWidForMDT(patch->getMIDIDataTransformAtIndex(i));
    }
}

void TransformStripWidget::_makeConnections()
{
    connect(this, &ReorderWidget::reorderRequested, this, &TransformStripWidget::_reorderReqSLOT);
    connect(patch, &MIDIPatchTarget::midiDataTransformAdded, this,
            &TransformStripWidget::_mdtAddedSLOT);
    connect(patch, &MIDIPatchTarget::midiDataTransformRemoved, this,
            &TransformStripWidget::_mdtRemovedSLOT);
    connect(patch, &MIDIPatchTarget::midiDataTransformMovedTo, this,
            &TransformStripWidget::_mdtMovedToSLOT);
}

PatchObjectIndicatorWidget* TransformStripWidget::_createWidgetFor(BaseMIDIObject* object)
{
    // The strip only asks for widgets for its patch's transforms, which is what makes the downcast
    // hold.
    return new TransformWidget(static_cast<MIDIDataTransform*>(object), this);
}

TransformWidget* TransformStripWidget::_getWidgetForTransform(MIDIDataTransform* mdt) const
{
    return static_cast<TransformWidget*>(getWidgetForObject(mdt));
}

void TransformStripWidget::_addTransformWidForMDT(MIDIDataTransform* mdt)
{
    _addWidgetForObject(mdt);
}

void TransformStripWidget::_removeTransformWidForMDT(MIDIDataTransform* mdt)
{
    _removeWidgetForObject(mdt);
}

void TransformStripWidget::_reorderReqSLOT(QWidget* widget, int index)
{
    // A widget whose object is not a transform gives null here, and the request is ignored.
    if (auto* mdt = qobject_cast<MIDIDataTransform*>(_objectOf(widget))) {
        patch->moveMIDIDataTransformToIndex(mdt, index);
    }
}

void TransformStripWidget::_mdtAddedSLOT(MIDIDataTransform* mdt)
{
    _addTransformWidForMDT(mdt);
}

void TransformStripWidget::_mdtRemovedSLOT(MIDIDataTransform* mdt)
{
    _removeTransformWidForMDT(mdt);
}

void TransformStripWidget::_mdtMovedToSLOT(MIDIDataTransform* mdt, int index)
{
    _moveWidgetForObject(mdt, index);
}
