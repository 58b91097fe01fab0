#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// Collects one rerouting of the current setup: the side (inputs or
// outputs), the port and channel to look for, and the port and channel to
// put in their place. Port items show display names and carry port names.
// It validates nothing; the main window's reroute command applies the
// choice. Made for one use and run modally. GUI thread only.
class RerouteDialog : public QDialog
{
    Q_OBJECT

public:
    RerouteDialog(bool inputSelected, QWidget* parent);

    bool isInputSelected() const;
    // Empty when the list has no item.
    QString getLookForPortName() const;
    QString getReplaceWithPortName() const;
    bool isSpecificSourceChannelSelected() const;
    // 0..15, or -1 for "Any/All".
    int getLookForChannelIndex() const;
    bool isSpecificTargetChannelSelected() const;
    // 0..15, or -1 for "(same)".
    int getReplaceWithChannelIndex() const;

private slots:
    void _inputOrOutputActivatedSLOT(const QString& text);
    void _lookForPortActivatedSLOT(const QString& text);
    void _sourceChannelActivatedSLOT(int index);

private:
    void _getPortNamesAndAliases(QStringList* names, QStringList* aliases, bool onlyPortsInUse);
    void _buildUI(bool inputSelected);
    void _buildChannelComboBoxes();
    void _buildLookForAndReplaceWithComboBoxes();
    void _buildReplaceWithComboBox();
    void _makeConnections();

    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* sideRowLayout = nullptr;
    QHBoxLayout* lookForRowLayout = nullptr;
    QHBoxLayout* replaceWithRowLayout = nullptr;
    QLabel* rerouteLabel = nullptr;
    QComboBox* sideCombo = nullptr;
    QLabel* lookForPortLabel = nullptr;
    QComboBox* lookForPortCombo = nullptr;
    QLabel* lookForChannelLabel = nullptr;
    QComboBox* sourceChannelCombo = nullptr;
    QLabel* toLabel = nullptr;
    QLabel* replaceWithPortLabel = nullptr;
    QComboBox* replaceWithPortCombo = nullptr;
    QLabel* replaceWithChannelLabel = nullptr;
    QComboBox* targetChannelCombo = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
};
