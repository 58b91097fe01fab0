#pragma once

#include "setupview/PatchObjectIndicatorWidget.h"

class MIDIPatchInitializer;

// One initializer in its patch's strip: the kind's icon, the initializer's
// description as tool tip. A click opens its modal editor, whatever keys are
// held; the context menu removes it (Shift: all, Alt: from here on).
// GUI thread only.
class InitializerWidget : public PatchObjectIndicatorWidget
{
    Q_OBJECT

public:
    InitializerWidget(MIDIPatchInitializer* mpi, QWidget* parent);

    MIDIPatchInitializer* getMIDIPatchInitializer() const { return mpi; }

protected:
    QString _getDescriptionString() const override;
    bool _hasParentPatch() const override;

protected slots:
    void _removeTriggeredSLOT() override;

private slots:
    void _clickedSLOT();
    void _removeThisMPISLOT();
    void _removeAllMPIsSLOT();
    void _removeMPIsFromHereOnSLOT();

private:
    MIDIPatchInitializer* mpi;
};
