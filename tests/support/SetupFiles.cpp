/*
 * Builds the setup document by filling the two port names into a fixed XML text and encoding the
 * result as UTF-8.
 */
#include "support/SetupFiles.h"

QByteArray oneInputSetupFile(const QString& inputPort, const QString& outputPort)
{
    // The port names go in as they are, with no XML escaping, so they must be free of quotes,
    // ampersands and angle brackets. The two-argument arg() fills %1 and %2 in a single pass, so
    // an input port name that itself holds "%2" is not replaced a second time.
    return QStringLiteral(
               "<!DOCTYPE MIDIRoutingSetupDocument>\n"
               "<MIDIRoutingSetup name=\"Stage\" showingInnards=\"1\" activeRouteName=\"Keys\" "
               "documentVersion=\"1.0\">\n"
               " <MIDIRoutes>\n"
               "  <MIDIRoute name=\"Keys\" showingInnards=\"1\" midiPortName=\"%1\" "
               "midiChannelIndex=\"127\" outputActivationMethod=\"1\" "
               "outputActivationSpecificity=\"0\" colorLabelIndex=\"-1\">\n"
               "   <MIDIOutputs>\n"
               "    <MIDIOutput name=\"Piano\" showingInnards=\"1\" isActive=\"1\" "
               "mainActivationValue=\"0\" activationRangeValue=\"0\" colorLabelIndex=\"-1\">\n"
               "     <MIDIPatchTargets>\n"
               "      <MIDIPatchTarget name=\"Synth\" showingInnards=\"1\" muted=\"0\" "
               "midiOutputPortName=\"%2\" midiChannelIndex=\"127\" messageDelayType=\"0\" "
               "messageDelay=\"0\" colorLabelIndex=\"-1\">\n"
               "       <MIDIPatchInitializers/>\n"
               "       <MIDIDataTransforms/>\n"
               "      </MIDIPatchTarget>\n"
               "     </MIDIPatchTargets>\n"
               "    </MIDIOutput>\n"
               "   </MIDIOutputs>\n"
               "  </MIDIRoute>\n"
               " </MIDIRoutes>\n"
               "</MIDIRoutingSetup>\n")
        .arg(inputPort, outputPort)
        .toUtf8();
}
