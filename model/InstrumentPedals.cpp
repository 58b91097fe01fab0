/*
 * Keeps, per output port, channel and pedal, an intrusive list of the patches' Holds that stand
 * above 0; set links or unlinks one hold and reports the largest value before and after.
 */
#include "model/InstrumentPedals.h"

#include "midi/MIDIPortInfo.h"
#include "midi/RoutingLock.h"

#include <algorithm>

InstrumentPedals* InstrumentPedals::GetInstance()
{
    // The output port count read on the first call fixes the size for as long as the program runs.
    static InstrumentPedals instance(MIDIPortInfo::GetInstance()->getNumOutputPorts());
    return &instance;
}

InstrumentPedals::InstrumentPedals(int numPorts) : holders(size_t(numPorts > 0 ? numPorts : 0)) {}

BYTE InstrumentPedals::_most(const Hold* first)
{
    BYTE most = 0;
    for (const Hold* hold = first; hold; hold = hold->next)
        most = std::max(most, hold->value);
    return most;
}

InstrumentPedals::Change InstrumentPedals::set(Hold& hold, int port, BYTE channel, int pedal,
                                               BYTE value)
{
    Q_ASSERT(RoutingLock::isHeldByCurrentThread());
    if (!_isValid(port)) {
        Q_ASSERT(hold.value == 0);
        return {};
    }
    Hold*& first = holders[size_t(port)][_indexOf(channel, pedal)];
    Change change;
    change.before = _most(first);
    // From 0 to above 0 the hold is pushed at the head; a change between two values above 0 only
    // updates value, because the hold is already linked.
    if (value > 0 && hold.value == 0) {
        hold.next = first;
        first = &hold;
    } else if (value == 0 && hold.value > 0) {
        // Walking pointer-to-link lets removing the head need no special case.
        for (Hold** link = &first; *link; link = &(*link)->next) {
            if (*link == &hold) {
                *link = hold.next;
                break;
            }
        }
        hold.next = nullptr;
        hold.presser = NoPresser;
    }
    hold.value = value;
    change.after = _most(first);
    return change;
}
