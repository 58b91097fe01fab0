#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Copy Channel Aftertouch Pressure To" [CC0..CC119]: the controller that channel aftertouch
// pressure is copied to (byte1) of a "Channel Aftertouch To CC" transform. The combo writes on the
// user's choice and does not follow later changes. GUI thread only.
class ChannelAftertouchToCCEditorWidget : public QWidget
{
    Q_OBJECT

public:
    ChannelAftertouchToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _ccNumActivatedSLOT(int index);

private:
    // Empty once the transform is destroyed: a closing dialog may still
    // deliver a last event to its editor.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* label = nullptr;
    QComboBox* ccCombo = nullptr;

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();
};
