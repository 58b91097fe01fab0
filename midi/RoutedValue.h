#ifndef PLEXWYN_MIDI_ROUTEDVALUE_H
#define PLEXWYN_MIDI_ROUTEDVALUE_H

#include "midi/RoutingLock.h"

#include <QtGlobal>

#include <type_traits>
#include <utility>

// A field that routing passes read, such as a patch's channel or an input's
// activation method. Read freely: by the GUI thread, which is the only one
// that changes such fields, and by passes, which hold the routing lock. Set
// only with the routing lock held, and that claim is asserted at every
// write: where the assertions are live (the ThreadSanitizer build), a
// setter that leaves the lock out fails at its first write, whatever the
// timing. ThreadSanitizer alone sees such a write only when a pass reads the
// field at that very moment, and the GUI thread's next locked step hides it.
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
