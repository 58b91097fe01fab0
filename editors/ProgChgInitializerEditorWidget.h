#pragma once

#include <QWidget>

class MIDIPatchInitializer;
class QComboBox;
class QHBoxLayout;
class QLabel;

// "Send PC#" [1..128]: the program (byte1, shown one higher as musicians
// count) of a "Program Change" initializer. The list writes on every choice
// and does not follow. GUI thread only.
class ProgChgInitializerEditorWidget : public QWidget
{
    Q_OBJECT

public:
    ProgChgInitializerEditorWidget(MIDIPatchInitializer* mpi, QWidget* parent);

private slots:
    void _pcActivatedSLOT(int index);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIPatchInitializer* initializer;
    QHBoxLayout* layout = nullptr;
    QLabel* sendPCLabel = nullptr;
    QComboBox* programCombo = nullptr;
};
