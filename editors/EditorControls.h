#pragma once

#include <optional>

class ByteValueSlider;
class QComboBox;
class QSlider;
class QWidget;
class ValueEntryLineEdit;

// Controls shared by the initializer and transform editors. GUI thread only.

// The controllers an editor offers: 120 items "CC0" .. "CC119" appended to
// the combo, no item data; in an otherwise empty combo the item index is the
// controller number. Controllers 120..127 are channel mode messages and are
// not offered; a stored number in that range leaves the combo with no
// current item.
void addControllerChoicesTo(QComboBox* combo);

// A horizontal byte slider 125 pixels wide.
ByteValueSlider* createEditorByteSlider(QWidget* parent);

// A number entry numDigits wide that accepts min..max.
ValueEntryLineEdit* createEditorValueEntry(int numDigits, int min, int max, QWidget* parent);

// A finished entry: its text as a decimal integer when it is one within
// min..max. Otherwise the entry shows currentValue (the model's) again and
// nothing is returned.
std::optional<int> takeEntryValue(ValueEntryLineEdit* entry, int min, int max, int currentValue);

// Shows a value that the model reports in a slider and the number entry
// beside it, which keep each other in step only through the model. The
// slider's signals are held back: passed on, they would write (and send) the
// value a second time after an edit in the entry.
void showModelValue(QSlider* slider, ValueEntryLineEdit* entry, int value);
