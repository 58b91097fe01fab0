#pragma once

#include "midi/MIDITypes.h"

#include <QPointer>
#include <QWidget>

class LabeledValueMappingWidget;
class MIDIDataTransform;
class QVBoxLayout;

// The value-map graph of a "Velocity Map" transform: its 128 entries, drawn
// by the user, following every change of the map and highlighting the
// velocity mapped last; its context menu offers the whole-map operations.
// GUI thread only.
class VelocityMappingWidget : public QWidget
{
    Q_OBJECT

public:
    VelocityMappingWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _valueChangedSLOT(int index, int newValue);
    void _mdtValueChangedSLOT(BYTE in, BYTE out);
    void _lastValueReceivedSLOT(unsigned char val);
    void _contextMenuReqSlot(const QPoint& globalPos);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // Empty once the transform is destroyed.
    QPointer<MIDIDataTransform> transform;
    QVBoxLayout* layout = nullptr;
    LabeledValueMappingWidget* mappingWidget = nullptr;
};
