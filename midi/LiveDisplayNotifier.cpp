#include "midi/LiveDisplayNotifier.h"

#include <QCoreApplication>
#include <QEvent>

#include <array>
#include <cstddef>
#include <new>

namespace {

// Set once, on the GUI thread, before any display can ask for notices; read
// by passes on any thread, which never make the notifier themselves.
std::atomic<LiveDisplayNotifier*> theNotifier{nullptr};
int noticeEventType = QEvent::None;

// The notice's event. Qt deletes a posted event once it is delivered, so a
// plain new would cost the posting thread an allocation per notice; these
// come from a few slots of static storage instead. One notice waits at a
// time, and the one just delivered may not have been deleted yet when the
// next is posted: two slots are used at most, the rest are headroom. Should
// all be taken, the heap serves.
class NoticeEvent : public QEvent
{
public:
    NoticeEvent() : QEvent(QEvent::Type(noticeEventType)) {}

    static void* operator new(std::size_t size)
    {
        if (size == sizeof(NoticeEvent)) {
            for (size_t i = 0; i < SlotCount; ++i) {
                bool expected = false;
                if (storageTaken[i].compare_exchange_strong(expected, true))
                    return &storage[i];
            }
        }
        return ::operator new(size);
    }

    static void operator delete(void* p)
    {
        for (size_t i = 0; i < SlotCount; ++i) {
            if (p == &storage[i]) {
                storageTaken[i].store(false);
                return;
            }
        }
        ::operator delete(p);
    }

private:
    static constexpr size_t SlotCount = 4;
    struct alignas(std::max_align_t) Slot
    {
        unsigned char bytes[64];
    };
    static_assert(sizeof(Slot) >= sizeof(QEvent) + 16, "a slot holds the event");
    static std::array<Slot, SlotCount> storage;
    static std::array<std::atomic<bool>, SlotCount> storageTaken;
};

std::array<NoticeEvent::Slot, NoticeEvent::SlotCount> NoticeEvent::storage{};
std::array<std::atomic<bool>, NoticeEvent::SlotCount> NoticeEvent::storageTaken{};

} // namespace

LiveDisplayNotifier* LiveDisplayNotifier::GetInstance()
{
    static LiveDisplayNotifier* instance = [] {
        auto* made = new LiveDisplayNotifier;
        theNotifier.store(made);
        return made;
    }();
    return instance;
}

LiveDisplayNotifier::LiveDisplayNotifier()
{
    noticeEventType = QEvent::registerEventType();
}

LiveDisplayNotifier::~LiveDisplayNotifier() = default;

void LiveDisplayNotifier::requestNotice()
{
    LiveDisplayNotifier* notifier = theNotifier.load(std::memory_order_acquire);
    if (notifier)
        notifier->_post();
}

void LiveDisplayNotifier::_post()
{
    // The exchange orders what the pass recorded before the GUI thread's
    // exchange in event(), after which the displays read it.
    // A pass may ask several times: only the first one writes.
    if (!pending.load() && !pending.exchange(true))
        QCoreApplication::postEvent(this, new NoticeEvent);
}

bool LiveDisplayNotifier::event(QEvent* e)
{
    if (e->type() != QEvent::Type(noticeEventType) || noticeEventType == QEvent::None)
        return QObject::event(e);
    // Cleared before the displays look: whatever is recorded after their
    // look asks for the next notice.
    pending.store(false);
    emit liveStateChanged();
    return true;
}
