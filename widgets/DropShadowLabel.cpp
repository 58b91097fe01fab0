#include "widgets/DropShadowLabel.h"

#include <QGradient>
#include <QPainter>

DropShadowLabel::DropShadowLabel(QWidget* parent) : QLabel(parent)
{
    // Names such as "<b>Lead</b>" must show as typed, not as markup.
    setTextFormat(Qt::PlainText);
}

QSize DropShadowLabel::sizeHint() const
{
    const QSize base = QLabel::sizeHint();
    return QSize(base.width() + 1, base.height() + 2);
}

void DropShadowLabel::paintEvent(QPaintEvent* /*event*/)
{
    paintTextWithDropShadow(this, text());
}

void DropShadowLabel::paintTextWithDropShadow(QLabel* label, const QString& text)
{
    const QFontMetrics fm = label->fontMetrics();
    const int top = (label->height() - fm.lineSpacing()) / 2;
    const int y = fm.ascent() + top;

    QPainter painter(label);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setFont(label->font());

    const QPalette palette = label->palette();
    const QColor textColor = palette.color(label->foregroundRole());

    // Only light text on a dark window gets a shadow; on a light window it
    // would read as a smear.
    if (textColor.value() > palette.color(QPalette::Window).value()) {
        const QBrush background = palette.brush(label->backgroundRole());
        QColor shadowBase = background.color();
        if (const QGradient* gradient = background.gradient()) {
            if (!gradient->stops().isEmpty()) {
                shadowBase = gradient->stops().first().second;
            }
        }
        painter.setPen(shadowBase.darker(200));
        painter.drawText(1, y + 2, text);
    }

    painter.setPen(textColor);
    painter.drawText(0, y, text);
}
