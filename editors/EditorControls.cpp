/*
 * Helpers that build the number controls the editors share (a controller combo, a fixed-width byte
 * slider and a bounded number entry), read a finished entry back into a checked value, and show a
 * value that comes from the model in a slider and its entry.
 */
#include "editors/EditorControls.h"

#include "widgets/ByteValueSlider.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QComboBox>
#include <QSignalBlocker>
#include <QSlider>

void addControllerChoicesTo(QComboBox* combo)
{
    for (int controller = 0; controller < 120; ++controller) {
        combo->addItem(QStringLiteral("CC") + QString::number(controller));
    }
}

ByteValueSlider* createEditorByteSlider(QWidget* parent)
{
    auto* slider = new ByteValueSlider(Qt::Horizontal, parent);
    slider->setFixedWidth(125);
    return slider;
}

ValueEntryLineEdit* createEditorValueEntry(int numDigits, int min, int max, QWidget* parent)
{
    auto* entry = new ValueEntryLineEdit(parent);
    entry->setWidthForNumDigits(numDigits);
    entry->setIntMinMax(min, max);
    return entry;
}

std::optional<int> takeEntryValue(ValueEntryLineEdit* entry, int min, int max, int currentValue)
{
    bool ok = false;
    // Base 10 reads "012" as 12; text that is not wholly a number, such as "12a" or an empty
    // entry, leaves ok false. With min 0 and max 127, "128" passes the parse but fails the range,
    // so the entry shows currentValue again.
    const int read = entry->text().toInt(&ok, 10);
    if (!ok || read < min || read > max) {
        entry->setIntValue(currentValue);
        return std::nullopt;
    }
    return read;
}

void showModelValue(QSlider* slider, ValueEntryLineEdit* entry, int value)
{
    // The blocker lasts until the function returns, so it also covers the entry update; the
    // slider's signals resume afterwards.
    const QSignalBlocker blocker(slider);
    slider->setValue(value);
    entry->setIntValue(value);
}
