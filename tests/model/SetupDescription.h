#pragma once

// One line of text per object of a setup, keyed by the object's place in it
// ("input 0 output 1 patch 0 transform 3"), holding every value that a
// setup file stores for it. Tests compare these lines with tables of
// expected values, and two setups line by line.

#include <QMap>
#include <QString>

class MIDIDataTransform;
class MIDIOutput;
class MIDIPatchInitializer;
class MIDIPatchTarget;
class MIDIRoute;
class MIDIRoutingSetup;

using SetupDescription = QMap<QString, QString>;

SetupDescription describeSetup(MIDIRoutingSetup* setup);
QString describeInput(MIDIRoute* input);
QString describeOutput(MIDIOutput* output);
// The patch's own values, and each of its initializers and transforms under
// "<prefix> initializer N" and "<prefix> transform N".
void describePatch(MIDIPatchTarget* patch, const QString& prefix, SetupDescription& into);
QString describeInitializer(MIDIPatchInitializer* initializer);
// The map as "identity", "sine ramp", "filtered 60 61" for a note filter,
// or its 128 entries.
QString describeTransform(MIDIDataTransform* transform);
