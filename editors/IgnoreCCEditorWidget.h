#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Ignore" [CC0..CC119]: the controller to remove (byte1) of a "Ignore CC"
// transform. The combo writes on the user's choice and does not follow later
// changes. GUI thread only.
class IgnoreCCEditorWidget : public QWidget
{
    Q_OBJECT

public:
    IgnoreCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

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
