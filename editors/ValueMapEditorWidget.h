#pragma once

#include "midi/MIDITypes.h"

#include <QPointer>
#include <QWidget>

class LabeledValueMappingWidget;
class MIDIDataTransform;
class QVBoxLayout;

// The common part of the value-map editors: the 128-entry graph ("In" to
// "Out") of a transform's value map. Drawing writes map entries; the graph
// follows every change of the map, wherever it comes from, highlights the
// value the transform mapped last, and opens the value-map menu on request.
// GUI thread only: the highlight follows the transform's recorded last value
// on LiveDisplayNotifier's notice, once per event-loop turn.
class ValueMapEditorWidget : public QWidget
{
    Q_OBJECT

protected:
    ValueMapEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _valueChangedSLOT(int index, int newValue);
    void _mdtValueChangedSLOT(BYTE in, BYTE out);
    void _liveStateChangedSLOT();
    void _contextMenuReqSlot(const QPoint& globalPos);

protected:
    // Empty once the transform is destroyed.
    QPointer<MIDIDataTransform> transform;
    QVBoxLayout* layout = nullptr;
    LabeledValueMappingWidget* mappingWidget = nullptr;

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // The transform's last value report when this editor last looked: a new
    // editor highlights nothing until the transform maps a value.
    quint32 lastValueSeen = 0;
};
