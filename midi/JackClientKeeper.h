#ifndef PLEXWYN_MIDI_JACKCLIENTKEEPER_H
#define PLEXWYN_MIDI_JACKCLIENTKEEPER_H

#include "midi/JackMIDIClient.h"

#include <QString>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

// Does the port manager's slow JACK work away from the GUI thread, where a
// server busy with other clients' graph changes would hold up the window for
// a tenth of a second or more each time:
//  - closes the clients the manager is done with: an output once JACK has
//    passed on everything it was sent (its turn-off above all), then the
//    client itself;
//  - keeps one client of each direction made and active, unconnected, so
//    that opening a port is only connecting it (none once the server the
//    process started with has gone: the port manager opens nothing then).
// A port wanted again while its client still waits to close takes that
// client back, so what it was sent and what it is sent next leave in order
// through one port.
//
// Threads: every public function on the GUI thread; the work on a thread of
// its own, made when first needed.
class JackClientKeeper
{
public:
    JackClientKeeper() = default;
    // The port manager lives until the process ends and calls finish() first.
    ~JackClientKeeper();
    JackClientKeeper(const JackClientKeeper&) = delete;
    JackClientKeeper& operator=(const JackClientKeeper&) = delete;

    // From now on keeps a spare client of each direction, made under these
    // client and port names. Again: nothing new.
    void keepSpares(const QString& inputClientName, const QString& inputPortName,
                    const QString& outputClientName, const QString& outputPortName);
    // The spare of that direction, if one is ready; another is made.
    std::unique_ptr<JackMIDIClient> takeSpare(JackMIDIClient::Direction direction);

    // Takes the client to close once it has passed on `sent` messages, or
    // after passOnTimeoutMs in any case (a server that stopped running it).
    // An input comes parked, with nothing to pass on.
    void hand(std::unique_ptr<JackMIDIClient> client, std::uint64_t sent, int passOnTimeoutMs);
    // The output connected with that port, if it still waits to close; it
    // sends again as before.
    std::unique_ptr<JackMIDIClient> takeBack(const QString& connectedWith);

    // Makes no more spares, closes those there are (and one being made), and
    // waits until every client handed has closed, at most timeoutMs; then
    // ends the thread. True when none is left. The keeper may be used again
    // afterwards.
    bool finish(int timeoutMs);
    // Clients handed and not yet closed, and spares being made.
    int waiting() const;

private:
    struct Pending
    {
        std::unique_ptr<JackMIDIClient> client;
        std::uint64_t sent = 0;
        std::chrono::steady_clock::time_point deadline;
    };
    struct Spare
    {
        QString clientName;
        QString portName;
        std::unique_ptr<JackMIDIClient> client;
        // After a failed attempt (no server), the next one waits.
        std::chrono::steady_clock::time_point nextAttempt;
    };

    void _startWorker();
    void _run();
    // Under the lock: a client due to close, or none.
    std::list<Pending>::iterator _dueToClose(std::chrono::steady_clock::time_point now);
    Spare& _spare(JackMIDIClient::Direction direction);

    mutable std::mutex mutex;
    std::condition_variable changed;
    std::list<Pending> pending; // in the order handed
    int closing = 0;            // taken off the list, being closed
    int making = 0;             // spares being made
    bool sparesKept = false;
    Spare spares[2];
    bool stopping = false;
    std::thread worker;
};

#endif // PLEXWYN_MIDI_JACKCLIENTKEEPER_H
