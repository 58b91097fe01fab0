/*
 * Implements the expand/collapse arrow, which starts open with the down arrow. setOpen swaps the
 * pixmap and tooltip and emits openChangedTo only on a real change. Each click slot flips the
 * state through setOpen, then re-emits the click with the new state.
 */
#include "widgets/VisibilityToggler.h"

#include "widgets/ArrowPixmapProvider.h"

#include <QPixmap>

VisibilityToggler::VisibilityToggler(QWidget* parent) : ClickableLabel(parent)
{
    // Down arrow and "Collapse" match _open starting as true.
    const QPixmap arrow = *ArrowPixmapProvider::GetInstance()->getLittleDownArrowPixmap();
    setPixmap(arrow);
    setFixedSize(arrow.size());
    setToolTip(tr("Collapse"));
    connect(this, &ClickableLabel::clicked, this, &VisibilityToggler::_clickedSLOT);
    connect(this, &ClickableLabel::shiftClicked, this, &VisibilityToggler::_shiftClickedSLOT);
}

void VisibilityToggler::setOpen(bool open)
{
    // Repeating the current state emits nothing.
    if (open == _open) {
        return;
    }
    _open = open;
    ArrowPixmapProvider* arrows = ArrowPixmapProvider::GetInstance();
    if (open) {
        setPixmap(*arrows->getLittleDownArrowPixmap());
        setToolTip(tr("Collapse"));
    } else {
        setPixmap(*arrows->getLittleRightArrowPixmap());
        setToolTip(tr("Expand"));
    }
    emit openChangedTo(open);
}

void VisibilityToggler::_clickedSLOT()
{
    const bool nowOpen = !isOpen();
    setOpen(nowOpen);
    // Sent after openChangedTo, so listeners already see isOpen() updated.
    emit clicked(nowOpen);
}

void VisibilityToggler::_shiftClickedSLOT()
{
    const bool nowOpen = !isOpen();
    setOpen(nowOpen);
    emit shiftClicked(nowOpen);
}
