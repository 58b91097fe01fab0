#pragma once

class ByteValueSlider;
class QComboBox;
class QWidget;
class ValueEntryLineEdit;

// Controls shared by the initializer and transform editors. GUI thread only.

// The controllers an editor offers: 120 items "CC0" .. "CC119", the item
// index being the controller number, no item data. Controllers 120..127 are
// channel mode messages and are not offered; a stored number in that range
// leaves the combo with no current item.
void addControllerChoicesTo(QComboBox* combo);

// A horizontal byte slider 125 pixels wide.
ByteValueSlider* createEditorByteSlider(QWidget* parent);

// A number entry numDigits wide that accepts min..max.
ValueEntryLineEdit* createEditorValueEntry(int numDigits, int min, int max, QWidget* parent);

// The entry's text read as a decimal integer; false when it is not one or
// lies outside min..max.
bool readEntryValue(const ValueEntryLineEdit* entry, int min, int max, int* value);
