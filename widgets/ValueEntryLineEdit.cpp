/*
 * A QLineEdit with a validator it owns, a width sized from sample glyphs, select-all just after
 * gaining focus, and focus released on editingFinished.
 */
#include "widgets/ValueEntryLineEdit.h"

#include <QIntValidator>
#include <QTimer>

ValueEntryLineEdit::ValueEntryLineEdit(QWidget* parent) : QLineEdit(parent)
{
    setAlignment(Qt::AlignCenter);
    _validator = new QIntValidator(this);
    setValidator(_validator);
    connect(this, &QLineEdit::editingFinished, this, &ValueEntryLineEdit::_editingFinishedSLOT);
}

void ValueEntryLineEdit::setIntMinMax(int min, int max)
{
    _validator->setRange(min, max);
}

void ValueEntryLineEdit::setIntValue(int value)
{
    setText(QString::number(value));
}

int ValueEntryLineEdit::getIntValue() const
{
    return text().toInt();
}

void ValueEntryLineEdit::setWidthForNumDigits(int numDigits)
{
    // A negative count leaves the width as it is; zero gives a 3 px field.
    if (numDigits < 0) {
        return;
    }
    // Measures numDigits wide W glyphs plus 3 px, so that many digits fit: 3 gives room for values
    // up to 999.
    const QString sample(numDigits, QLatin1Char('W'));
    setFixedWidth(fontMetrics().boundingRect(sample).width() + 3);
}

void ValueEntryLineEdit::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // Selecting now would be undone by the very click that gave the focus.
    QTimer::singleShot(1, this, &ValueEntryLineEdit::_justAfterFocusInSLOT);
}

void ValueEntryLineEdit::_justAfterFocusInSLOT()
{
    selectAll();
}

void ValueEntryLineEdit::_editingFinishedSLOT()
{
    // Without focus, the next click focuses the field again, so its text is selected anew.
    clearFocus();
}
