/*
 * The "Merge Outputs" dialog fills its three lists from the merger's setup and the stored rule,
 * then on OK hands the choices to the merger, checks for room and merges. The dialog keeps no
 * state of its own between clicks: each OK reads the lists, sets the merger and stores the rule as
 * a preference. A failed check or an empty merge leaves the dialog open with a warning, and a
 * merge that copied patches posts a status message and closes it.
 */
#include "app/MIDIRoutingSetupOutputMergerDialog.h"

#include "app/MIDIRoutingSetupOutputMerger.h"
#include "midi/AppPrefs.h"
#include "midi/ShownName.h"
#include "midi/StatusManager.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "widgets/ApplicationLook.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QVBoxLayout>

namespace {
// The "merged" status message stays three seconds.
constexpr int MergedStatusTimeOutMs = 3000;
}

MIDIRoutingSetupOutputMergerDialog::MIDIRoutingSetupOutputMergerDialog(
    MIDIRoutingSetupOutputMerger* merger, QWidget* parent)
    : QDialog(parent), merger(merger)
{
    setWindowTitle(QStringLiteral("Merge Outputs"));
    _buildUI();
    _initFromMerger();
    _makeConnections();
}

// Makes a right-aligned label and a list side by side, returns both through the pointer arguments
// and adds the row to mainLayout, which must already exist.
QHBoxLayout* MIDIRoutingSetupOutputMergerDialog::_makeRow(const QString& labelText, QLabel** label,
                                                          QComboBox** combo)
{
    auto* row = new QHBoxLayout;
    *label = new QLabel(labelText, this);
    (*label)->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    *combo = new QComboBox(this);
    row->addWidget(*label, 0, Qt::AlignVCenter);
    row->addWidget(*combo, 0, Qt::AlignVCenter);
    mainLayout->addLayout(row, 0);
    return row;
}

void MIDIRoutingSetupOutputMergerDialog::_buildUI()
{
    // mainLayout comes first because each _makeRow adds its row to it; the rows appear in call
    // order.
    mainLayout = new QVBoxLayout(this);
    sourceRowLayout = _makeRow(QStringLiteral("Merge Patches From"), &sourceLabel, &sourceCombo);
    targetRowLayout = _makeRow(QStringLiteral("Into Outputs Of"), &targetLabel, &targetCombo);
    matchRowLayout = _makeRow(QStringLiteral("According To"), &matchLabel, &matchCombo);
    buttonBox = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    mainLayout->addWidget(buttonBox, 0);
}

void MIDIRoutingSetupOutputMergerDialog::_initFromMerger()
{
    MIDIRoutingSetup* setup = merger->getMIDIRoutingSetup();
    // A null setup leaves both input lists empty.
    const int numRoutes = setup ? setup->getNumMIDIRoutes() : 0;
    for (int i = 0; i < numRoutes; ++i) {
        const QString name = setup->getMIDIRouteAtIndex(i)->getName();
        sourceCombo->addItem(name);
        targetCombo->addItem(name);
    }
    // The source starts on the first input, or has no selection when there are none.
    sourceCombo->setCurrentIndex(numRoutes > 0 ? 0 : -1);
    // The target starts on the active input, so a merge into it needs only the source chosen.
    targetCombo->setCurrentIndex(setup ? setup->getIndexOfMIDIRoute(setup->getActiveRoute()) : -1);

    matchCombo->addItem(QStringLiteral("Output Name"));
    matchCombo->addItem(QStringLiteral("Activation Value/Range"));
    const int matchMode = getIntPrefValue(QString::fromLatin1(PrefKeys::OutputMergeMatchMode),
                                          PrefDefaults::OutputMergeMatchMode);
    // A stored rule out of range falls back to the default: a stored 5, with two rules listed,
    // gives the default rule.
    matchCombo->setCurrentIndex(matchMode >= 0 && matchMode < matchCombo->count()
                                    ? matchMode
                                    : PrefDefaults::OutputMergeMatchMode);

    fixAllWidthsToWidestOf({sourceCombo, targetCombo, matchCombo});
}

void MIDIRoutingSetupOutputMergerDialog::_makeConnections()
{
    connect(buttonBox, &QDialogButtonBox::accepted, this,
            &MIDIRoutingSetupOutputMergerDialog::_okClickedSLOT);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

void MIDIRoutingSetupOutputMergerDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Runs at every show, so the dialog is fixed at its size hint from then on.
    setFixedSize(sizeHint());
}

void MIDIRoutingSetupOutputMergerDialog::_okClickedSLOT()
{
    MIDIRoutingSetup* setup = merger->getMIDIRoutingSetup();
    const int numRoutes = setup ? setup->getNumMIDIRoutes() : 0;
    const int sourceIndex = sourceCombo->currentIndex();
    const int targetIndex = targetCombo->currentIndex();
    // An index is checked against the current input count; -1 (no selection) gives a null input,
    // and the merger then reports no reason and copies nothing.
    MIDIRoute* source = sourceIndex >= 0 && sourceIndex < numRoutes
                            ? setup->getMIDIRouteAtIndex(sourceIndex)
                            : nullptr;
    MIDIRoute* target = targetIndex >= 0 && targetIndex < numRoutes
                            ? setup->getMIDIRouteAtIndex(targetIndex)
                            : nullptr;
    merger->setSourceRoute(source);
    merger->setTargetRoute(target);

    const int rule = matchCombo->currentIndex();
    // The list order equals the enum values, so the selected index is cast straight to the rule.
    merger->setTargetAcceptanceFactor(
        static_cast<MIDIRoutingSetupOutputMerger::TargetAcceptanceFactor>(rule));
    // The rule is remembered even when the merge then fails.
    setIntPrefValue(QString::fromLatin1(PrefKeys::OutputMergeMatchMode), rule);

    // The copies must leave a setup that opens again; the user can pick
    // other inputs or another rule.
    const QString noRoom = merger->roomForMerge();
    if (!noRoom.isEmpty()) {
        QMessageBox::warning(this, QStringLiteral("Merge Warning"),
                             QStringLiteral("No outputs merged.\n\n") + noRoom, QMessageBox::Ok);
        return;
    }
    // Without a source or a target (the target list has no selection when
    // the setup has no active input) nothing can be copied.
    const int numCopied = merger->doMerge();
    if (numCopied == 0) {
        QMessageBox::warning(this, QStringLiteral("Merge Warning"),
                             QStringLiteral("No outputs merged."), QMessageBox::Ok);
        return;
    }
    // Example: 1 gives "1 patch merged into", and 3 gives "3 patches merged into". The target is
    // not null here, since patches were copied into it.
    postStatusMessage(
        QString::number(numCopied) +
            (numCopied > 1 ? QStringLiteral(" patches ") : QStringLiteral(" patch ")) +
            QStringLiteral("merged into ") + shownName(target->getName()) + QStringLiteral("."),
        MergedStatusTimeOutMs);
    // The dialog closes only after copies were made; every warning above returns and leaves it
    // open.
    accept();
}
