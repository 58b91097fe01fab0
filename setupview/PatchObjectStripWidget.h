#pragma once

#include "setupview/ReorderWidget.h"

class BaseMIDIObject;
class MIDIPatchTarget;
class PatchObjectIndicatorWidget;

// What the initializer and transform strips of a patch item share: a row of
// one button per object, packed at the left, reordered by dragging; the
// strip mirrors one of the patch's lists through its signals and asks the
// patch for every move. It shows its parent's background.
// GUI thread only.
class PatchObjectStripWidget : public ReorderWidget
{
    Q_OBJECT

public:
    MIDIPatchTarget* getMIDIPatchTarget() const { return patch; }

    // The first button showing the object; null when none.
    PatchObjectIndicatorWidget* getWidgetForObject(BaseMIDIObject* object) const;

protected:
    PatchObjectStripWidget(MIDIPatchTarget* patch, QWidget* parent);

    virtual PatchObjectIndicatorWidget* _createWidgetFor(BaseMIDIObject* object) = 0;

    void _addWidgetForObject(BaseMIDIObject* object);
    void _removeWidgetForObject(BaseMIDIObject* object);
    void _moveWidgetForObject(BaseMIDIObject* object, int index);
    // The object of a listed button; null for anything else (the drop bar).
    static BaseMIDIObject* _objectOf(QWidget* widget);

    // Owned by the model; the patch item holding this strip goes first.
    MIDIPatchTarget* patch;
};
