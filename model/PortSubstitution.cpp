/*
 * Picks a present port to stand in for a missing one and posts why through ReadMessageCollector.
 * An alias match posts a warning; falling back to the default or first port posts an error.
 */
#include "model/PortSubstitution.h"

#include "midi/MIDIPortInfo.h"
#include "midi/ShownName.h"
#include "model/ReadMessageCollector.h"

QString findSubstituteForMissingPort(MIDIPortType portType, const QString& missingPortName)
{
    const MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
    const bool input = portType == MIDIInputPortType;
    const QString kind = input ? QStringLiteral("input") : QStringLiteral("output");

    const QString alias = input ? ports->getAliasOfUnavailableInputPortNamed(missingPortName)
                                : ports->getAliasOfUnavailableOutputPortNamed(missingPortName);
    if (!alias.isEmpty()) {
        const QString aliased =
            input ? ports->getInputPortAliasedTo(alias) : ports->getOutputPortAliasedTo(alias);
        // The alias route applies only when the alias leads to a present port under another name.
        // Otherwise the default is used.
        if (!aliased.isEmpty() && aliased != missingPortName) {
            ReadMessageCollector::postWarning(
                QStringLiteral("MIDI %1 port \"%2\" not found.\n\nUsing \"%3\" "
                               "(which is also aliased to \"%4\") instead.")
                    .arg(kind, shownName(missingPortName), shownName(aliased), shownName(alias)));
            return aliased;
        }
    }

    QString substitute =
        input ? ports->getDefaultInputPortName() : ports->getDefaultOutputPortName();
    // With no default port named, the first port of the kind is used.
    if (substitute.isEmpty())
        substitute = input ? ports->getNameOfFirstInputPort() : ports->getNameOfFirstOutputPort();
    // An empty result posts nothing.
    if (!substitute.isEmpty()) {
        ReadMessageCollector::postError(
            QStringLiteral("MIDI %1 port \"%2\" not found.\n\nUsing \"%3\" instead.")
                .arg(kind, shownName(missingPortName), shownName(substitute)));
    }
    return substitute;
}
