#pragma once

#include <QDialog>
#include <QList>
#include <QMap>
#include <QString>

class ColorSwatchFrame;
class MIDIInputPortPrefsTreeWidget;
class MIDIOutputPortPrefsTreeWidget;
class NoWheelComboBox;
class QCheckBox;
class QDialogButtonBox;
class QFormLayout;
class QGridLayout;
class QHBoxLayout;
class QIcon;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QVBoxLayout;

// The modal preferences dialog. Its four tabs edit which MIDI ports are used
// and their display names, the colours and names of the colour labels, and
// five options. It works on its own widgets only: nothing reaches the port
// directory, the colour-label registry or the preferences store until OK
// passes both port checks; a failed check shows its box and leaves the
// dialog open with every edit in place. It remembers the last tab shown.
// GUI thread only.
class PrefsDialog : public QDialog
{
    Q_OBJECT

public:
    explicit PrefsDialog(QWidget* parent);

public slots:
    void accept() override;
    void reject() override;

private slots:
    void _defaultColorsClickedSLOT();

private:
    void _buildUI();
    void _addTabWithName(QWidget* page, const QString& name, const QIcon& icon);
    void _setUIValuesFromPrefs();
    bool _setActiveTabFromPrefValue();
    void _setPrefValueForActiveTab();
    bool _arePortUsageSelectionsAcceptable(bool showMessage);
    bool _arePortAliasesAcceptable(bool showMessage);
    void _setPrefValuesFromUI();
    void _makeConnections();

    QVBoxLayout* mainLayout = nullptr;
    QTabWidget* tabWidget = nullptr;

    QWidget* inputsPage = nullptr;
    QVBoxLayout* inputsLayout = nullptr;
    MIDIInputPortPrefsTreeWidget* inputPortsTree = nullptr;

    QWidget* outputsPage = nullptr;
    QVBoxLayout* outputsLayout = nullptr;
    MIDIOutputPortPrefsTreeWidget* outputPortsTree = nullptr;

    QWidget* colorsPage = nullptr;
    QVBoxLayout* colorsLayout = nullptr;
    QHBoxLayout* colorsGridRowLayout = nullptr;
    QGridLayout* colorsGridLayout = nullptr;
    QList<ColorSwatchFrame*> colorSwatches;
    QList<QLineEdit*> colorNameEdits;
    QPushButton* defaultColorsButton = nullptr;

    QWidget* optionsPage = nullptr;
    QFormLayout* optionsLayout = nullptr;
    NoWheelComboBox* activationMethodCombo = nullptr;
    NoWheelComboBox* activationSpecificityCombo = nullptr;
    QCheckBox* openMostRecentCheckBox = nullptr;
    NoWheelComboBox* middleCCombo = nullptr;
    QCheckBox* keyboardVelocitiesCheckBox = nullptr;

    QDialogButtonBox* buttonBox = nullptr;

    QMap<QString, int> tabIndexByName;
};
