#include "midi/LiveDisplayNotifier.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>

#include <array>
#include <cstddef>
#include <new>
#include <thread>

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

LiveDisplayNotifier::LiveDisplayNotifier() : guiThread(std::this_thread::get_id())
{
    noticeEventType = QEvent::registerEventType();
    rest = new QTimer(this);
    rest->setSingleShot(true);
    rest->setInterval(RestMs);
    connect(rest, &QTimer::timeout, this, &LiveDisplayNotifier::_restEnded);
}

LiveDisplayNotifier::~LiveDisplayNotifier() = default;

void LiveDisplayNotifier::requestNotice()
{
    LiveDisplayNotifier* notifier = theNotifier.load(std::memory_order_acquire);
    if (notifier)
        notifier->_request();
}

void LiveDisplayNotifier::_request()
{
    // Every request stores news (a release), so what its pass recorded is
    // seen by the GUI thread once that reads news, whichever request of a
    // spell it reads. Only the first request of a spell posts.
    news.store(true);
    if (!pending.load() && !pending.exchange(true)) {
        QCoreApplication::postEvent(this, new NoticeEvent);
        return;
    }
    // A pass on the GUI thread is the window's own playing (the keyboard
    // panel, a delayed message): its echo is told on the next turn, not
    // after the rest, or a pitch-bend spring-back that steps on from the
    // echoed value would send each step twice.
    if (std::this_thread::get_id() == guiThread && rest->isActive()) {
        rest->stop();
        QCoreApplication::postEvent(this, new NoticeEvent);
    }
}

void LiveDisplayNotifier::_tellDisplays()
{
    // Cleared before the displays look, taking (acquiring) the news that
    // came: whatever is recorded after their look is news for next time.
    news.exchange(false);
    emit liveStateChanged();
    rest->start();
}

void LiveDisplayNotifier::_restEnded()
{
    if (news.load()) {
        _tellDisplays();
        return;
    }
    pending.store(false);
    // A request between the look at news and the store above found the
    // notifier pending and posted nothing: tell it now, unless a request
    // since has posted a notice of its own.
    if (news.load() && !pending.exchange(true))
        _tellDisplays();
}

bool LiveDisplayNotifier::event(QEvent* e)
{
    if (e->type() != QEvent::Type(noticeEventType) || noticeEventType == QEvent::None)
        return QObject::event(e);
    _tellDisplays();
    return true;
}
