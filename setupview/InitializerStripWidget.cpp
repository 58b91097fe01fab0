/*
 * Keeps a strip of InitializerWidget items in step with one patch's initializers. The constructor
 * clears the strip and fills it from the patch's current list. It then connects the patch's added,
 * removed and moved-to signals, so that each one adds, removes or moves the matching item through
 * the base strip's helpers. A finished drag is answered only by asking the patch to move the
 * initializer. The item itself moves when the patch's moved-to signal comes back.
 */
#include "setupview/InitializerStripWidget.h"

#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "setupview/InitializerWidget.h"

InitializerStripWidget::InitializerStripWidget(MIDIPatchTarget* patch, QWidget* parent)
    : PatchObjectStripWidget(patch, parent)
{
    // _initFromData clears first, so it leaves no stale items even on a strip that already holds
    // some.
    _initFromData();
    _makeConnections();
}

void InitializerStripWidget::_initFromData()
{
    clear();
    for (int i = 0; i < patch->getNumMIDIPatchInitializers(); ++i) {
        _addInitializerWidForMPI(patch->getMIDIPatchInitializerAtIndex(i));
    }
}

void InitializerStripWidget::_makeConnections()
{
    connect(this, &ReorderWidget::reorderRequested, this, &InitializerStripWidget::_reorderReqSLOT);
    connect(patch, &MIDIPatchTarget::midiPatchInitializerAdded, this,
            &InitializerStripWidget::_mpiAddedSLOT);
    connect(patch, &MIDIPatchTarget::midiPatchInitializerRemoved, this,
            &InitializerStripWidget::_mpiRemovedSLOT);
    connect(patch, &MIDIPatchTarget::midiPatchInitializerMovedTo, this,
            &InitializerStripWidget::_mpiMovedToSLOT);
}

PatchObjectIndicatorWidget* InitializerStripWidget::_createWidgetFor(BaseMIDIObject* object)
{
    // The cast takes every object handed here to be an initializer; this strip only adds objects
    // from the patch's initializer list or its added signal.
    return new InitializerWidget(static_cast<MIDIPatchInitializer*>(object), this);
}

InitializerWidget* InitializerStripWidget::_getWidgetForInitializer(MIDIPatchInitializer* mpi) const
{
    return static_cast<InitializerWidget*>(getWidgetForObject(mpi));
}

void InitializerStripWidget::_addInitializerWidForMPI(MIDIPatchInitializer* mpi)
{
    _addWidgetForObject(mpi);
}

void InitializerStripWidget::_removeInitializerWidForMPI(MIDIPatchInitializer* mpi)
{
    _removeWidgetForObject(mpi);
}

void InitializerStripWidget::_reorderReqSLOT(QWidget* widget, int index)
{
    // qobject_cast gives null when the widget's object is not an initializer, and the request is
    // then dropped.
    if (auto* mpi = qobject_cast<MIDIPatchInitializer*>(_objectOf(widget))) {
        patch->moveMIDIPatchInitializerToIndex(mpi, index);
    }
}

void InitializerStripWidget::_mpiAddedSLOT(MIDIPatchInitializer* mpi)
{
    _addInitializerWidForMPI(mpi);
}

void InitializerStripWidget::_mpiRemovedSLOT(MIDIPatchInitializer* mpi)
{
    _removeInitializerWidForMPI(mpi);
}

void InitializerStripWidget::_mpiMovedToSLOT(MIDIPatchInitializer* mpi, int index)
{
    _moveWidgetForObject(mpi, index);
}
