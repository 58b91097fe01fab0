#ifndef PLEXWYN_MIDI_ROUTEDVALUE_H
#define PLEXWYN_MIDI_ROUTEDVALUE_H

#include "midi/RoutingLock.h"

#include <QtGlobal>

#include <type_traits>
#include <utility>

// A field that routing passes read, such as a patch's channel or an input's
// activation method. Set only with the routing lock held, and that claim is
// asserted at every write: where the assertions are live (the
// ThreadSanitizer build), a setter that leaves the lock out fails at its
// first write, whatever the timing. ThreadSanitizer alone sees such a write
// only when a pass reads the field at that very moment, and the GUI thread's
// next locked step hides it.
//
// Who may read it without the lock depends on who writes it:
//  - most such fields are changed by the GUI thread alone (edits), so the
//    GUI thread reads them freely, and passes under the lock;
//  - a few are also written by passes, on a receive thread, when a message
//    switches the active output or input (an output's and an input's active
//    flags, an input's active output): everyone reads those under the lock,
//    the GUI thread through getters that take it.
template <typename T> class RoutedValue
{
public:
    RoutedValue() = default;
    RoutedValue(T initial) : value(std::move(initial)) {}
    RoutedValue(const RoutedValue&) = delete;
    RoutedValue& operator=(const RoutedValue&) = delete;

    operator const T&() const { return value; }
    const T& get() const { return value; }
    // The pointer itself for a pointer field, else the value's address.
    auto operator->() const
    {
        if constexpr (std::is_pointer_v<T>)
            return value;
        else
            return &value;
    }

    RoutedValue& operator=(T newValue)
    {
        Q_ASSERT_X(RoutingLock::isHeldByCurrentThread(), "RoutedValue",
                   "a field that routing passes read was set without the routing lock");
        value = std::move(newValue);
        return *this;
    }

private:
    T value{};
};

#endif // PLEXWYN_MIDI_ROUTEDVALUE_H
