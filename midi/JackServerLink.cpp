#include "midi/JackServerLink.h"

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <mutex>

namespace {

// What libjack says, in the calling thread, just before it frees every client
// of the process (jack2 1.9.21).
constexpr const char* CleanupAnnouncement = "clients are still allocated, cleanup";

} // namespace

JackServerLink* JackServerLink::GetInstance()
{
    static JackServerLink* instance = new JackServerLink;
    return instance;
}

JackServerLink::JackServerLink() : QObject(nullptr)
{
    jack_set_error_function(&JackServerLink::_message);
    jack_set_info_function(&JackServerLink::_message);
}

jack_client_t* JackServerLink::openClient(const QByteArray& clientName, jack_options_t options,
                                          const char* serverName, jack_status_t* status,
                                          int* lifetime)
{
    // Any thread but libjack's own.
    jack_client_t* client = nullptr;
    bool endedNow = false;
    {
        std::unique_lock<std::shared_mutex> lock(mutex);
        cleanupAnnounced.store(false, std::memory_order_relaxed);
        const auto withServer = jack_options_t(options | JackNoStartServer |
                                               (serverName ? JackServerName : JackNullOption));
        client = serverName ? jack_client_open(clientName.constData(), withServer, status, serverName)
                            : jack_client_open(clientName.constData(), withServer, status);
        const int state = lifetimeState.load(std::memory_order_acquire);
        // The clients libjack just freed were of the current lifetime (those
        // of earlier ones had been forgotten already).
        if (cleanupAnnounced.load(std::memory_order_relaxed))
            endedNow = _end(state >> 1);
        // A client opened after the server's loss starts a new lifetime.
        const int now = lifetimeState.load(std::memory_order_acquire);
        if (now & 1)
            lifetimeState.store(((now >> 1) + 1) * 2, std::memory_order_release);
        *lifetime = lifetimeState.load(std::memory_order_acquire) >> 1;
    }
    if (endedNow)
        emit serverLost();
    return client;
}

void JackServerLink::closeClient(jack_client_t* client, int lifetime)
{
    // Any thread but libjack's own.
    if (!client)
        return;
    std::shared_lock<std::shared_mutex> lock(mutex);
    if (!hasEnded(lifetime))
        jack_client_close(client);
}

bool JackServerLink::hasEnded(int lifetime) const
{
    const int state = lifetimeState.load(std::memory_order_acquire);
    const int current = state >> 1;
    return lifetime < current || (lifetime == current && (state & 1));
}

void JackServerLink::watchForShutdown(jack_client_t* client, int lifetime)
{
    // The lifetime rides as the argument: a notice may come after the client
    // has been forgotten, so it must not point at anything of ours.
    jack_on_info_shutdown(client, &JackServerLink::_shutdownNotice,
                          reinterpret_cast<void*>(std::intptr_t(lifetime)));
}

void JackServerLink::setMessageListener(MessageListener newListener)
{
    listener.store(newListener, std::memory_order_release);
}

bool JackServerLink::_end(int lifetime)
{
    int expected = lifetime * 2;
    if (!lifetimeState.compare_exchange_strong(expected, lifetime * 2 + 1,
                                               std::memory_order_acq_rel))
        return false;
    anyEnded.store(true, std::memory_order_release);
    return true;
}

void JackServerLink::_shutdownNotice(jack_status_t, const char*, void* lifetime)
{
    // A libjack thread of a client whose server went away. Every client of
    // the lifetime is done with, not only this one: libjack frees them all
    // together.
    JackServerLink* link = GetInstance();
    if (link->_end(int(reinterpret_cast<std::intptr_t>(lifetime))))
        emit link->serverLost();
}

void JackServerLink::_message(const char* message)
{
    // Any thread of libjack, process threads too.
    JackServerLink* link = GetInstance();
    if (std::strstr(message, CleanupAnnouncement))
        link->cleanupAnnounced.store(true, std::memory_order_relaxed);
    if (MessageListener heard = link->listener.load(std::memory_order_acquire))
        heard(message);
    else
        std::fprintf(stderr, "%s\n", message);
}
