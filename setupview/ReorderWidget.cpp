#include "setupview/ReorderWidget.h"

#include "widgets/LostMouseReleaseWatcher.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QSpacerItem>
#include <QVarLengthArray>

namespace {

QSpacerItem* addLeadingOrTrailingItem(QBoxLayout* layout, int stretch)
{
    if (stretch == -1) {
        layout->addSpacerItem(new QSpacerItem(0, 0, QSizePolicy::Minimum, QSizePolicy::Minimum));
    } else {
        layout->addStretch(stretch);
    }
    return layout->itemAt(layout->count() - 1)->spacerItem();
}

} // namespace

ReorderWidget::ReorderWidget(Qt::Orientation orientation, int leadingStretch, int trailingStretch,
                             QWidget* parent)
    : QWidget(parent), orientation(orientation)
{
    if (orientation == Qt::Horizontal) {
        boxLayout = new QHBoxLayout;
    } else {
        boxLayout = new QVBoxLayout;
    }
    leadingSpacer = addLeadingOrTrailingItem(boxLayout, leadingStretch);
    trailingSpacer = addLeadingOrTrailingItem(boxLayout, trailingStretch);
    setLayout(boxLayout);
}

QLabel* ReorderWidget::_dropIndicatorLabel()
{
    // Made for the first drag: most lists (every strip of every patch) are
    // never dragged in, and the view holds thousands of them.
    if (!dropIndicator) {
        dropIndicator = new QLabel(this);
        dropIndicator->setBackgroundRole(QPalette::Highlight);
        dropIndicator->setAutoFillBackground(true);
        dropIndicator->hide();
        setDropIndicatorThickness(dropIndicatorThickness);
    }
    return dropIndicator;
}

void ReorderWidget::addWidget(QWidget* w)
{
    if (!w || hasWidget(w)) {
        return;
    }
    insertWidget(w, -1);
    emit widgetAdded(w);
    emit widgetListChanged();
}

void ReorderWidget::insertWidget(QWidget* w, int index)
{
    if (!w || hasWidget(w)) {
        return;
    }
    if (w->parentWidget() != this) {
        w->setParent(this);
    }
    if (index < 0 || index >= widgets.size()) {
        index = int(widgets.size());
    }
    boxLayout->insertWidget(index + 1, w, 0);
    _showWithoutLayingOut(w);
    widgets.insert(index, w);
    emit widgetListChanged();
}

void ReorderWidget::_showWithoutLayingOut(QWidget* w)
{
    // Qt lays out every shown ancestor with a layout, at once, when a child
    // is shown. Items added one by one to a shown list (a paste, a model
    // filling up) would lay out the whole list, and the lists around it,
    // once per item: cost growing with the square of the count. With those
    // layouts paused the item only marks them out of date, and the layout
    // request Qt posts lays each out once, however many items came.
    QVarLengthArray<QLayout*, 16> paused;
    for (QWidget* ancestor = this; ancestor && ancestor->isVisible() && ancestor->layout();
         ancestor = ancestor->parentWidget()) {
        if (ancestor->layout()->isEnabled()) {
            ancestor->layout()->setEnabled(false);
            paused.append(ancestor->layout());
        }
        if (ancestor->isWindow()) {
            break;
        }
    }
    w->show();
    for (QLayout* layout : paused) {
        layout->setEnabled(true);
    }
}

void ReorderWidget::removeWidget(QWidget* w, bool unparent)
{
    if (!hasWidget(w)) {
        return;
    }
    if (reorderInProgress && w == dragCandidate) {
        // The owner took the candidate out mid-drag: nothing left to move.
        _abandonDrag();
    }
    w->hide();
    boxLayout->removeWidget(w);
    widgets.removeAll(w);
    if (unparent) {
        w->setParent(nullptr);
    }
    emit widgetListChanged();
}

bool ReorderWidget::hasWidget(QWidget* w) const
{
    return w && widgets.contains(w);
}

int ReorderWidget::getWidgetIndex(QWidget* w) const
{
    return w ? int(widgets.indexOf(w)) : -1;
}

QWidget* ReorderWidget::getWidgetAtIndex(int index) const
{
    if (index < 0 || index >= widgets.size()) {
        return nullptr;
    }
    return widgets.at(index);
}

bool ReorderWidget::isDropIndicatorAtIndex(int index) const
{
    return isDropIndicatorWidget(getWidgetAtIndex(index));
}

void ReorderWidget::setReorderMode(int mode)
{
    if (mode == ReorderByRequest || mode == ReorderInPlace) {
        reorderMode = mode;
    }
}

void ReorderWidget::setDropIndicatorThickness(int thickness)
{
    dropIndicatorThickness = thickness;
    if (!dropIndicator) {
        return;
    }
    if (_isVertical()) {
        dropIndicator->setFixedHeight(thickness);
    } else {
        dropIndicator->setFixedWidth(thickness);
    }
}

void ReorderWidget::setSpacing(int spacing)
{
    boxLayout->setSpacing(spacing);
}

int ReorderWidget::getSpacing() const
{
    return boxLayout->spacing();
}

void ReorderWidget::setContentsMargins(int left, int top, int right, int bottom)
{
    boxLayout->setContentsMargins(left, top, right, bottom);
}

void ReorderWidget::getContentsMargins(int* left, int* top, int* right, int* bottom) const
{
    const QMargins m = boxLayout->contentsMargins();
    *left = m.left();
    *top = m.top();
    *right = m.right();
    *bottom = m.bottom();
}

void ReorderWidget::clear()
{
    while (!widgets.isEmpty()) {
        QWidget* w = widgets.first();
        removeWidget(w, true);
        w->deleteLater();
    }
}

void ReorderWidget::moveWidgetToIndex(QWidget* w, int index)
{
    if (!hasWidget(w) || getWidgetIndex(w) == index) {
        return;
    }
    const int oldIndex = getWidgetIndex(w);
    removeWidget(w, false);
    int newIndex = index;
    if (index < 0 || index >= widgets.size()) {
        addWidget(w);
        newIndex = int(widgets.size()) - 1;
    } else {
        insertWidget(w, index);
    }
    emit widgetMovedToIndex(w, newIndex);
    emit widgetMovedToIndex(oldIndex, newIndex);
}

void ReorderWidget::moveWidgetToIndex(int widgetIndex, int index)
{
    if (QWidget* w = getWidgetAtIndex(widgetIndex)) {
        moveWidgetToIndex(w, index);
    }
}

QWidget* ReorderWidget::_listedWidgetAt(const QPoint& pos) const
{
    for (QWidget* c = childAt(pos); c && c != this; c = c->parentWidget()) {
        if (widgets.contains(c)) {
            return c;
        }
    }
    return nullptr;
}

void ReorderWidget::mousePressEvent(QMouseEvent* event)
{
    // A drag still under way at a press is held by another button, or its
    // release reached neither the list nor the watcher: end it without a
    // request before anything else.
    if (reorderInProgress) {
        _abandonDrag();
    }
    if (event->button() == Qt::LeftButton && widgets.size() >= 2) {
        const QPoint pos = event->position().toPoint();
        dragCandidate = _listedWidgetAt(pos);
        if (dragCandidate) {
            pressPos = pos;
            const QRect geometry = dragCandidate->geometry();
            grabOffset = _isVertical() ? pos.y() - geometry.y() : pos.x() - geometry.x();
            if (!releaseWatcher) {
                // Made here, as the drop bar is: most lists never take a press.
                releaseWatcher = new LostMouseReleaseWatcher(this);
                connect(releaseWatcher, &LostMouseReleaseWatcher::releaseLost, this,
                        &ReorderWidget::_endLostPress);
            }
            releaseWatcher->start();
            event->accept();
            return;
        }
    }
    QWidget::mousePressEvent(event);
}

void ReorderWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (!dragCandidate || !hasWidget(dragCandidate)) {
        if (reorderInProgress) {
            _abandonDrag();
        }
        dragCandidate = nullptr;
        QWidget::mouseMoveEvent(event);
        return;
    }
    currentMousePos = event->position().toPoint();
    if (!reorderInProgress &&
        (currentMousePos - pressPos).manhattanLength() >= QApplication::startDragDistance()) {
        _startDrag();
    }
    if (reorderInProgress) {
        emit draggingToPoint(currentMousePos);
        moveWidgetToIndex(_dropIndicatorLabel(), _dropIndexFor(currentMousePos));
        _moveDragLabel();
        update();
    }
    event->accept();
}

void ReorderWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt's default takes the double click for a press, which would arm a
    // drag here and keep the click from the item around the list (an output
    // item activates its output on a double click). The press before it has
    // armed a drag already where one can start.
    event->ignore();
}

void ReorderWidget::mouseReleaseEvent(QMouseEvent* event)
{
    if (reorderInProgress) {
        if (dragCandidate && hasWidget(dragCandidate)) {
            _finishDrag();
        } else {
            _abandonDrag();
        }
        event->accept();
        return;
    }
    dragCandidate = nullptr;
    if (releaseWatcher) {
        releaseWatcher->stop();
    }
    QWidget::mouseReleaseEvent(event);
}

int ReorderWidget::_dropIndexFor(const QPoint& pos) const
{
    const int along = _isVertical() ? pos.y() : pos.x();
    int index = 0;
    for (int centerline : centerlines) {
        if (centerline < along) {
            ++index;
        }
    }
    return index;
}

void ReorderWidget::_moveDragLabel()
{
    if (!dragLabel) {
        return;
    }
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    getContentsMargins(&left, &top, &right, &bottom);
    if (_isVertical()) {
        dragLabel->move(left + dragLabel->width() / 3, currentMousePos.y() - grabOffset);
    } else {
        dragLabel->move(currentMousePos.x() - grabOffset, top + dragLabel->height() / 3);
    }
}

void ReorderWidget::_startDrag()
{
    setCursor(Qt::ClosedHandCursor);
    centerlines.clear();
    for (QWidget* w : std::as_const(widgets)) {
        const QRect g = w->geometry();
        centerlines.append(_isVertical() ? g.y() + g.height() / 2 : g.x() + g.width() / 2);
    }
    reorderInProgress = true;

    dragPixmap = QPixmap(dragCandidate->size());
    dragCandidate->render(&dragPixmap, QPoint(), QRegion(),
                          QWidget::DrawWindowBackground | QWidget::DrawChildren);
    dragLabel = new QLabel(this);
    dragLabel->setFixedSize(dragCandidate->size());
    dragLabel->setPixmap(dragPixmap);
    dragLabel->show();
    dragLabel->raise();

    insertWidget(_dropIndicatorLabel(), _dropIndexFor(currentMousePos));
    update();
}

void ReorderWidget::_finishDrag()
{
    unsetCursor();
    const int oldIndex = getWidgetIndex(dragCandidate);
    int dropIndex = getWidgetIndex(dropIndicator);
    removeWidget(dropIndicator, false);
    if (dropIndex > oldIndex) {
        --dropIndex;
    }
    QWidget* candidate = dragCandidate;
    _abandonDrag();
    if (reorderMode == ReorderInPlace) {
        moveWidgetToIndex(candidate, dropIndex);
    } else {
        emit reorderRequested(candidate, dropIndex);
    }
}

void ReorderWidget::_endLostPress()
{
    // A modal dialog, a pop-up or the window going away took the release:
    // nothing may stay on the screen until the next click in the list, and
    // a later move with the button held starts no drag.
    if (reorderInProgress) {
        _abandonDrag();
    } else {
        dragCandidate = nullptr;
        pressPos = QPoint(-1, -1);
        grabOffset = -1;
    }
}

void ReorderWidget::_abandonDrag()
{
    if (releaseWatcher) {
        releaseWatcher->stop();
    }
    unsetCursor();
    removeWidget(dropIndicator, false);
    centerlines.clear();
    pressPos = QPoint(-1, -1);
    grabOffset = -1;
    reorderInProgress = false;
    if (dragLabel) {
        dragLabel->hide();
        dragLabel->setParent(nullptr);
        dragLabel->deleteLater();
        dragLabel = nullptr;
    }
    dragPixmap = QPixmap();
    dragCandidate = nullptr;
    update();
}

bool ReorderWidget::isDropIndicatorWidget(QWidget* w) const
{
    return w && w == dropIndicator;
}
