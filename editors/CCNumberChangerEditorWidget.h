#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Change" [CC] "To" [CC]: the source controller (byte1) and the number it becomes (byte2)
// of a "Change CC#" transform. The combos write on the user's choice and do not
// follow later changes. GUI thread only.
class CCNumberChangerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    CCNumberChangerEditorWidget(MIDIDataTransform* mdt, QWidget* parent);

private slots:
    void _inputCCNumActivatedSLOT(int index);
    void _outputCCNumActivatedSLOT(int index);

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
    QComboBox* outputCombo = nullptr;
};
