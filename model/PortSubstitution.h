#pragma once

#include "model/MIDIPortChannelUsageMole.h"

#include <QString>

// The port that stands in for a port that a setup names but that is missing
// in this run: input ports for an input, output ports for a patch.
//
// First the present port that carries the display name remembered for the
// missing one (with a warning). Else the first port not kept out of use, or
// port 0 when every port is kept out (with an error): a kept-out port is often
// a through port, and an input and a patch on through ports would feed every
// message back in. Empty, and nothing said, when there is no port of the kind
// at all.
//
// The message goes through ReadMessageCollector, so during a read or a paste
// it is posted together with the others. GUI thread.
QString findSubstituteForMissingPort(MIDIPortType portType, const QString& missingPortName);
