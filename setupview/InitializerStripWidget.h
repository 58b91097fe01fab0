/*
 * Declares the strip for one patch's initializers: private slots answer the patch's signals and
 * the strip's own reorder requests, and private helpers add, find and remove items.
 */
#pragma once

#include "setupview/PatchObjectStripWidget.h"

class MIDIPatchInitializer;
class InitializerWidget;

// The initializers of one patch, one InitializerWidget each, left to right in the
// patch's order. GUI thread only.
class InitializerStripWidget : public PatchObjectStripWidget
{
    Q_OBJECT

public:
    InitializerStripWidget(MIDIPatchTarget* patch, QWidget* parent);

protected:
    PatchObjectIndicatorWidget* _createWidgetFor(BaseMIDIObject* object) override;

private slots:
    void _reorderReqSLOT(QWidget* widget, int index);
    void _mpiAddedSLOT(MIDIPatchInitializer* mpi);
    void _mpiRemovedSLOT(MIDIPatchInitializer* mpi);
    void _mpiMovedToSLOT(MIDIPatchInitializer* mpi, int index);

private:
    void _initFromData();
    void _makeConnections();
    InitializerWidget* _getWidgetForInitializer(MIDIPatchInitializer* mpi) const;
    // True when an item for mpi is already in the strip; it uses the same lookup as
    // _getWidgetForInitializer, which gives null when no item matches.
    bool _hasWidgetForInitializer(MIDIPatchInitializer* mpi) const
    {
        return _getWidgetForInitializer(mpi) != nullptr;
    }
    void _addInitializerWidForMPI(MIDIPatchInitializer* mpi);
    void _removeInitializerWidForMPI(MIDIPatchInitializer* mpi);
};
