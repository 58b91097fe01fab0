#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Copy Note Velocity To" [CC0..CC119]: the controller that note velocities are sent as (byte1) of
// a "Velocity To CC" transform. The combo writes on the user's choice and does not follow later
// changes. GUI thread only.
class VelocityToCCEditorWidget : public QWidget
{
    Q_OBJECT

public:
    VelocityToCCEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _ccNumActivatedSLOT(int index);

protected:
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
