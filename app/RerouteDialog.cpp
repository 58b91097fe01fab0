/*
 * Builds a dialog that picks a port and channel to look for and a port and channel to replace them
 * with, on the input or the output side. The port combos show each port's display name but carry
 * its real name as item data, which the getters return. Channels come back zero-based, with -1 for
 * Any/All or (same). Choosing a side rebuilds both port lists, and choosing a look-for port or a
 * source channel rebuilds the replace-with list, whose contents depend on both. The caller reads
 * the choices through the getters once the dialog is accepted.
 */
#include "app/RerouteDialog.h"

#include "midi/MIDIPortInfo.h"
#include "model/MIDIPortChannelUsageMole.h"
#include "widgets/ApplicationLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// The getters compare combo text with these strings, so they must stay identical to the items
// added.
const QString InputText = QStringLiteral("Input");
const QString OutputText = QStringLiteral("Output");
const QString AnyAllText = QStringLiteral("Any/All");
const QString SameText = QStringLiteral("(same)");
// Each channel combo holds 17 items: the special first entry, then channels 1 to 16.
constexpr int NumChannels = 16;
constexpr int PortComboMinimumWidth = 200;

// Returns the real port name stored as item data, never the shown alias. Returns an empty string
// when the combo has no current item.
QString portNameOfCurrentItem(const QComboBox* combo)
{
    if (combo->count() == 0 || combo->currentIndex() < 0) {
        return QString();
    }
    return combo->currentData(Qt::UserRole).toString();
}

} // namespace

RerouteDialog::RerouteDialog(bool inputSelected, QWidget* parent) : QDialog(parent)
{
    setWindowTitle(QStringLiteral("Reroute MIDI Port/Channel"));
    _buildUI(inputSelected);
    // Fixing the height to the laid-out size lets the dialog grow only in width.
    setFixedHeight(sizeHint().height());
    _makeConnections();
}

bool RerouteDialog::isInputSelected() const
{
    return sideCombo->currentText() == InputText;
}

QString RerouteDialog::getLookForPortName() const
{
    return portNameOfCurrentItem(lookForPortCombo);
}

QString RerouteDialog::getReplaceWithPortName() const
{
    return portNameOfCurrentItem(replaceWithPortCombo);
}

bool RerouteDialog::isSpecificSourceChannelSelected() const
{
    return sourceChannelCombo->currentText() != AnyAllText;
}

// Returns the item index minus one: "1" at index 1 gives 0, "16" at index 16 gives 15, and Any/All
// gives -1.
int RerouteDialog::getLookForChannelIndex() const
{
    return isSpecificSourceChannelSelected() ? sourceChannelCombo->currentIndex() - 1 : -1;
}

bool RerouteDialog::isSpecificTargetChannelSelected() const
{
    return targetChannelCombo->currentText() != SameText;
}

int RerouteDialog::getReplaceWithChannelIndex() const
{
    return isSpecificTargetChannelSelected() ? targetChannelCombo->currentIndex() - 1 : -1;
}

// Fills two parallel lists for the side that sideCombo shows. It skips ports switched off in the
// port directory and, when onlyPortsInUse is set, ports that the usage check reports as unused. An
// alias entry may be empty.
void RerouteDialog::_getPortNamesAndAliases(QStringList* names, QStringList* aliases,
                                            bool onlyPortsInUse)
{
    names->clear();
    aliases->clear();
    const bool inputs = isInputSelected();
    const MIDIPortChannelUsageMole usage(inputs ? MIDIInputPortType : MIDIOutputPortType);
    const MIDIPortInfo* portInfo = MIDIPortInfo::GetInstance();
    const int numPorts = inputs ? portInfo->getNumInputPorts() : portInfo->getNumOutputPorts();
    for (int index = 0; index < numPorts; ++index) {
        const QString name = inputs ? portInfo->getNameOfInputPortAtIndex(index)
                                    : portInfo->getNameOfOutputPortAtIndex(index);
        const bool use =
            inputs ? portInfo->shouldInputPortBeUsed(name) : portInfo->shouldOutputPortBeUsed(name);
        if (!use || (onlyPortsInUse && !usage.isPortBeingUsed(name))) {
            continue;
        }
        names->append(name);
        aliases->append(inputs ? portInfo->getInputPortAlias(name)
                               : portInfo->getOutputPortAlias(name));
    }
}

void RerouteDialog::_buildUI(bool inputSelected)
{
    mainLayout = new QVBoxLayout(this);

    sideRowLayout = new QHBoxLayout;
    rerouteLabel = new QLabel(QStringLiteral("Reroute"), this);
    rerouteLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    sideRowLayout->addWidget(rerouteLabel, 0, Qt::AlignVCenter);
    sideCombo = new QComboBox(this);
    sideCombo->addItem(InputText);
    sideCombo->addItem(OutputText);
    sideCombo->setCurrentIndex(inputSelected ? 0 : 1);
    sideRowLayout->addWidget(sideCombo, 0, Qt::AlignVCenter);
    sideRowLayout->addStretch();
    mainLayout->addLayout(sideRowLayout);

    lookForRowLayout = new QHBoxLayout;
    lookForPortLabel = new QLabel(QStringLiteral("Port"), this);
    lookForPortLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    lookForRowLayout->addWidget(lookForPortLabel, 0, Qt::AlignVCenter);
    lookForPortCombo = new QComboBox(this);
    lookForPortCombo->setMinimumWidth(PortComboMinimumWidth);
    lookForRowLayout->addWidget(lookForPortCombo, 1, Qt::AlignVCenter);
    lookForChannelLabel = new QLabel(QStringLiteral("Channel"), this);
    lookForRowLayout->addWidget(lookForChannelLabel, 0, Qt::AlignVCenter);
    sourceChannelCombo = new QComboBox(this);
    lookForRowLayout->addWidget(sourceChannelCombo, 0, Qt::AlignVCenter);
    toLabel = new QLabel(QStringLiteral("To"), this);
    // The To label is fixed at its natural width, and the empty label in the next row gets the
    // same width, so both rows line up.
    toLabel->setFixedWidth(toLabel->sizeHint().width());
    lookForRowLayout->addWidget(toLabel, 0, Qt::AlignVCenter);
    mainLayout->addLayout(lookForRowLayout);

    replaceWithRowLayout = new QHBoxLayout;
    replaceWithPortLabel = new QLabel(QStringLiteral("Port"), this);
    replaceWithPortLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    replaceWithRowLayout->addWidget(replaceWithPortLabel, 0, Qt::AlignVCenter);
    replaceWithPortCombo = new QComboBox(this);
    replaceWithPortCombo->setMinimumWidth(PortComboMinimumWidth);
    replaceWithRowLayout->addWidget(replaceWithPortCombo, 1, Qt::AlignVCenter);
    replaceWithChannelLabel = new QLabel(QStringLiteral("Channel"), this);
    replaceWithRowLayout->addWidget(replaceWithChannelLabel, 0, Qt::AlignVCenter);
    targetChannelCombo = new QComboBox(this);
    replaceWithRowLayout->addWidget(targetChannelCombo, 0, Qt::AlignVCenter);
    auto* toSpacer = new QLabel(this);
    toSpacer->setFixedWidth(toLabel->sizeHint().width());
    replaceWithRowLayout->addWidget(toSpacer, 0, Qt::AlignVCenter);
    mainLayout->addLayout(replaceWithRowLayout);

    // The channel combos come first because the replace-with list reads the source channel. The
    // look-for list comes before the replace-with list because the replace-with list reads the
    // look-for port.
    _buildChannelComboBoxes();
    _buildLookForAndReplaceWithComboBoxes();

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mainLayout->addWidget(buttonBox);

    // Equal label widths and equal channel-combo widths keep the columns of the three rows
    // aligned.
    fixAllWidthsToWidestOf({rerouteLabel, lookForPortLabel, replaceWithPortLabel});
    fixBothWidthsToWiderOf(sourceChannelCombo, targetChannelCombo);
}

void RerouteDialog::_buildChannelComboBoxes()
{
    sourceChannelCombo->clear();
    targetChannelCombo->clear();
    sourceChannelCombo->addItem(AnyAllText);
    targetChannelCombo->addItem(SameText);
    for (int channel = 1; channel <= NumChannels; ++channel) {
        sourceChannelCombo->addItem(QString::number(channel));
        targetChannelCombo->addItem(QString::number(channel));
    }
    sourceChannelCombo->setCurrentIndex(0);
    targetChannelCombo->setCurrentIndex(0);
}

void RerouteDialog::_buildLookForAndReplaceWithComboBoxes()
{
    lookForPortCombo->clear();
    QStringList names;
    QStringList aliases;
    _getPortNamesAndAliases(&names, &aliases, true);
    for (int i = 0; i < names.size(); ++i) {
        // Shows the alias, or the real name when the alias is empty, and keeps the real name as
        // item data.
        lookForPortCombo->addItem(aliases.at(i).isEmpty() ? names.at(i) : aliases.at(i),
                                  names.at(i));
    }
    if (lookForPortCombo->count() > 0) {
        lookForPortCombo->setCurrentIndex(0);
    }
    _buildReplaceWithComboBox();
}

void RerouteDialog::_buildReplaceWithComboBox()
{
    const QString lookFor = getLookForPortName();
    replaceWithPortCombo->clear();
    // With Any/All as the source channel, the look-for port is left out of the replacement list;
    // with a specific source channel it stays in.
    const bool anyChannel = !isSpecificSourceChannelSelected();

    QStringList names;
    QStringList aliases;
    _getPortNamesAndAliases(&names, &aliases, false);
    int lastAdded = -1;
    for (int i = 0; i < names.size(); ++i) {
        if (anyChannel && names.at(i) == lookFor) {
            continue;
        }
        replaceWithPortCombo->addItem(aliases.at(i).isEmpty() ? names.at(i) : aliases.at(i),
                                      names.at(i));
        // The last port added becomes current. With ports A, B and C, look-for A and Any/All, the
        // list is B and C, and C is selected.
        lastAdded = replaceWithPortCombo->count() - 1;
    }

    // When nothing else is offered, the look-for port itself is the only entry, shown by its alias
    // if it has one.
    if (replaceWithPortCombo->count() == 0) {
        const MIDIPortInfo* portInfo = MIDIPortInfo::GetInstance();
        const bool inputs = isInputSelected();
        const bool hasAlias = inputs ? portInfo->doesInputPortHaveAnAlias(lookFor)
                                     : portInfo->doesOutputPortHaveAnAlias(lookFor);
        const QString text = !hasAlias ? lookFor
                             : inputs  ? portInfo->getInputPortAlias(lookFor)
                                       : portInfo->getOutputPortAlias(lookFor);
        replaceWithPortCombo->addItem(text, lookFor);
    } else if (lastAdded >= 0) {
        replaceWithPortCombo->setCurrentIndex(lastAdded);
    }
}

void RerouteDialog::_makeConnections()
{
    // Activation signals fire only on user choices, so the rebuilds done in these slots do not
    // call the slots again.
    connect(sideCombo, &QComboBox::textActivated, this,
            &RerouteDialog::_inputOrOutputActivatedSLOT);
    connect(lookForPortCombo, &QComboBox::textActivated, this,
            &RerouteDialog::_lookForPortActivatedSLOT);
    connect(sourceChannelCombo, &QComboBox::activated, this,
            &RerouteDialog::_sourceChannelActivatedSLOT);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void RerouteDialog::_inputOrOutputActivatedSLOT(const QString&)
{
    _buildLookForAndReplaceWithComboBoxes();
}

void RerouteDialog::_lookForPortActivatedSLOT(const QString&)
{
    _buildReplaceWithComboBox();
}

// A new source channel resets the target to (same) and rebuilds the replacement list, because
// whether the look-for port is left out depends on Any/All.
void RerouteDialog::_sourceChannelActivatedSLOT(int)
{
    targetChannelCombo->setCurrentIndex(0);
    _buildReplaceWithComboBox();
}
