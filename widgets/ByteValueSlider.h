#pragma once

#include "midi/MIDITypes.h"

#include <QSlider>

// A slider over one MIDI data byte, 0..127, reporting every change of its
// value while the handle is dragged. Setting the value it already has emits
// nothing, so an editor that writes the byte into the model on
// byteValueChangedTo and sets it back from the model's report stops there.
class ByteValueSlider : public QSlider
{
    Q_OBJECT

public:
    ByteValueSlider(Qt::Orientation orientation, QWidget* parent = nullptr);

signals:
    void byteValueChangedTo(BYTE newVal);

public slots:
    void setByteValue(BYTE newVal);

private slots:
    void _valueChangedSLOT(int newValue);
};
