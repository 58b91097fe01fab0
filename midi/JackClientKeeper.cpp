#include "midi/JackClientKeeper.h"

#include "midi/JackServerLink.h"

namespace {

// How often the worker looks at the clients that wait to close: a JACK
// cycle is 1 to 46 ms.
constexpr auto PollInterval = std::chrono::milliseconds(2);
// How long after a spare could not be made (no server) the next is tried.
constexpr auto SpareRetryInterval = std::chrono::seconds(2);

} // namespace

JackClientKeeper::~JackClientKeeper()
{
    {
        std::lock_guard<std::mutex> lock(mutex);
        stopping = true;
    }
    changed.notify_all();
    if (worker.joinable())
        worker.join();
}

JackClientKeeper::Spare& JackClientKeeper::_spare(JackMIDIClient::Direction direction)
{
    return spares[direction == JackMIDIClient::Direction::Input ? 0 : 1];
}

void JackClientKeeper::keepSpares(const QString& inputClientName, const QString& inputPortName,
                                  const QString& outputClientName, const QString& outputPortName)
{
    // GUI thread.
    {
        std::lock_guard<std::mutex> lock(mutex);
        if (sparesKept)
            return;
        sparesKept = true;
        _spare(JackMIDIClient::Direction::Input).clientName = inputClientName;
        _spare(JackMIDIClient::Direction::Input).portName = inputPortName;
        _spare(JackMIDIClient::Direction::Output).clientName = outputClientName;
        _spare(JackMIDIClient::Direction::Output).portName = outputPortName;
        _startWorker();
    }
    changed.notify_all();
}

std::unique_ptr<JackMIDIClient> JackClientKeeper::takeSpare(JackMIDIClient::Direction direction)
{
    // GUI thread.
    std::unique_ptr<JackMIDIClient> client;
    {
        std::lock_guard<std::mutex> lock(mutex);
        client = std::move(_spare(direction).client);
    }
    changed.notify_all();
    // A spare whose server went away is no use.
    if (client && !client->isOpen()) {
        hand(std::move(client), 0, 0);
        return nullptr;
    }
    return client;
}

void JackClientKeeper::hand(std::unique_ptr<JackMIDIClient> client, std::uint64_t sent,
                            int passOnTimeoutMs)
{
    // GUI thread.
    if (!client)
        return;
    {
        std::lock_guard<std::mutex> lock(mutex);
        pending.push_back(
            {std::move(client), sent,
             std::chrono::steady_clock::now() + std::chrono::milliseconds(passOnTimeoutMs)});
        _startWorker();
    }
    changed.notify_all();
}

std::unique_ptr<JackMIDIClient> JackClientKeeper::takeBack(const QString& connectedWith)
{
    // GUI thread.
    std::lock_guard<std::mutex> lock(mutex);
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        if (it->client->connectedWith() == connectedWith && it->client->isOpen()) {
            std::unique_ptr<JackMIDIClient> client = std::move(it->client);
            pending.erase(it);
            return client;
        }
    }
    return nullptr;
}

bool JackClientKeeper::finish(int timeoutMs)
{
    // GUI thread.
    std::unique_lock<std::mutex> lock(mutex);
    sparesKept = false;
    for (Spare& spare : spares) {
        if (spare.client)
            pending.push_back({std::move(spare.client), 0, std::chrono::steady_clock::now()});
    }
    changed.notify_all();
    // A spare being made is handed to close as soon as it is made.
    const bool done =
        changed.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                         [this] { return pending.empty() && closing == 0 && making == 0; });
    if (!done || !worker.joinable())
        return done;
    // Nothing left for the thread: it ends, and is made again when needed.
    stopping = true;
    lock.unlock();
    changed.notify_all();
    worker.join();
    lock.lock();
    stopping = false;
    return true;
}

int JackClientKeeper::waiting() const
{
    std::lock_guard<std::mutex> lock(mutex);
    return int(pending.size()) + closing + making;
}

void JackClientKeeper::_startWorker()
{
    // Lock held.
    if (!worker.joinable())
        worker = std::thread(&JackClientKeeper::_run, this);
}

std::list<JackClientKeeper::Pending>::iterator
JackClientKeeper::_dueToClose(std::chrono::steady_clock::time_point now)
{
    for (auto it = pending.begin(); it != pending.end(); ++it) {
        // Unconnected, or gone with its server: nothing more to wait for.
        if (!it->client->isOpen() || it->client->hasPassedOn(it->sent) || now >= it->deadline)
            return it;
    }
    return pending.end();
}

void JackClientKeeper::_run()
{
    // The keeper's thread. JACK is only ever called with the lock released.
    std::unique_lock<std::mutex> lock(mutex);
    while (!stopping) {
        const auto now = std::chrono::steady_clock::now();
        // Under the lock, so takeBack never hands out a client being closed.
        const auto due = _dueToClose(now);
        if (due != pending.end()) {
            std::unique_ptr<JackMIDIClient> client = std::move(due->client);
            pending.erase(due);
            ++closing;
            lock.unlock();
            client.reset(); // parks and closes
            lock.lock();
            --closing;
            changed.notify_all();
            continue;
        }
        Spare* wanted = nullptr;
        // No spare on a server that came back: the program opens no port
        // once the server it started with has gone.
        if (sparesKept && !JackServerLink::GetInstance()->serverWasLost()) {
            for (Spare& spare : spares) {
                if (!spare.client && now >= spare.nextAttempt) {
                    wanted = &spare;
                    break;
                }
            }
        }
        if (wanted) {
            const JackMIDIClient::Direction direction = wanted == &spares[0]
                                                            ? JackMIDIClient::Direction::Input
                                                            : JackMIDIClient::Direction::Output;
            const QString clientName = wanted->clientName;
            const QString portName = wanted->portName;
            ++making;
            lock.unlock();
            QString failure;
            std::unique_ptr<JackMIDIClient> made =
                JackMIDIClient::open(clientName, direction, portName, failure);
            lock.lock();
            --making;
            changed.notify_all();
            if (!made)
                wanted->nextAttempt = std::chrono::steady_clock::now() + SpareRetryInterval;
            else if (sparesKept)
                wanted->client = std::move(made);
            else
                pending.push_back({std::move(made), 0, std::chrono::steady_clock::now()});
            continue;
        }
        if (pending.empty())
            changed.wait_for(lock, SpareRetryInterval);
        else
            changed.wait_for(lock, PollInterval);
    }
}
