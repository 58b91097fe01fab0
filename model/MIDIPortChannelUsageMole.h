#pragma once

#include "midi/MIDITypes.h"

#include <QList>
#include <QMap>
#include <QString>

class MIDIRoutingSetup;

enum MIDIPortType
{
    MIDIInputPortType = 0,
    MIDIOutputPortType = 1
};

// A snapshot, taken at construction, of the ports (and the channels on each)
// that the current setup uses on one side: its inputs' ports, or its patches'
// ports. Made on the stack for one use; later edits are not seen. GUI thread.
class MIDIPortChannelUsageMole
{
public:
    explicit MIDIPortChannelUsageMole(MIDIPortType portType);

    bool isPortBeingUsed(const QString& portName) const;
    // Channel index 127 matches only uses recorded as 127.
    bool isPortChannelBeingUsed(const QString& portName, BYTE channel) const;

private:
    void _recordUse(const QString& portName, BYTE channel);

    MIDIRoutingSetup* routingSetup;
    MIDIPortType portType;
    QMap<QString, QList<BYTE>> portChannelUsage;
};
