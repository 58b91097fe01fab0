/*
 * Builds, once at construction, a map from each port name to the distinct channels used on it,
 * walking the current setup's inputs or every patch of every output depending on the side asked
 * for. Both queries only read that map, so edits made after construction are not reflected.
 */
#include "model/MIDIPortChannelUsageMole.h"

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"

MIDIPortChannelUsageMole::MIDIPortChannelUsageMole(MIDIPortType portType)
    : routingSetup(getCurrentRoutingSetup()), portType(portType)
{
    // With no current setup the map stays empty, so both queries answer false.
    if (!routingSetup)
        return;
    for (int r = 0; r < routingSetup->getNumMIDIRoutes(); ++r) {
        MIDIRoute* route = routingSetup->getMIDIRouteAtIndex(r);
        // The input side records only each input's own port and channel and skips its outputs.
        if (this->portType == MIDIInputPortType) {
            _recordUse(route->getMIDIInputPortName(), route->getMIDIChannel());
            continue;
        }
        for (int o = 0; o < route->getNumMIDIOutputs(); ++o) {
            MIDIOutput* output = route->getMIDIOutputAtIndex(o);
            for (int p = 0; p < output->getNumMIDIPatchTargets(); ++p) {
                MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(p);
                _recordUse(patch->getMIDIOutputPortName(), patch->getMIDIChannel());
            }
        }
    }
}

void MIDIPortChannelUsageMole::_recordUse(const QString& portName, BYTE channel)
{
    // operator[] inserts an empty list for a new port, and the duplicate check keeps each channel
    // once per port.
    QList<BYTE>& channels = portChannelUsage[portName];
    if (!channels.contains(channel))
        channels.append(channel);
}

bool MIDIPortChannelUsageMole::isPortBeingUsed(const QString& portName) const
{
    return portChannelUsage.contains(portName);
}

bool MIDIPortChannelUsageMole::isPortChannelBeingUsed(const QString& portName, BYTE channel) const
{
    const auto it = portChannelUsage.constFind(portName);
    // constFind leaves the map unchanged for an unknown port, which answers false.
    return it != portChannelUsage.cend() && it->contains(channel);
}
