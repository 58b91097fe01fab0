/*
 * Registers the model's object pointer types and the MIDI types with Qt's meta-type system, under
 * the names the signal signatures use.
 */
#include "model/ModelMetaTypes.h"

#include "midi/MIDITypes.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"

#include <QMetaType>

void registerModelMetaTypes()
{
    // A function-local static is initialized only once, so the registrations run on the first call
    // alone and every later call just reads the flag.
    static const bool registered = [] {
        registerMIDIMetaTypes();
        qRegisterMetaType<MIDIRoutingSetup*>("MIDIRoutingSetup*");
        qRegisterMetaType<MIDIRoute*>("MIDIRoute*");
        qRegisterMetaType<MIDIOutput*>("MIDIOutput*");
        qRegisterMetaType<MIDIPatchTarget*>("MIDIPatchTarget*");
        qRegisterMetaType<MIDIPatchInitializer*>("MIDIPatchInitializer*");
        qRegisterMetaType<MIDIDataTransform*>("MIDIDataTransform*");
        qRegisterMetaType<midiMessage_t*>("midiMessage_t*");
        return true;
    }();
    Q_UNUSED(registered)
}
