/*
 * Builds a fixed routing stage for the sampler once and hands out the same pointer after that.
 * buildStage installs a port directory over fixed names and sets its flags and aliases. It then
 * installs a send tap that drops every message and builds three routes into a setup, which it
 * makes current through the manager. Only after that does it inject notes and controllers on the
 * Keys route. stage() keeps the result in a function-local static.
 */
#include "SamplerSetup.h"

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"

namespace {

// Send tap that discards everything it gets.
void sendNowhere(int, const midiMessage_t&, void*) {}

// Each output takes its name from the patch it plays: keyswitch becomes its main activation value,
// and its one patch target goes to port on channel.
MIDIOutput* output(const QString& name, BYTE keyswitch, const QString& port, BYTE channel)
{
    auto* output = new MIDIOutput(name, nullptr);
    output->setMainActivationValue(keyswitch);
    output->addMIDIPatchTarget(new MIDIPatchTarget(port, channel, name, nullptr));
    return output;
}

MIDIRoutingSetup* buildStage()
{
    auto* ports = new MIDIPortInfo({"Thru In", "Keys In", "Pads In", "Wind Controller"},
                                   {"Thru Out", "Synth A", "Synth B", "Sampler"});
    // Must run before anything else asks MIDIPortInfo for its instance, so that every later lookup
    // sees these fixed names.
    MIDIPortInfo::setInstanceBeforeFirstUse(ports);
    // Kept for this run only: the sampler never writes the preferences.
    ports->setUseInputPort("Thru In", false);
    ports->setUseOutputPort("Thru Out", false);
    ports->setInputPortAlias("Pads In", "Drum Pads");
    ports->setOutputPortAlias("Synth B", "Piano Rack");
    MIDIPortIOManager::GetInstance()->setSendTap(&sendNowhere, nullptr);

    auto* setup = new MIDIRoutingSetup("Sampler stage", nullptr);
    auto* keys = new MIDIRoute("Keys In", 0, "Keys", nullptr);
    // Channels here count from 0: 0 and 2 are the header's ch. 1 and 3, and 9 below is ch. 10.
    keys->addMIDIOutput(output("Strings", 24, "Synth A", 0));
    keys->addMIDIOutput(output("Choir", 25, "Synth A", 2));
    keys->addMIDIOutput(output("Brass", 26, "Synth B", AnyMIDIChannel));
    keys->addMIDIOutput(output("Harp", 28, "Synth A", 0));
    auto* pads = new MIDIRoute("Pads In", 9, "Pads", nullptr);
    pads->addMIDIOutput(output("Kit", 0, "Sampler", 9));
    auto* layer = new MIDIRoute("Keys In", AnyMIDIChannel, "Layer", nullptr);
    layer->addMIDIOutput(output("Pad", 0, "Synth B", AnyMIDIChannel));
    setup->addMIDIRoute(keys);
    setup->addMIDIRoute(pads);
    setup->addMIDIRoute(layer);
    // The setup is made current before the injections below, so they act on a route of the current
    // setup.
    MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);

    // The held notes are 48, 60, 64 and 66, with velocities from 45 to 127. Then pitch bend goes
    // to 12500, above the 8192 centre, and controller 1 goes to 72.
    keys->injectNoteOnMessage(48, 45);
    keys->injectNoteOnMessage(60, 100);
    keys->injectNoteOnMessage(64, 127);
    keys->injectNoteOnMessage(66, 100);
    keys->injectPitchBendMessage(12500);
    keys->injectControllerMessage(1, 72);
    return setup;
}

} // namespace

namespace SamplerSetup {

MIDIRoutingSetup* stage()
{
    // Function-local static: buildStage runs on the first call only, and every later call returns
    // that setup.
    static MIDIRoutingSetup* setup = buildStage();
    return setup;
}

} // namespace SamplerSetup
