#pragma once

#include <QPointer>
#include <QWidget>

class MIDIDataTransform;
class QComboBox;
class QHBoxLayout;
class QLabel;

// The common row of the editors whose one parameter is a controller number
// (byte1): a label that reads as the start of a sentence, then [CC0..CC119].
// The combo writes on the user's choice and does not follow later changes.
// GUI thread only.
class ControllerChoiceEditorWidget : public QWidget
{
    Q_OBJECT

protected:
    // Centred: the row stands centred between two stretches, without margins.
    // Plain: label and combo sit at the left, within the default margins.
    enum class RowPlacement
    {
        Centred,
        Plain
    };

    ControllerChoiceEditorWidget(MIDIDataTransform* mdt, const QString& text,
                                 RowPlacement placement, QWidget* parent);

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
    void _buildUI(const QString& text, RowPlacement placement);
    void _setWidgetValuesFromData();
    void _makeConnections();
};
