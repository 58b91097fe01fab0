#pragma once

#include "setupview/PatchObjectIndicatorWidget.h"

class MIDIDataTransform;

// One transform in its patch's strip: the kind's icon, the transform's
// description as tool tip, and the mute look while bypassed. A click opens
// or raises its editor; with modifier keys (each set compared whole) it
// toggles bypass states or opens several editors:
//   Ctrl: toggle this one's bypass; Ctrl+Shift: every transform to the
//   opposite of this one's state; Ctrl+Alt: the same from this one on;
//   Shift: every transform's editor; Alt: editors from this one on.
// The context menu removes it (Shift: all, Alt: from here on).
// GUI thread only.
class TransformWidget : public PatchObjectIndicatorWidget
{
    Q_OBJECT

public:
    TransformWidget(MIDIDataTransform* mdt, QWidget* parent);

    MIDIDataTransform* getMIDIDataTransform() const { return mdt; }

protected:
    QString _getDescriptionString() const override;
    bool _hasParentPatch() const override;

protected slots:
    void _removeTriggeredSLOT() override;

private slots:
    void _clickedSLOT();
    void _removeThisMDTSLOT();
    void _removeMDTsFromHereOnSLOT();
    void _removeAllMDTsSLOT();
    void _bypassChangedToSLOT(bool bypassed);

private:
    void _setPaletteForBypassState(bool bypassed);

    MIDIDataTransform* mdt;
};
