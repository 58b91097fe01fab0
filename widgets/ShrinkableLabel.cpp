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
    _reElideAnew();
}

void ShrinkableLabel::setUnelidedToolTip(const QString& toolTip)
{
    _unelidedToolTip = toolTip;
    _reElideAnew();
}

QSize ShrinkableLabel::sizeHint() const
{
    QSize hint = QLabel::sizeHint();
    if (_fullTextWidth < 0) {
        // A long text is measured by its start and scaled: the hint only
        // tells the layout how much room the label would like, and what it
        // shows is elided for the width it gets.
        const QFontMetrics metrics = fontMetrics();
        _fullTextWidth = _fullText.size() > LongText
                             ? int(qint64(metrics.boundingRect(_fullText.left(LongText)).width()) *
                                   _fullText.size() / LongText)
                             : metrics.boundingRect(_fullText).width();
    }
    hint.setWidth(_fullTextWidth + 1);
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
    _textOrFontChanged();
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
        _textOrFontChanged();
    }
}

void ShrinkableLabel::_textOrFontChanged()
{
    _fullTextWidth = -1;
    _reElideAnew();
}

void ShrinkableLabel::_reElideAnew()
{
    _elidedForWidth = -1;
    _reElide();
}

void ShrinkableLabel::_reElide()
{
    // A long text is elided for its width only once the label shows: until
    // then its width is a guess, and a view being built holds thousands of
    // labels. Meanwhile it holds a short start of the text, cut without
    // measuring.
    if (!isVisible() && _fullText.size() > LongText) {
        QLabel::setText(_fullText.left(HiddenStart) + QChar(0x2026));
        setToolTip(plainTextToolTip(_fullText));
        _elidedForWidth = -1;
        return;
    }
    if (width() == _elidedForWidth)
        return;
    _elidedForWidth = width();
    const QString shown = fontMetrics().elidedText(_fullText, _elideMode, width(), 0);
    QLabel::setText(shown);
    setToolTip(shown != _fullText ? plainTextToolTip(_fullText) : _unelidedToolTip);
}
