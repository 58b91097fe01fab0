#pragma once

#include <QDialog>

class MIDIRoutingSetupOutputMerger;
class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// "Merge Outputs": the user picks the input whose outputs give patches, the
// input whose outputs receive copies, and the matching rule; OK merges and
// reports the count in the status bar and closes, or, when nothing was
// copied, says so and stays open. Keeps a pointer to the merger it is given
// (it does not own it). Fixed in size once shown. GUI thread only.
class MIDIRoutingSetupOutputMergerDialog : public QDialog
{
    Q_OBJECT

public:
    MIDIRoutingSetupOutputMergerDialog(MIDIRoutingSetupOutputMerger* merger, QWidget* parent);

protected:
    void showEvent(QShowEvent* event) override;

private slots:
    void _okClickedSLOT();

private:
    void _buildUI();
    void _initFromMerger();
    void _makeConnections();
    QHBoxLayout* _makeRow(const QString& labelText, QLabel** label, QComboBox** combo);

    MIDIRoutingSetupOutputMerger* merger;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* sourceRowLayout = nullptr;
    QLabel* sourceLabel = nullptr;
    QComboBox* sourceCombo = nullptr;
    QHBoxLayout* targetRowLayout = nullptr;
    QLabel* targetLabel = nullptr;
    QComboBox* targetCombo = nullptr;
    QHBoxLayout* matchRowLayout = nullptr;
    QLabel* matchLabel = nullptr;
    QComboBox* matchCombo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
