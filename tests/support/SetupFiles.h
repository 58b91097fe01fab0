#ifndef PLEXWYN_TESTS_SUPPORT_SETUPFILES_H
#define PLEXWYN_TESTS_SUPPORT_SETUPFILES_H

#include <QByteArray>
#include <QString>

// The text of a setup file with one input ("Keys", any channel) on the
// input port, whose one output ("Piano", active) holds one patch ("Synth",
// the incoming channel) on the output port: a keyboard played straight into
// a synth.
QByteArray oneInputSetupFile(const QString& inputPort, const QString& outputPort);

#endif // PLEXWYN_TESTS_SUPPORT_SETUPFILES_H
