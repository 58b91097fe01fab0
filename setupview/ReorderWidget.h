#pragma once

#include <QList>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QWidget>

class LostMouseReleaseWatcher;
class QBoxLayout;
class QLabel;
class QSpacerItem;

// A row or column of child widgets that the user reorders by dragging with
// the left mouse button. The drag is done by hand in the mouse handlers (no
// QDrag): a press arms a candidate, a move beyond the start distance starts
// the drag, the drop bar (a listed widget while dragging) shows where the
// candidate would land, and the release finishes it. In ReorderByRequest mode
// the list only asks for the move (reorderRequested); the owner moves the
// model object and the model's moved-to signal brings the widget over with
// moveWidgetToIndex. Lists nest: a press the list does not take goes on to
// its parent, so the innermost list that can take it drags. A press whose
// release can no longer come (a modal dialog, a pop-up, the window gone)
// ends as if dropped nowhere.
//
// GUI thread only.
class ReorderWidget : public QWidget
{
    Q_OBJECT

public:
    enum ReorderMode
    {
        ReorderByRequest = 0,
        ReorderInPlace = 1
    };

    // A stretch of -1 adds a 0 x 0 spacer instead of a stretch item.
    ReorderWidget(Qt::Orientation orientation, int leadingStretch, int trailingStretch,
                  QWidget* parent);

    void addWidget(QWidget* w);
    void insertWidget(QWidget* w, int index);
    // Never deletes w.
    void removeWidget(QWidget* w, bool unparent);

    bool hasWidget(QWidget* w) const;
    int getWidgetIndex(QWidget* w) const;
    QWidget* getWidgetAtIndex(int index) const;
    // The drop bar counts while a drag is under way.
    int getNumWidgets() const { return int(widgets.size()); }
    bool isDropIndicatorWidget(QWidget* w) const;
    bool isDropIndicatorAtIndex(int index) const;
    bool isReorderInProgress() const { return reorderInProgress; }

    // The first listed widget of type Item whose getter gives object; null
    // when none. The drop bar, listed while a drag is under way, never is.
    template <class Item, class Object>
    Item* findWidget(Object* (Item::*getter)() const, const Object* object) const
    {
        for (QWidget* w : widgets) {
            auto* item = qobject_cast<Item*>(w);
            if (item && (item->*getter)() == object) {
                return item;
            }
        }
        return nullptr;
    }
    // Calls f(item) for every listed widget of type Item, in list order. It
    // walks a copy, so f may move widgets.
    template <class Item, class F> void forEachWidget(F f) const
    {
        const QList<QWidget*> listed = widgets;
        for (QWidget* w : listed) {
            if (auto* item = qobject_cast<Item*>(w)) {
                f(item);
            }
        }
    }

    void setReorderMode(int mode);
    int getReorderMode() const { return reorderMode; }
    void setDropIndicatorThickness(int thickness);
    int getDropIndicatorThickness() const { return dropIndicatorThickness; }
    void setSpacing(int spacing);
    int getSpacing() const;
    // The layout's margins, not the widget's own.
    void setContentsMargins(int left, int top, int right, int bottom);
    void getContentsMargins(int* left, int* top, int* right, int* bottom) const;

public slots:
    // Only while no drag is under way (it would delete the drop bar).
    void clear();
    void moveWidgetToIndex(QWidget* w, int index);
    void moveWidgetToIndex(int widgetIndex, int index);

signals:
    void widgetListChanged();
    void widgetAdded(QWidget* widAdded);
    void reorderRequested(QWidget* widgetToReorder, int newPosition);
    void widgetMovedToIndex(QWidget* widgetReordered, int newPosition);
    void widgetMovedToIndex(int oldPosition, int newPosition);
    void draggingToPoint(const QPoint& position);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    // Passed on: a double click is never the start of a drag.
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QLabel* _dropIndicatorLabel();
    void _showWithoutLayingOut(QWidget* w);
    void _startDrag();
    void _finishDrag();
    // Ends a drag whose candidate went away: no request, nothing touched.
    void _abandonDrag();
    // Armed or dragging, the press ends without a request.
    void _endLostPress();
    int _dropIndexFor(const QPoint& pos) const;
    void _moveDragLabel();
    QWidget* _listedWidgetAt(const QPoint& pos) const;
    bool _isVertical() const { return orientation != Qt::Horizontal; }

    int reorderMode = ReorderInPlace;
    Qt::Orientation orientation;
    // Guarded: the owner may remove and delete the candidate between the
    // press and the release.
    QPointer<QWidget> dragCandidate;
    QPoint pressPos{-1, -1};
    int grabOffset = -1;
    QPoint currentMousePos{-1, -1};
    bool reorderInProgress = false;
    QPixmap dragPixmap;
    QLabel* dropIndicator = nullptr; // made for the first drag
    int dropIndicatorThickness = 7;
    QLabel* dragLabel = nullptr;
    QBoxLayout* boxLayout = nullptr;
    QSpacerItem* leadingSpacer = nullptr;
    QSpacerItem* trailingSpacer = nullptr;
    QList<QWidget*> widgets;
    QList<int> centerlines;
    LostMouseReleaseWatcher* releaseWatcher = nullptr; // made for the first press taken
};
