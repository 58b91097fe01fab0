#include "widgets/KeyWidget.h"

#include "widgets/PlainTextToolTip.h"

#include <QPainter>

#include <cmath>

namespace {

const QColor kBlackKeyswitchColor(143, 79, 99);

} // namespace

KeyWidget::KeyWidget(int noteNum, QWidget* parent) : QLabel(parent), noteNum(noteNum)
{
    setTextFormat(Qt::PlainText);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignBottom | Qt::AlignHCenter);
    setForegroundRole(QPalette::Shadow);
    _updateStyling();
}

void KeyWidget::setNoteName(const QString& name)
{
    noteName = name;
    _updateToolTip();
    setText(nameShown ? noteName : QString());
}

void KeyWidget::showNoteName(bool show)
{
    nameShown = show;
    setNoteName(noteName);
}

void KeyWidget::showAsAccidental(bool isAccidental)
{
    accidental = isAccidental;
    QPalette pal = parentWidget() ? parentWidget()->palette() : QPalette();
    if (accidental) {
        pal.setColor(QPalette::Midlight, kBlackKeyswitchColor);
    }
    setPalette(pal);
    _updateStyling();
}

void KeyWidget::showAsPressed(bool isPressed, int newVelocity)
{
    pressed = isPressed;
    velocity = newVelocity;
    _updateStyling();
}

void KeyWidget::showAsDisabled(bool isDisabled)
{
    disabled = isDisabled;
    _updateStyling();
    _updateToolTip();
}

void KeyWidget::showAsKeyswitch(bool isKeyswitch, const QString& name)
{
    keyswitch = isKeyswitch;
    keyswitchName = name;
    _updateStyling();
    _updateToolTip();
}

void KeyWidget::showNoteVelocityWhenPressed(bool show)
{
    velocityShown = show;
    update();
}

void KeyWidget::press(const QPoint& globalPos, bool showPressed)
{
    const int h = height();
    // A key pressed on the way by a drag may be given a point outside it:
    // below counts as the bottom row, above as the top row, so the velocity
    // always stays a valid 1..127.
    const int y = qBound(0, mapFromGlobal(globalPos).y(), h - 1);
    const float depth = static_cast<float>(y + 1) / static_cast<float>(h);
    const int pressVelocity = static_cast<int>(static_cast<double>(depth) * 127.0);
    if (showPressed) {
        showAsPressed(true, -1);
    }
    emit notePressed(noteNum, pressVelocity);
}

void KeyWidget::release()
{
    showAsPressed(false, -1);
    emit noteReleased(noteNum);
}

void KeyWidget::paintEvent(QPaintEvent* event)
{
    QLabel::paintEvent(event);
    QPainter painter(this);
    // A white key's right edge lies outside it: its neighbour's outline, or
    // the keyboard's background for the last key, draws it.
    const int a = accidental ? 1 : 0;
    painter.setPen(QColor("black"));
    painter.drawRect(0, 0, width() - a, height() - 1);
    if (velocityShown && velocity >= 0 && velocity <= 127) {
        const int h = height();
        const int y = h - static_cast<int>(std::trunc(h / 127.0 * velocity + 0.5));
        painter.setPen(palette().color(QPalette::ToolTipBase));
        painter.drawLine(1, y, width() - a - 1, y);
    }
}

void KeyWidget::_updateToolTip()
{
    QString tip = noteName;
    if (!keyswitchName.isEmpty()) {
        tip += QStringLiteral(": ") + keyswitchName;
    }
    if (disabled) {
        tip += QStringLiteral(" (disabled)");
    }
    // The keyswitch name is an output's name, as the user typed it.
    setToolTip(plainTextToolTip(tip));
}

void KeyWidget::_updateStyling()
{
    QPalette::ColorRole role = accidental ? QPalette::Dark : QPalette::Light;
    if (disabled) {
        role = QPalette::Mid;
    } else if (keyswitch) {
        role = QPalette::Midlight;
    }
    if (pressed) {
        role = QPalette::Highlight;
    }
    setBackgroundRole(role);
    update();
}
