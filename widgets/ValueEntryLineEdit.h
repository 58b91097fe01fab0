#pragma once

#include <QLineEdit>

class QIntValidator;

// A centred integer entry with a validator of its own (any int until a range
// is set). It selects all of its text just after gaining the focus and gives
// the focus up when editing finishes.
class ValueEntryLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit ValueEntryLineEdit(QWidget* parent = nullptr);

    void setIntMinMax(int min, int max);
    void setIntValue(int value); // no range check
    int getIntValue() const;     // 0 when the text is not a number
    void setWidthForNumDigits(int numDigits);

protected:
    void focusInEvent(QFocusEvent* event) override;

private slots:
    void _justAfterFocusInSLOT();
    void _editingFinishedSLOT();

private:
    QIntValidator* _validator = nullptr;
};
