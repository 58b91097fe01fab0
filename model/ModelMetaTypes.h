#pragma once

// Registers, for queued signal delivery, every type that the model's signals
// carry across threads, under the spellings used in the signal signatures:
// the MIDI types (BYTE, pitchBendValue_t) and the model object pointers
// (MIDIRoutingSetup*, MIDIRoute*, MIDIOutput*, MIDIPatchTarget*,
// MIDIPatchInitializer*, MIDIDataTransform*, midiMessage_t*). Called at
// start-up; the model's constructors call it too, so any connection made to
// a model object finds the types registered. Later calls do nothing new.
void registerModelMetaTypes();
