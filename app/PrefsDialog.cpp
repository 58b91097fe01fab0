/*
 * Builds a four-tab preferences dialog and fills its option and colour widgets from the stored
 * preferences and the colour-label registry. Nothing is written back until OK is accepted. The
 * constructor builds every widget first, then loads the values, then restores the last active tab;
 * that lookup needs the tab indexes recorded while building. accept runs the port-usage check and
 * then the display-name check, each showing its own error box, before it copies ports, colour
 * labels and options out. Both accept and reject store the name of the tab that was showing.
 */
#include "app/PrefsDialog.h"

#include "app/MIDIInputPortPrefsTreeWidget.h"
#include "app/MIDIOutputPortPrefsTreeWidget.h"
#include "app/ProductInfo.h"
#include "editors/EditorControls.h"
#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"
#include "widgets/ColorChoice.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/ColorSwatchFrame.h"
#include "widgets/NoWheelComboBox.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QIcon>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSet>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// These titles are also the keys of tabIndexByName and the value stored for the last active tab.
// Renaming one makes a stored name stop matching, and the dialog then opens on its first tab.
const QString InputsTabName = QStringLiteral("MIDI Inputs");
const QString OutputsTabName = QStringLiteral("MIDI Outputs");
const QString ColorLabelsTabName = QStringLiteral("Color Labels");
const QString OptionsTabName = QStringLiteral("Options");

// Width and height, in pixels, of each colour swatch.
constexpr int SwatchSize = 50;

// False as soon as some string occurs twice (exact, case-sensitive).
bool _areValuesUnique(const QStringList& values)
{
    // An empty list counts as unique. Each value is looked up before it is inserted, so the first
    // repeat ends the scan.
    QSet<QString> seen;
    for (const QString& value : values) {
        if (seen.contains(value)) {
            return false;
        }
        seen.insert(value);
    }
    return true;
}

// True as soon as some string is empty; a name of blanks is not empty.
bool _areAnyValuesEmpty(const QStringList& values)
{
    for (const QString& value : values) {
        if (value.isEmpty()) {
            return true;
        }
    }
    return false;
}

// Turns a Latin-1 key constant into the QString that the preference calls take.
QString prefKey(const char* key)
{
    return QString::fromLatin1(key);
}

} // namespace

PrefsDialog::PrefsDialog(QWidget* parent) : QDialog(parent)
{
    setWindowTitle(ProductName + QStringLiteral(" Preferences"));
    setWindowIcon(QIcon(QStringLiteral(":/icons/settings_16x16.png")));
    _buildUI();
    _setUIValuesFromPrefs();
    _setActiveTabFromPrefValue();
    _makeConnections();
}

void PrefsDialog::_buildUI()
{
    tabIndexByName.clear();

    mainLayout = new QVBoxLayout(this);
    tabWidget = new QTabWidget(this);
    // Without scroll arrows the tab bar asks for room for every title, so
    // the dialog never opens (or shrinks) with a tab hidden.
    tabWidget->setUsesScrollButtons(false);
    // A stretch factor of 1 gives the tabs all spare height; the button box below gets 0.
    mainLayout->addWidget(tabWidget, 1);

    inputsPage = new QWidget(this);
    inputsLayout = new QVBoxLayout(inputsPage);
    inputPortsTree = new MIDIInputPortPrefsTreeWidget(inputsPage);
    inputsLayout->addWidget(inputPortsTree, 1);
    _addTabWithName(inputsPage, InputsTabName,
                    QIcon(QStringLiteral(":/icons/midi_input_12x12.png")));

    outputsPage = new QWidget(this);
    outputsLayout = new QVBoxLayout(outputsPage);
    outputPortsTree = new MIDIOutputPortPrefsTreeWidget(outputsPage);
    outputsLayout->addWidget(outputPortsTree, 1);
    _addTabWithName(outputsPage, OutputsTabName,
                    QIcon(QStringLiteral(":/icons/midi_output_12x12.png")));

    colorsPage = new QWidget(this);
    colorsLayout = new QVBoxLayout(colorsPage);
    colorsLayout->addSpacing(20);
    colorsGridRowLayout = new QHBoxLayout;
    colorsGridLayout = new QGridLayout;
    colorsGridRowLayout->addStretch(1);
    colorsGridRowLayout->addLayout(colorsGridLayout);
    colorsGridRowLayout->addStretch(1);
    colorsLayout->addLayout(colorsGridRowLayout);

    // Both lists follow the registry's index order, with one swatch and one name field per label,
    // so position i in either list is label i. The defaults slot and _setPrefValuesFromUI rely on
    // that.
    colorSwatches.clear();
    colorNameEdits.clear();
    ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
    const int numLabels = registry->getNumRegisteredColors();
    // Labels fill the first column pair from top to bottom until row reaches half, then continue
    // in the pair three columns to the right, leaving one spacer column between. With 16 labels,
    // half is 8: labels 0 to 7 go in columns 0 and 1, and labels 8 to 15 go in columns 3 and 4.
    const int half = numLabels / 2;
    int row = 0;
    int column = 0;
    bool begun = false;
    for (int i = 0; i < numLabels; ++i) {
        if (row == half) {
            column += 3;
            row = 0;
            begun = false;
        }
        ColorChoice* choice = registry->getColorChoiceAtIndex(i);
        auto* swatch = new ColorSwatchFrame(choice->getColor(), colorsPage);
        swatch->setFixedSize(SwatchSize, SwatchSize);
        swatch->setWhatsThis(QStringLiteral("<b>Color Swatch.</b> Click to edit color. Drag onto "
                                            "other color swatches to distribute."));
        auto* nameEdit = new QLineEdit(choice->getName(), colorsPage);
        colorsGridLayout->addWidget(swatch, row, column, Qt::AlignCenter);
        colorsGridLayout->addWidget(nameEdit, row, column + 1, Qt::AlignCenter);
        // Column settings are made once per pair, at its first label. The swatch column keeps its
        // width, the name column takes the spare width with at least 100 pixels, and the spacer
        // column before a later pair is at least 50 pixels wide.
        if (!begun) {
            colorsGridLayout->setColumnStretch(column, 0);
            colorsGridLayout->setColumnStretch(column + 1, 1);
            colorsGridLayout->setColumnMinimumWidth(column + 1, 100);
            if (column > 0) {
                colorsGridLayout->setColumnMinimumWidth(column - 1, 50);
            }
            begun = true;
        }
        colorSwatches.append(swatch);
        colorNameEdits.append(nameEdit);
        ++row;
    }

    colorsLayout->addSpacing(10);
    defaultColorsButton = new QPushButton(QStringLiteral("Set To Defaults"), colorsPage);
    defaultColorsButton->setWhatsThis(QStringLiteral(
        "<b>Set To Default Color Labels Button.</b>  Click to set colors/names to the defaults."));
    // The button is kept from being a default or auto-default button and from taking focus, so
    // pressing Enter in the dialog reaches OK and never resets the labels.
    defaultColorsButton->setDefault(false);
    defaultColorsButton->setAutoDefault(false);
    defaultColorsButton->setFocusPolicy(Qt::NoFocus);
    colorsLayout->addWidget(defaultColorsButton, 0, Qt::AlignHCenter);
    colorsLayout->addStretch(1);
    _addTabWithName(colorsPage, ColorLabelsTabName,
                    QIcon(QStringLiteral(":/icons/labels_16x16.png")));

    optionsPage = new QWidget(this);
    optionsLayout = new QFormLayout(optionsPage);

    // The item index is what gets stored, so the order matters: 0 is Note On, 1 is Program Change,
    // and the controller choices follow from index 2.
    activationMethodCombo = new NoWheelComboBox(optionsPage);
    activationMethodCombo->addItem(QStringLiteral("Note On"));
    activationMethodCombo->addItem(QStringLiteral("Program Change"));
    addControllerChoicesTo(activationMethodCombo);
    optionsLayout->addRow(QStringLiteral("Default Output Activation Method"),
                          activationMethodCombo);

    activationSpecificityCombo = new NoWheelComboBox(optionsPage);
    activationSpecificityCombo->addItem(QStringLiteral("Value"));
    activationSpecificityCombo->addItem(QStringLiteral("Range"));
    optionsLayout->addRow(QStringLiteral("Default Output Activation Specificity"),
                          activationSpecificityCombo);

    openMostRecentCheckBox = new QCheckBox(optionsPage);
    optionsLayout->addRow(QStringLiteral("Open Most Recent Setup On Launch"),
                          openMostRecentCheckBox);

    // This choice is stored by its text, not by its index.
    middleCCombo = new NoWheelComboBox(optionsPage);
    middleCCombo->addItem(QStringLiteral("C3"));
    middleCCombo->addItem(QStringLiteral("C4"));
    optionsLayout->addRow(QStringLiteral("\"Middle C\" (MIDI Note 60) Name"), middleCCombo);

    keyboardVelocitiesCheckBox = new QCheckBox(optionsPage);
    optionsLayout->addRow(QStringLiteral("On-Screen Keyboards Show Note Velocities"),
                          keyboardVelocitiesCheckBox);
    _addTabWithName(optionsPage, OptionsTabName,
                    QIcon(QStringLiteral(":/icons/settings_16x16.png")));

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mainLayout->addWidget(buttonBox, 0);
}

void PrefsDialog::_addTabWithName(QWidget* page, const QString& name, const QIcon& icon)
{
    // Records the index that addTab returns under the tab's title. A second tab with the same
    // title would replace the first one's entry.
    const int index =
        icon.isNull() ? tabWidget->addTab(page, name) : tabWidget->addTab(page, icon, name);
    tabIndexByName.insert(name, index);
}

void PrefsDialog::_setUIValuesFromPrefs()
{
    openMostRecentCheckBox->setChecked(getBoolPrefValue(
        prefKey(PrefKeys::LoadMostRecentFileAtStart), PrefDefaults::LoadMostRecentFileAtStart));

    // Any name but "C4" names note 60 C3 (see getMIDINoteName), so a stored
    // value that is neither shows as what it means.
    const QString middleC = getStringPrefValue(prefKey(PrefKeys::MiddleCName),
                                               QString::fromLatin1(PrefDefaults::MiddleCName));
    const int middleCIndex = middleCCombo->findText(middleC, Qt::MatchExactly);
    middleCCombo->setCurrentIndex(middleCIndex >= 0 ? middleCIndex : 0);

    keyboardVelocitiesCheckBox->setChecked(getBoolPrefValue(
        prefKey(PrefKeys::KeyboardShowNoteVelocities), PrefDefaults::KeyboardShowNoteVelocities));

    // A stored value outside the lists would leave a combo without a choice,
    // and OK would then write -1; such a value shows (and is kept) as the
    // default instead.
    const int method = getIntPrefValue(prefKey(PrefKeys::DefaultMIDIOutputActivationMethod),
                                       PrefDefaults::DefaultMIDIOutputActivationMethod);
    // For example, a stored method of 99 in a combo with fewer items selects the default index.
    activationMethodCombo->setCurrentIndex(method >= 0 && method < activationMethodCombo->count()
                                               ? method
                                               : PrefDefaults::DefaultMIDIOutputActivationMethod);
    const int specificity =
        getIntPrefValue(prefKey(PrefKeys::DefaultMIDIOutputActivationSpecificity),
                        PrefDefaults::DefaultMIDIOutputActivationSpecificity);
    activationSpecificityCombo->setCurrentIndex(
        specificity >= 0 && specificity < activationSpecificityCombo->count()
            ? specificity
            : PrefDefaults::DefaultMIDIOutputActivationSpecificity);
}

// Returns false, leaving the current tab as it is, when no tab name is stored or the stored name
// is not one of the titles.
bool PrefsDialog::_setActiveTabFromPrefValue()
{
    const QString key = prefKey(PrefKeys::PreferencesDialogActiveTabName);
    if (!hasPrefValueFor(key)) {
        return false;
    }
    const QString tabName = getStringPrefValue(key, QString());
    const auto found = tabIndexByName.constFind(tabName);
    if (found == tabIndexByName.cend()) {
        return false;
    }
    tabWidget->setCurrentIndex(found.value());
    return true;
}

void PrefsDialog::_setPrefValueForActiveTab()
{
    // Looks up the title for the current index. When no entry matches, as with index -1, nothing
    // is stored.
    const int current = tabWidget->currentIndex();
    for (auto it = tabIndexByName.cbegin(); it != tabIndexByName.cend(); ++it) {
        if (it.value() == current) {
            setStringPrefValue(prefKey(PrefKeys::PreferencesDialogActiveTabName), it.key());
            return;
        }
    }
}

void PrefsDialog::_makeConnections()
{
    connect(defaultColorsButton, &QPushButton::clicked, this,
            &PrefsDialog::_defaultColorsClickedSLOT);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &PrefsDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &PrefsDialog::reject);
}

// Changes only the swatches and name fields; the registry keeps its values until OK. The loop
// stops at the shorter of the defaults and the swatches.
void PrefsDialog::_defaultColorsClickedSLOT()
{
    const QList<ColorChoice> defaults = ColorChoiceRegistry::getDefaultColorChoices();
    for (int i = 0; i < defaults.size() && i < colorSwatches.size(); ++i) {
        colorSwatches.at(i)->setColor(defaults.at(i).getColor());
        colorNameEdits.at(i)->setText(defaults.at(i).getName());
    }
}

// Fails when every input port, or every output port, is marked not to use. A side with no ports
// never fails: with 3 inputs all marked, noInputUsed is true, but with 0 inputs it is false
// because numInputs > 0 does not hold.
bool PrefsDialog::_arePortUsageSelectionsAcceptable(bool showMessage)
{
    const MIDIPortInfo* portInfo = MIDIPortInfo::GetInstance();
    const int numInputs = portInfo->getNumInputPorts();
    const int numOutputs = portInfo->getNumOutputPorts();
    const bool noInputUsed =
        numInputs > 0 && inputPortsTree->getPortsToNotUse().size() == numInputs;
    const bool noOutputUsed =
        numOutputs > 0 && outputPortsTree->getPortsToNotUse().size() == numOutputs;
    if (!noInputUsed && !noOutputUsed) {
        return true;
    }
    if (showMessage) {
        QMessageBox::critical(
            this, QStringLiteral("Insufficient Port Usage"),
            QStringLiteral("At least one MIDI input and output port must be selected for use."),
            QMessageBox::Ok);
    }
    return false;
}

// Each side is checked on its own, so an input and an output may share a display name. Only the
// alias values are compared, not the port names.
bool PrefsDialog::_arePortAliasesAcceptable(bool showMessage)
{
    const QStringList inputNames = inputPortsTree->getPortAliases().values();
    const QStringList outputNames = outputPortsTree->getPortAliases().values();
    if (_areValuesUnique(inputNames) && _areValuesUnique(outputNames) &&
        !_areAnyValuesEmpty(inputNames) && !_areAnyValuesEmpty(outputNames)) {
        return true;
    }
    if (showMessage) {
        QMessageBox::critical(this, QStringLiteral("Port Display Name Error"),
                              QStringLiteral("MIDI input and output port display names must be "
                                             "unique cannot be empty."),
                              QMessageBox::Ok);
    }
    return false;
}

// Every port listed in a tree's alias map gets its alias and its use flag written. A port is used
// unless it appears in that tree's not-to-use list.
void PrefsDialog::_setPrefValuesFromUI()
{
    MIDIPortInfo* portInfo = MIDIPortInfo::GetInstance();

    const QMap<QString, QString> inputAliases = inputPortsTree->getPortAliases();
    const QStringList inputsNotToUse = inputPortsTree->getPortsToNotUse();
    for (auto it = inputAliases.cbegin(); it != inputAliases.cend(); ++it) {
        portInfo->setInputPortAlias(it.key(), it.value());
        portInfo->setUseInputPort(it.key(), !inputsNotToUse.contains(it.key()));
    }

    const QMap<QString, QString> outputAliases = outputPortsTree->getPortAliases();
    const QStringList outputsNotToUse = outputPortsTree->getPortsToNotUse();
    for (auto it = outputAliases.cbegin(); it != outputAliases.cend(); ++it) {
        portInfo->setOutputPortAlias(it.key(), it.value());
        portInfo->setUseOutputPort(it.key(), !outputsNotToUse.contains(it.key()));
    }

    ColorChoiceRegistry* registry = getColorChoiceRegistryInstance();
    const int numLabels = registry->getNumRegisteredColors();
    // Registry label i takes swatch i and name field i, the order in which _buildUI made them.
    for (int i = 0; i < numLabels && i < colorSwatches.size(); ++i) {
        ColorChoice* choice = registry->getColorChoiceAtIndex(i);
        choice->setColor(colorSwatches.at(i)->getColor());
        choice->setName(colorNameEdits.at(i)->text());
    }

    setBoolPrefValue(prefKey(PrefKeys::LoadMostRecentFileAtStart),
                     openMostRecentCheckBox->isChecked());
    setStringPrefValue(prefKey(PrefKeys::MiddleCName), middleCCombo->currentText());
    setBoolPrefValue(prefKey(PrefKeys::KeyboardShowNoteVelocities),
                     keyboardVelocitiesCheckBox->isChecked());
    // Both activation options are stored as combo indexes, which _setUIValuesFromPrefs reads back
    // and range-checks.
    setIntPrefValue(prefKey(PrefKeys::DefaultMIDIOutputActivationMethod),
                    activationMethodCombo->currentIndex());
    setIntPrefValue(prefKey(PrefKeys::DefaultMIDIOutputActivationSpecificity),
                    activationSpecificityCombo->currentIndex());
}

void PrefsDialog::accept()
{
    // Port usage is checked before display names, so at most one error box appears per click.
    // After either failure the method returns: the dialog stays open, nothing is written and the
    // tab is not remembered.
    if (!_arePortUsageSelectionsAcceptable(true)) {
        return;
    }
    if (!_arePortAliasesAcceptable(true)) {
        return;
    }
    _setPrefValuesFromUI();
    _setPrefValueForActiveTab();
    QDialog::accept();
}

void PrefsDialog::reject()
{
    // Cancelling still remembers the tab that was showing, but discards every other edit.
    _setPrefValueForActiveTab();
    QDialog::reject();
}
