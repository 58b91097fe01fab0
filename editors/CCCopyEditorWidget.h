#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Copy" [CC] "To" [CC]: the source controller (byte1) and the controller of the copy (byte2)
// of a "CC Copy" transform. The combos write on the user's choice and do not
// follow later changes. GUI thread only.
class CCCopyEditorWidget : public QWidget
{
    Q_OBJECT

public:
    CCCopyEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _inputCCNumActivatedSLOT(int index);
    void _copyToCCNumActivatedSLOT(int index);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    // Empty once the transform is destroyed.
    QPointer<MIDIDataTransform> transform;
    QHBoxLayout* layout = nullptr;
    QLabel* firstLabel = nullptr;
    QComboBox* inputCombo = nullptr;
    QLabel* toLabel = nullptr;
    QComboBox* copyToCombo = nullptr;
};
