/*
 * Keeps a strip of buttons, one per patch object, made by the subclass's factory and found again
 * by the object each button reports. Reordering is by request, so a drag only asks, and the
 * model's move comes back through _moveWidgetForObject.
 */
#include "setupview/PatchObjectStripWidget.h"

#include "setupview/PatchObjectIndicatorWidget.h"

PatchObjectStripWidget::PatchObjectStripWidget(MIDIPatchTarget* patch, QWidget* parent)
    : ReorderWidget(Qt::Horizontal, 0, 1, parent), patch(patch)
{
    setReorderMode(ReorderByRequest);
    setContentsMargins(0, 0, 0, 0);
    setSpacing(2);
    setDropIndicatorThickness(4);
}

PatchObjectIndicatorWidget* PatchObjectStripWidget::getWidgetForObject(BaseMIDIObject* object) const
{
    return findWidget(&PatchObjectIndicatorWidget::getObject, object);
}

BaseMIDIObject* PatchObjectStripWidget::_objectOf(QWidget* widget)
{
    auto* button = qobject_cast<PatchObjectIndicatorWidget*>(widget);
    return button ? button->getObject() : nullptr;
}

void PatchObjectStripWidget::_addWidgetForObject(BaseMIDIObject* object)
{
    // A null object or one already shown adds nothing, so a repeated added signal makes no second
    // button.
    if (!object || getWidgetForObject(object)) {
        return;
    }
    addWidget(_createWidgetFor(object));
}

void PatchObjectStripWidget::_removeWidgetForObject(BaseMIDIObject* object)
{
    if (PatchObjectIndicatorWidget* button = getWidgetForObject(object)) {
        removeWidget(button, true);
        button->deleteLater();
    }
}

void PatchObjectStripWidget::_moveWidgetForObject(BaseMIDIObject* object, int index)
{
    if (PatchObjectIndicatorWidget* button = getWidgetForObject(object)) {
        moveWidgetToIndex(button, index);
    }
}
