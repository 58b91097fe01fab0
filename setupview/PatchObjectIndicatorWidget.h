#pragma once

#include "setupview/ModifierKeys.h"
#include "widgets/ObjectIndicatorWidget.h"

#include <QTimer>

class BaseMIDIObject;
class QMenu;

// What the initializer and transform buttons of a patch's strips share: the
// object shown, the tool tip read afresh on every enter, and the context menu
// with its one "Remove " entry, whose Shift (all), Alt (from here on) and
// plain variants run from the event loop once the menu has gone.
// GUI thread only.
class PatchObjectIndicatorWidget : public ObjectIndicatorWidget
{
    Q_OBJECT

public:
    PatchObjectIndicatorWidget(BaseMIDIObject* object, QWidget* parent);

    BaseMIDIObject* getObject() const { return object; }
    // The context menu as contextMenuEvent would run it, parented to the
    // button; null when the object is in no patch.
    QMenu* buildContextMenu();

protected:
    void enterEvent(QEnterEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

    virtual QString _getDescriptionString() const = 0;
    virtual bool _hasParentPatch() const = 0;
    // Icon, tool tip and What's This; the subclass calls it once its object
    // is in place.
    void _setLookFrom(const QString& iconPath, const QString& whatsThis);

    // Schedules one of the three removals by the modifiers held now, each
    // compared as a whole set.
    template <class Button>
    void _scheduleRemoval(void (Button::*removeAll)(), void (Button::*removeFromHereOn)(),
                          void (Button::*removeThis)())
    {
        auto* self = static_cast<Button*>(this);
        const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
        if (modifiers == Qt::ShiftModifier) {
            QTimer::singleShot(0, self, removeAll);
        } else if (modifiers == Qt::AltModifier) {
            QTimer::singleShot(0, self, removeFromHereOn);
        } else {
            QTimer::singleShot(0, self, removeThis);
        }
    }

protected slots:
    virtual void _removeTriggeredSLOT() = 0;

private:
    // Owned by the patch; the strip deletes this button when the object
    // leaves the patch.
    BaseMIDIObject* object;
};
