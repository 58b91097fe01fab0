/*
 * Shows the shared little down-arrow pixmap at exactly its own size, copied in once at
 * construction.
 */
#include "widgets/DownArrowLabel.h"

#include "widgets/ArrowPixmapProvider.h"

DownArrowLabel::DownArrowLabel(QWidget* parent)
    : QLabel(parent), _arrowPixmap(*ArrowPixmapProvider::GetInstance()->getLittleDownArrowPixmap())
{
    setFixedSize(_arrowPixmap.size());
    setPixmap(_arrowPixmap);
}
