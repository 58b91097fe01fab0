#ifndef PLEXWYN_MIDI_JACKSERVERLINK_H
#define PLEXWYN_MIDI_JACKSERVERLINK_H

#include <QByteArray>
#include <QObject>

#include <jack/jack.h>

#include <atomic>
#include <shared_mutex>

// The process's one way to open and close JACK clients, and what it knows of
// the server they were opened on.
//
// When the server goes away (killed, stopped by its control program,
// restarted to change its settings), libjack tells each client through its
// shutdown callback, but keeps the clients allocated; the first client the
// process opens afterwards, on whatever server, makes libjack free every one
// of them ("Jack server was closed but clients are still allocated,
// cleanup..."). A client closed, connected or asked anything after that is
// memory libjack has freed. So every client belongs to a *lifetime* of the
// server: the first shutdown notice of any client, or libjack announcing
// that clean-up, ends the lifetime, and from then on none of its clients is
// ever handed to libjack again: closing one only forgets it. Opens take the
// link exclusively, and every other call on a client takes it shared and
// only for a client whose lifetime goes on, so a clean-up never runs while
// another thread is inside libjack with one of the clients it frees.
//
// The link also owns libjack's message functions (process-wide in libjack):
// it watches them for the clean-up and hands every message to the listener
// (stderr unless one is set).
//
// Threads: any thread that is none of libjack's own for open, close and
// withClient; the rest any thread.
class JackServerLink : public QObject
{
    Q_OBJECT

public:
    // Made on first call (which installs libjack's message functions), never
    // deleted.
    static JackServerLink* GetInstance();

    // Opens a client as jack_client_open does (JackNoStartServer is always
    // added), on the named server when serverName is not null. lifetime
    // receives the server lifetime the client belongs to. Null, with
    // status, when JACK refused.
    jack_client_t* openClient(const QByteArray& clientName, jack_options_t options,
                              const char* serverName, jack_status_t* status, int* lifetime);
    // Closes the client, unless its lifetime has ended: then it is only
    // forgotten (libjack frees it, or has freed it already).
    void closeClient(jack_client_t* client, int lifetime);
    // Runs call() with the link taken shared, unless the lifetime has ended.
    // True when it ran.
    template <typename Call> bool withClient(int lifetime, Call call)
    {
        std::shared_lock<std::shared_mutex> lock(mutex);
        if (hasEnded(lifetime))
            return false;
        call();
        return true;
    }

    // Whether the clients of that lifetime may no longer be handed to
    // libjack. Lock-free.
    bool hasEnded(int lifetime) const;
    // True once any lifetime has ended: the server the process started
    // with went away (or libjack ended its clients).
    bool serverWasLost() const { return anyEnded.load(std::memory_order_acquire); }
    // To be installed on every client before it is activated, so the server's
    // loss is known however the client is used.
    void watchForShutdown(jack_client_t* client, int lifetime);

    // Where libjack's error and information messages go, from any thread of
    // libjack (process threads too): keep it short. Null: stderr.
    using MessageListener = void (*)(const char* message);
    void setMessageListener(MessageListener listener);

signals:
    // The lifetime of the clients opened so far has ended: the server went
    // away, or libjack ended the clients. Once per lifetime, from a libjack
    // thread or from the thread that opened a client: connect queued.
    void serverLost();

private:
    JackServerLink();
    static void _shutdownNotice(jack_status_t code, const char* reason, void* lifetime);
    static void _message(const char* message);
    // True when this call ended it.
    bool _end(int lifetime);

    std::shared_mutex mutex;
    // Lifetimes run in order, from 1: those below the current one have
    // ended, and the current one once its ended bit is set. One word, so a
    // late notice of an old lifetime can never end the current one.
    std::atomic<int> lifetimeState{2}; // lifetime * 2, plus 1 once it ended
    std::atomic<bool> anyEnded{false};
    // Set by the message function while an open (link held exclusively)
    // makes libjack free the clients of the process.
    std::atomic<bool> cleanupAnnounced{false};
    std::atomic<MessageListener> listener{nullptr};
};

#endif // PLEXWYN_MIDI_JACKSERVERLINK_H
