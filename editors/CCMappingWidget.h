#pragma once

#include "midi/MIDITypes.h"

#include <QPointer>
#include <QWidget>

class LabeledValueMappingWidget;
class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// "Remap Values For" [CC0..CC119] over the value-map graph of a "CC Map"
// transform: the controller (byte1) and the 128 map entries. The graph
// follows every change of the map and highlights the value mapped last; its
// context menu offers the whole-map operations. GUI thread only.
class CCMappingWidget : public QWidget
{
    Q_OBJECT

public:
    CCMappingWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _ccSelActivatedSLOT(int newCCNum);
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
    QHBoxLayout* headerLayout = nullptr;
    QLabel* remapLabel = nullptr;
    QComboBox* ccCombo = nullptr;
    LabeledValueMappingWidget* mappingWidget = nullptr;
};
