/*
 * Keeps one patch's hold-pedal record. Every change to a hold goes through _set, which updates the
 * instrument's shared record under this patch's port and keeps `held` counted. beginPass and
 * instrumentValueFor note which pedals and channels the current pass reaches and presses.
 */
#include "model/PatchPedals.h"

#include "midi/RoutingLock.h"

PatchPedals::PatchPedals() : instrument(InstrumentPedals::GetInstance()) {}

PatchPedals::~PatchPedals()
{
    // With nothing held the destructor skips taking the routing lock.
    if (isEmpty())
        return;
    RoutingLock::Locker lock;
    letGoOfAll([](BYTE, BYTE, BYTE) {});
}

void PatchPedals::setPort(int newPort)
{
    if (newPort == port)
        return;
    // Holds were set in the instrument under the old port, so letting go of them later must still
    // use that port.
    Q_ASSERT(isEmpty());
    port = newPort;
}

bool PatchPedals::holdsPressedBy(BYTE channel, BYTE controller) const
{
    // `held` counts only holds with a nonzero value, so zero means there is nothing to scan for.
    if (held == 0)
        return false;
    const InstrumentPedals::Presser presser = InstrumentPedals::presserOf(channel, controller);
    for (const auto& byChannel : holds) {
        for (const InstrumentPedals::Hold& hold : byChannel) {
            // A hold let go keeps its old presser, so its value must be checked too.
            if (hold.value > 0 && hold.presser == presser)
                return true;
        }
    }
    return false;
}

void PatchPedals::beginPass(const midiMessage_t& incoming, Pass how)
{
    passing = true;
    passHow = how;
    reached = {};
    // Only a Control Change of at least three bytes names a presser: 0xB2 0x40 gives presserOf(2,
    // 0x40). Any other message gives NoPresser, and finishPass then lets go of nothing.
    passPresser = incoming.size() >= 3 && (incoming[0] & 0xF0) == 0xB0
                      ? InstrumentPedals::presserOf(incoming[0] & 0x0F, incoming[1])
                      : InstrumentPedals::NoPresser;
}

InstrumentPedals::Change PatchPedals::_set(BYTE channel, int pedal, BYTE value)
{
    InstrumentPedals::Hold& hold = holds[size_t(pedal)][channel & 0x0F];
    const bool wasHeld = hold.value > 0;
    const InstrumentPedals::Change change = instrument->set(hold, port, channel, pedal, value);
    // Adds or removes one holder only when the hold changes between zero and nonzero: 0 to 64 adds
    // one, 64 to 0 removes one, and 64 to 100 leaves `held` as it was.
    held += int(hold.value > 0) - int(wasHeld);
    return change;
}

int PatchPedals::instrumentValueFor(const midiMessage_t& sent)
{
    const int pedal = getHoldPedalIndexOfMessage(&sent);
    Q_ASSERT(pedal >= 0 && !isFollowing());
    const BYTE channel = sent[0] & 0x0F;
    const BYTE value = sent[2];
    if (passing) {
        // The pedal is marked reached before a muted press is dropped, so finishPass does not let
        // go of this hold. A release (value 0) still goes through.
        reached[size_t(pedal)] |= quint16(1u << channel);
        if (passHow == Pass::PlayWithoutPressing && value > 0)
            return -1;
    }
    const InstrumentPedals::Change change = _set(channel, pedal, value);
    // A press outside a pass gets NoPresser, which makes it one that letGoOfUnjudged lets go.
    if (value > 0)
        holds[size_t(pedal)][channel].presser = passing ? passPresser : InstrumentPedals::NoPresser;
    // What the instrument holds now, when that changed; a value it already
    // holds may go again (each patch of a layer sends it), which changes
    // nothing there.
    if (change.changed() || value == change.after)
        return change.after;
    // If another patch holds 100 and this one sends 40, the instrument stays at 100 and nothing
    // leaves.
    return -1;
}
