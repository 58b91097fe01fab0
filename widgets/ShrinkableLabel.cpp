#include "widgets/ShrinkableLabel.h"

#include "widgets/PlainTextToolTip.h"

#include <QEvent>

ShrinkableLabel::ShrinkableLabel(QWidget* parent) : QLabel(parent)
{
    // Names such as "<b>Lead</b>" must show as typed, not as markup.
    setTextFormat(Qt::PlainText);
}

void ShrinkableLabel::setTextElideMode(Qt::TextElideMode mode)
{
    _elideMode = mode;
    _reElide();
}

void ShrinkableLabel::setUnelidedToolTip(const QString& toolTip)
{
    _unelidedToolTip = toolTip;
    _reElide();
}

QSize ShrinkableLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    hint.setWidth(fontMetrics().boundingRect(_fullText).width() + 1);
    return hint;
}

QSize ShrinkableLabel::minimumSizeHint() const
{
    QSize hint = QLabel::minimumSizeHint();
    hint.setWidth(fontMetrics().horizontalAdvance(QChar(0x2026)));
    return hint;
}

void ShrinkableLabel::setText(const QString& text)
{
    _fullText = text;
    _reElide();
}

void ShrinkableLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    _reElide();
}

void ShrinkableLabel::showEvent(QShowEvent* event)
{
    QLabel::showEvent(event);
    _reElide();
}

void ShrinkableLabel::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    // An owner may switch to an italic or bold font; the shown text must
    // follow the new widths.
    if (event->type() == QEvent::FontChange) {
        _reElide();
    }
}

void ShrinkableLabel::_reElide()
{
    const QString shown = fontMetrics().elidedText(_fullText, _elideMode, width(), 0);
    QLabel::setText(shown);
    setToolTip(shown != _fullText ? plainTextToolTip(_fullText) : _unelidedToolTip);
}
