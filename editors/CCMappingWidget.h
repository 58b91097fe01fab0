#pragma once

#include "editors/ValueMapEditorWidget.h"

class QComboBox;
class QHBoxLayout;
class QLabel;

// "Remap Values For" [CC0..CC119] over the value-map graph of a "CC Map"
// transform: the controller (byte1) and the 128 map entries. The combo writes
// on the user's choice and does not follow later changes; the graph is the
// common value-map editor. GUI thread only.
class CCMappingWidget : public ValueMapEditorWidget
{
    Q_OBJECT

public:
    CCMappingWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _ccSelActivatedSLOT(int newCCNum);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    QHBoxLayout* headerLayout = nullptr;
    QLabel* remapLabel = nullptr;
    QComboBox* ccCombo = nullptr;
};
