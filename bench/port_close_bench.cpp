// A stress of the port manager's opening and closing of ports on a JACK
// server, while another JACK client keeps changing the graph: each round opens
// the stand-in synth's port (and a stand-in keyboard's port) through
// MIDIPortIOManager, sounds a note, sends its Note Off right before the port
// closes, and closes both. What is measured: processes that died, Note Offs
// sent against Note Offs that arrived at the synth, and how long each open and
// close took.
//
// Run it through bench/run-port-close-bench.sh, which starts a private JACK
// server and the processes below, runs the rounds in child processes (a crash
// ends one child, not the measurement) and prints the summary.
//
//   port_close_bench --rig FILE        the synth ("bench-synth:in", counts what
//                                      arrives) and the keyboard
//                                      ("bench-keys:out", one controller per
//                                      cycle); at SIGTERM waits, bounded, for
//                                      the arrivals to settle and writes the
//                                      counts to FILE
//   port_close_bench --churn [unsafe]  a client that registers, connects,
//                                      disconnects and unregisters ports
//                                      without pause, until SIGTERM; it
//                                      deactivates before it unregisters
//                                      unless told `unsafe`
//   port_close_bench --child N ROUNDS FILE
//                                      ROUNDS rounds through the port manager;
//                                      what it sent and how long each step
//                                      took go to FILE line by line, so a
//                                      crash keeps the rounds before it
//   port_close_bench --summary DIR     reads what the others left in DIR and
//                                      prints the figures
//
// Each child sends on channel N % 16; a round's note is round % 128 and its
// velocity 1 + round / 128, so the summary matches every Note Off that
// arrived to one that was sent.

#include "midi/MIDIInputMessageHandler.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "midi/StatusManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStringList>

#include <jack/jack.h>
#include <jack/midiport.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <execinfo.h>
#include <fcntl.h>
#include <map>
#include <random>
#include <string>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace {

const char* const SynthClient = "bench-synth";
const char* const KeysClient = "bench-keys";
const char* const SynthPort = "bench-synth:in";
const char* const KeysPort = "bench-keys:out";
// The prefixes of the clients the port manager makes (RtMidi's names; JACK
// adds a suffix to a name in use).
const char* const ManagerOutputClient = "RtMidi Output Client";

constexpr int ConnectionBoundMs = 2000;
constexpr int SettleBoundMs = 5000;

using Clock = std::chrono::steady_clock;

std::atomic<bool> stopRequested{false};

void _requestStop(int)
{
    stopRequested.store(true);
}

jack_client_t* _openClient(const char* name)
{
    jack_status_t status;
    // The server named by JACK_DEFAULT_SERVER; never one started here.
    return jack_client_open(name, JackNoStartServer, &status);
}

void _sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// Any thread that faults (libjack's notification threads too): says where,
// then dies of the same signal, so the script counts it.
void _reportCrash(int signalNumber)
{
    static const char text[] = "\n== crashed; backtrace of the faulting thread:\n";
    const ssize_t written = ::write(STDERR_FILENO, text, sizeof text - 1);
    (void)written;
    void* frames[64];
    const int depth = backtrace(frames, 64);
    backtrace_symbols_fd(frames, depth, STDERR_FILENO);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

void _reportCrashes()
{
    // backtrace() loads its unwinder on first use, which a signal handler
    // must not be the first to do.
    void* frame[1];
    backtrace(frame, 1);
    for (int signalNumber : {SIGSEGV, SIGBUS, SIGABRT, SIGFPE, SIGILL})
        std::signal(signalNumber, _reportCrash);
}

// --- The rig: synth and keyboard ------------------------------------------

// What arrived at the synth: per kind (0 Note Off, 1 Note On), channel, note
// and velocity. Written on the synth's process thread, read by main.
std::array<std::atomic<int>, 2 * 16 * 128 * 128> arrivals{};
std::atomic<long> arrivalCount{0};
std::atomic<long> rigCycles{0};
jack_port_t* synthIn = nullptr;
jack_port_t* keysOut = nullptr;

size_t _arrivalSlot(int kind, int channel, int note, int velocity)
{
    return size_t(((kind * 16 + channel) * 128 + note) * 128 + velocity);
}

int _synthProcess(jack_nframes_t frames, void*)
{
    // The synth client's process thread.
    void* buffer = jack_port_get_buffer(synthIn, frames);
    const uint32_t count = jack_midi_get_event_count(buffer);
    for (uint32_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, buffer, i) != 0 || event.size != 3)
            continue;
        const int type = event.buffer[0] & 0xF0;
        if (type != 0x80 && type != 0x90)
            continue;
        const int kind = type == 0x90 && event.buffer[2] != 0 ? 1 : 0;
        arrivals[_arrivalSlot(kind, event.buffer[0] & 0x0F, event.buffer[1] & 0x7F,
                              event.buffer[2] & 0x7F)]
            .fetch_add(1);
        arrivalCount.fetch_add(1);
    }
    rigCycles.fetch_add(1);
    return 0;
}

int _keysProcess(jack_nframes_t frames, void*)
{
    // The keyboard client's process thread: a modulation value per cycle, so
    // an input port closes while its messages flow.
    void* buffer = jack_port_get_buffer(keysOut, frames);
    jack_midi_clear_buffer(buffer);
    const jack_midi_data_t message[3] = {0xB0, 1, jack_midi_data_t(rigCycles.load() % 128)};
    jack_midi_event_write(buffer, 0, message, 3);
    return 0;
}

int runRig(const char* outputPath)
{
    _reportCrashes();
    std::signal(SIGTERM, _requestStop);
    std::signal(SIGINT, _requestStop);
    jack_client_t* synth = _openClient(SynthClient);
    jack_client_t* keys = _openClient(KeysClient);
    if (!synth || !keys) {
        std::fprintf(stderr, "rig: no JACK server\n");
        return 1;
    }
    synthIn = jack_port_register(synth, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    keysOut = jack_port_register(keys, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    if (!synthIn || !keysOut) {
        std::fprintf(stderr, "rig: could not register the ports\n");
        return 1;
    }
    jack_set_process_callback(synth, _synthProcess, nullptr);
    jack_set_process_callback(keys, _keysProcess, nullptr);
    if (jack_activate(synth) != 0 || jack_activate(keys) != 0) {
        std::fprintf(stderr, "rig: could not activate\n");
        return 1;
    }
    while (!stopRequested.load())
        _sleepMs(20);

    // What was handed to JACK before the last child ended arrives within a
    // few cycles: wait until ten cycles bring nothing new.
    const auto deadline = Clock::now() + std::chrono::milliseconds(SettleBoundMs);
    long seen = arrivalCount.load();
    long quietSince = rigCycles.load();
    bool settled = false;
    while (Clock::now() < deadline) {
        _sleepMs(5);
        const long now = arrivalCount.load();
        if (now != seen) {
            seen = now;
            quietSince = rigCycles.load();
        } else if (rigCycles.load() - quietSince >= 10) {
            settled = true;
            break;
        }
    }
    // Deactivated before anything goes: nothing here is unregistered while
    // its client is active.
    jack_deactivate(synth);
    jack_deactivate(keys);

    std::FILE* out = std::fopen(outputPath, "w");
    if (!out)
        return 1;
    std::fprintf(out, "settled %d\n", settled ? 1 : 0);
    for (int kind = 0; kind < 2; ++kind)
        for (int channel = 0; channel < 16; ++channel)
            for (int note = 0; note < 128; ++note)
                for (int velocity = 0; velocity < 128; ++velocity) {
                    const int n = arrivals[_arrivalSlot(kind, channel, note, velocity)].load();
                    if (n > 0)
                        std::fprintf(out, "%s %d %d %d %d\n", kind ? "on" : "off", channel, note,
                                     velocity, n);
                }
    std::fclose(out);
    jack_client_close(synth);
    jack_client_close(keys);
    return 0;
}

// --- The churn: another client changing the graph -------------------------

// The churn: each turn registers ports, connects them to the rig's ports and
// to each other, disconnects them from the rig and connects them again.
// Ports are unregistered only while the client is inactive, those of eight
// turns at a time: beside a client that unregistered its ports while active
// (jack2 1.9.21), a child's process thread recursed in libjack until its
// stack overflowed and the synth heard nothing at all. The churn must not
// itself cause what the bench measures; `unsafe` unregisters each turn's
// ports at its end, the client active, to show what libjack does then.
constexpr int TurnsBetweenUnregistering = 8;

void _churnTurn(jack_client_t* client, unsigned long turn, std::vector<jack_port_t*>& ports,
                std::mt19937& random)
{
    // New names each turn, so the server's port table churns too.
    const std::string stem = "churn-" + std::to_string(turn % 1000) + "-";
    jack_port_t* outs[2];
    jack_port_t* ins[2];
    for (int i = 0; i < 2; ++i) {
        outs[i] = jack_port_register(client, (stem + "out" + std::to_string(i)).c_str(),
                                     JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
        ins[i] = jack_port_register(client, (stem + "in" + std::to_string(i)).c_str(),
                                    JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
        ports.push_back(outs[i]);
        ports.push_back(ins[i]);
    }
    auto name = [](jack_port_t* port) { return port ? jack_port_name(port) : ""; };
    if (outs[1] && ins[1])
        jack_connect(client, name(outs[1]), name(ins[1]));
    if (outs[0] && ins[1])
        jack_connect(client, name(outs[0]), name(ins[1]));
    for (int again = 0; again < 3; ++again) {
        if (outs[0])
            jack_connect(client, name(outs[0]), SynthPort);
        if (ins[0])
            jack_connect(client, KeysPort, name(ins[0]));
        _sleepMs(int(random() % 8));
        if (outs[0])
            jack_disconnect(client, name(outs[0]), SynthPort);
        if (ins[0])
            jack_disconnect(client, KeysPort, name(ins[0]));
    }
}

void _unregisterAll(jack_client_t* client, std::vector<jack_port_t*>& ports)
{
    for (jack_port_t* port : ports) {
        if (port)
            jack_port_unregister(client, port);
    }
    ports.clear();
}

int runChurn(bool safely)
{
    _reportCrashes();
    std::signal(SIGTERM, _requestStop);
    std::signal(SIGINT, _requestStop);
    std::mt19937 random(20260101u + unsigned(getpid()));
    jack_client_t* client = _openClient("bench-churn");
    // A client without a process callback still takes part in the cycle,
    // and with jack2 1.9.21 the server then finds it unfinished every cycle
    // (late cycles, and its requests waiting out the 500 ms client timeout).
    if (client)
        jack_set_process_callback(
            client, [](jack_nframes_t, void*) { return 0; }, nullptr);
    if (!client || jack_activate(client) != 0) {
        std::fprintf(stderr, "churn: no JACK server\n");
        return 1;
    }
    std::vector<jack_port_t*> ports;
    for (unsigned long turn = 0; !stopRequested.load(); ++turn) {
        _churnTurn(client, turn, ports, random);
        if (!safely) {
            _unregisterAll(client, ports);
        } else if (turn % TurnsBetweenUnregistering == TurnsBetweenUnregistering - 1) {
            jack_deactivate(client);
            _unregisterAll(client, ports);
            jack_activate(client);
        }
        _sleepMs(int(random() % 4));
    }
    jack_deactivate(client);
    _unregisterAll(client, ports);
    jack_client_close(client);
    return 0;
}

// --- A child: rounds through the port manager -----------------------------

// Counts cycles and reads the graph for the child, as a JACK user would.
class GraphWatcher
{
public:
    bool open()
    {
        client = _openClient("bench-watcher");
        if (!client)
            return false;
        jack_set_process_callback(client, &GraphWatcher::_count, this);
        jack_set_xrun_callback(client, &GraphWatcher::_countXrun, this);
        return jack_activate(client) == 0;
    }
    void close()
    {
        if (client) {
            jack_deactivate(client);
            jack_client_close(client);
            client = nullptr;
        }
    }
    bool waitForCycles(long n, int boundMs = 5000) const
    {
        const long target = cycles.load() + n;
        const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
        while (cycles.load() < target) {
            if (Clock::now() > deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::microseconds(500));
        }
        return true;
    }
    // True once the named port is connected to a port of a client whose name
    // begins with the prefix; false at the bound.
    bool waitForConnection(const char* portName, const char* clientPrefix, int boundMs) const
    {
        const auto deadline = Clock::now() + std::chrono::milliseconds(boundMs);
        do {
            if (_isConnected(portName, clientPrefix))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        } while (Clock::now() < deadline);
        return false;
    }

private:
    bool _isConnected(const char* portName, const char* clientPrefix) const
    {
        jack_port_t* port = jack_port_by_name(client, portName);
        if (!port)
            return false;
        bool found = false;
        const char** connections = jack_port_get_all_connections(client, port);
        for (const char** c = connections; c && *c; ++c)
            found = found || std::strncmp(*c, clientPrefix, std::strlen(clientPrefix)) == 0;
        jack_free(connections);
        return found;
    }
    static int _count(jack_nframes_t, void* watcher)
    {
        // The watcher's process thread.
        static_cast<GraphWatcher*>(watcher)->cycles.fetch_add(1);
        return 0;
    }
    static int _countXrun(void* watcher)
    {
        // A JACK thread of the watcher.
        static_cast<GraphWatcher*>(watcher)->lateCycles.fetch_add(1);
        return 0;
    }

    jack_client_t* client = nullptr;
    std::atomic<long> cycles{0};

public:
    // Cycles the server reported late: the dummy driver without realtime
    // scheduling runs late on a loaded machine, and a late cycle can drop
    // the MIDI of any port, whatever the manager does.
    std::atomic<long> lateCycles{0};
};

class CountingHandler : public MIDIInputMessageHandler
{
public:
    // Receive thread of the keyboard's port.
    void handleMIDIInputMessage(double, midiMessage_t*) override { delivered.fetch_add(1); }
    std::atomic<long> delivered{0};
};

int logFd = -1;

// One line per call, unbuffered: what a crash interrupts is on disk already.
void _log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void _log(const char* format, ...)
{
    char line[512];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n > 0 && logFd >= 0) {
        const ssize_t written = ::write(logFd, line, size_t(std::min<int>(n, sizeof line - 1)));
        (void)written;
    }
}

long _ns(Clock::time_point from, Clock::time_point to)
{
    return long(std::chrono::duration_cast<std::chrono::nanoseconds>(to - from).count());
}

int runChild(int argc, char** argv, int child, int rounds, const char* logPath)
{
    _reportCrashes();
    logFd = ::open(logPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (logFd < 0)
        return 1;
    QCoreApplication app(argc, argv);
    GraphWatcher watcher;
    if (!watcher.open()) {
        std::fprintf(stderr, "child: no JACK server\n");
        return 1;
    }
    MIDIPortInfo* ports = MIDIPortInfo::GetInstance();
    const QString synthName = QString::fromLatin1(SynthPort);
    const QString keysName = QString::fromLatin1(KeysPort);
    const int synthIndex = ports->getIndexOfOutputPortNamed(synthName);
    if (synthIndex < 0 || !ports->hasInputPortNamed(keysName)) {
        std::fprintf(stderr, "child: the rig's ports are not listed (is the rig running?)\n");
        return 1;
    }
    MIDIPortIOManager* manager = MIDIPortIOManager::GetInstance();
    QObject::connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted,
                     [](const QString& text) {
                         _log("error %s\n", qPrintable(QString(text).replace('\n', ' ')));
                     });

    // The manager keeps patch pointers only as registration keys.
    static int patchKey;
    auto* patch = reinterpret_cast<MIDIPatchTarget*>(&patchKey);
    CountingHandler handler;
    const BYTE channel = BYTE(child % 16);
    for (int round = 0; round < rounds; ++round) {
        const BYTE note = BYTE(round % 128);
        const BYTE velocity = BYTE(1 + (round / 128) % 127);

        const long lateBefore = watcher.lateCycles.load();
        const auto t0 = Clock::now();
        manager->addRequiredInputPortNamed(keysName, &handler);
        const auto t1 = Clock::now();
        manager->addRequiredOutputPortNamed(synthName, patch);
        const auto t2 = Clock::now();

        // JACK makes a new connection live a cycle or two later: a Note On
        // sent before that is lost whatever the manager does.
        const bool connected =
            watcher.waitForConnection(SynthPort, ManagerOutputClient, ConnectionBoundMs);
        watcher.waitForCycles(2);
        midiMessage_t noteOn{BYTE(0x90 | channel), note, velocity};
        manager->deliverMessageToOutputPort(synthIndex, &noteOn);
        _log("on %d\n", round);
        // The note sounds a little while.
        watcher.waitForCycles(2);

        // The Note Off right before the port closes.
        midiMessage_t noteOff{BYTE(0x80 | channel), note, velocity};
        manager->deliverMessageToOutputPort(synthIndex, &noteOff);
        _log("off %d\n", round);
        const auto t3 = Clock::now();
        manager->removeRequiredOutputPortNamed(synthName, patch);
        const auto t4 = Clock::now();
        manager->removeRequiredInputPortNamed(keysName, &handler);
        const auto t5 = Clock::now();

        // What was handed to JACK has arrived by now; JACK tells of a late
        // cycle a little after it.
        watcher.waitForCycles(3);
        _log("round %d %ld %ld %ld %ld %d %ld\n", round, _ns(t0, t1), _ns(t1, t2), _ns(t3, t4),
             _ns(t4, t5), connected ? 1 : 0, watcher.lateCycles.load() - lateBefore);
    }
    _log("delivered %ld\n", handler.delivered.load());
    manager->removeAllPortRequirements();
    watcher.close();
    ::close(logFd);
    return 0;
}

// --- The summary -----------------------------------------------------------

struct Series
{
    std::vector<long> ns;
    void add(long value) { ns.push_back(value); }
    // Nearest rank, in milliseconds.
    double percentileMs(double p) const
    {
        if (ns.empty())
            return 0;
        std::vector<long> sorted = ns;
        std::sort(sorted.begin(), sorted.end());
        size_t rank = size_t(std::ceil(p / 100.0 * double(sorted.size())));
        rank = std::clamp<size_t>(rank, 1, sorted.size());
        return double(sorted[rank - 1]) / 1e6;
    }
    double longestMs() const
    {
        return ns.empty() ? 0 : double(*std::max_element(ns.begin(), ns.end())) / 1e6;
    }
};

QStringList _lines(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

const char* _signalName(int signalNumber)
{
    switch (signalNumber) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGKILL:
        return "SIGKILL";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    case SIGTERM:
        return "SIGTERM";
    default:
        return "another signal";
    }
}

// DIR holds: status (lines "child N EXIT" and "churn EXIT", exit statuses as
// the shell gives them: 128 + n for signal n, 124 for a child stopped at its
// time bound), child-N.log, rig.out, and "settings" ("CHILDREN ROUNDS").
int runSummary(const QString& dir)
{
    using Key = std::tuple<int, int, int>; // channel, note, velocity
    std::map<Key, int> sentOff, sentOn, arrivedOff, arrivedOn;
    Series openOut, closeOut, openIn, closeIn;
    int children = 0, crashed = 0, hung = 0, failedOtherwise = 0;
    std::map<int, int> bySignal;
    int churnRuns = 0, churnCrashes = 0;
    int roundsDone = 0, notConnected = 0, errors = 0, lateRounds = 0;
    // The keys of rounds during which JACK ran late.
    std::map<Key, int> lateOff, lateOn;
    long delivered = 0;
    QStringList errorTexts;
    for (const QString& line : _lines(dir + "/status")) {
        const QStringList f = line.split(' ');
        const int status = f.last().toInt();
        if (f[0] == "child") {
            ++children;
            if (status == 124)
                ++hung;
            else if (status > 128) {
                ++crashed;
                ++bySignal[status - 128];
            } else if (status != 0)
                ++failedOtherwise;
        } else if (f[0] == "churn") {
            ++churnRuns;
            // The churn ends by SIGTERM only when the script stops it.
            if (status > 128 && status - 128 != SIGTERM)
                ++churnCrashes;
        }
    }
    const int rounds = _lines(dir + "/settings").value(0).section(' ', 1, 1).toInt();
    for (int child = 0; child < children; ++child) {
        const int channel = child % 16;
        for (const QString& line : _lines(QStringLiteral("%1/child-%2.log").arg(dir).arg(child))) {
            const QStringList f = line.split(' ');
            if (f[0] == "on" || f[0] == "off") {
                const int round = f.value(1).toInt();
                const Key key{channel, round % 128, 1 + (round / 128) % 127};
                ++(f[0] == "on" ? sentOn : sentOff)[key];
            } else if (f[0] == "round" && f.size() >= 8) {
                ++roundsDone;
                if (f[7] != "0") {
                    ++lateRounds;
                    const int round = f[1].toInt();
                    const Key key{channel, round % 128, 1 + (round / 128) % 127};
                    ++lateOff[key];
                    ++lateOn[key];
                }
                openIn.add(f[2].toLong());
                openOut.add(f[3].toLong());
                closeOut.add(f[4].toLong());
                closeIn.add(f[5].toLong());
                if (f[6] != "1")
                    ++notConnected;
            } else if (f[0] == "delivered") {
                delivered += f.value(1).toLong();
            } else if (f[0] == "error") {
                ++errors;
                if (errorTexts.size() < 3)
                    errorTexts << line.mid(6);
            }
        }
    }
    const QStringList rig = _lines(dir + "/rig.out");
    const bool rigReported = !rig.isEmpty();
    const bool settled = rigReported && rig.first() == "settled 1";
    for (const QString& line : rig) {
        const QStringList f = line.split(' ');
        if (f.size() == 5)
            (f[0] == "on" ? arrivedOn : arrivedOff)[Key{f[1].toInt(), f[2].toInt(), f[3].toInt()}] =
                f[4].toInt();
    }
    auto total = [](const std::map<Key, int>& m) {
        long n = 0;
        for (const auto& entry : m)
            n += entry.second;
        return n;
    };
    // Each arrival matched to a send of the same key.
    auto matched = [](const std::map<Key, int>& sent, const std::map<Key, int>& arrived) {
        long n = 0;
        for (const auto& [key, count] : sent) {
            const auto it = arrived.find(key);
            n += std::min(count, it == arrived.end() ? 0 : it->second);
        }
        return n;
    };
    long leftSounding = 0;
    for (const auto& [key, count] : arrivedOn) {
        const auto off = arrivedOff.find(key);
        leftSounding += std::max(0, count - (off == arrivedOff.end() ? 0 : off->second));
    }
    const long offsSent = total(sentOff), offsArrived = matched(sentOff, arrivedOff);
    const long onsSent = total(sentOn), onsArrived = matched(sentOn, arrivedOn);
    // Losses in rounds during which JACK kept up: the manager's alone.
    auto lostWhileKeptUp = [](const std::map<Key, int>& sent, const std::map<Key, int>& arrived,
                              const std::map<Key, int>& late) {
        long n = 0;
        for (const auto& [key, count] : sent) {
            const auto a = arrived.find(key);
            const auto l = late.find(key);
            const int lost = count - std::min(count, a == arrived.end() ? 0 : a->second);
            n += std::max(0, lost - (l == late.end() ? 0 : l->second));
        }
        return n;
    };
    const long offsLostKeptUp = lostWhileKeptUp(sentOff, arrivedOff, lateOff);
    const long onsLostKeptUp = lostWhileKeptUp(sentOn, arrivedOn, lateOn);

    std::printf("\n== Port close stress: %d children x %d rounds\n", children, rounds);
    std::printf("children that died by a signal      %d of %d", crashed, children);
    if (!bySignal.empty()) {
        std::printf("  (");
        bool first = true;
        for (const auto& [signalNumber, count] : bySignal) {
            std::printf("%s%s x%d", first ? "" : ", ", _signalName(signalNumber), count);
            first = false;
        }
        std::printf(")");
    }
    std::printf("\n");
    std::printf("children stopped at the time bound  %d\n", hung);
    if (failedOtherwise)
        std::printf("children that failed to run         %d (see above)\n", failedOtherwise);
    std::printf("rounds completed                    %d of %d\n", roundsDone, children * rounds);
    std::printf("Note Offs sent / arrived            %ld / %ld   (%ld lost, %ld of them in "
                "rounds where JACK kept up)\n",
                offsSent, offsArrived, offsSent - offsArrived, offsLostKeptUp);
    std::printf("Note Ons  sent / arrived            %ld / %ld   (%ld lost, %ld of them in "
                "rounds where JACK kept up)\n",
                onsSent, onsArrived, onsSent - onsArrived, onsLostKeptUp);
    std::printf("rounds during which JACK ran late   %d of %d\n", lateRounds, roundsDone);
    std::printf("notes left sounding at the synth    %ld\n", leftSounding);
    std::printf("rounds whose output port was not connected within %d ms: %d\n", ConnectionBoundMs,
                notConnected);
    if (!rigReported)
        std::printf("THE SYNTH REPORTED NOTHING (it died?): arrivals unknown\n");
    else if (!settled)
        std::printf("(the synth still received at its %d ms bound)\n", SettleBoundMs);
    std::printf("errors posted by the port manager   %d\n", errors);
    for (const QString& text : errorTexts)
        std::printf("    %s\n", qPrintable(text));
    std::printf("keyboard messages delivered         %ld\n", delivered);
    std::printf("churn client runs / crashes         %d / %d\n", churnRuns, churnCrashes);
    std::printf("\n%-22s %10s %10s %10s %10s\n", "time (ms)", "median", "99th", "longest",
                "rounds");
    const std::pair<const char*, const Series*> series[] = {{"open output (add)", &openOut},
                                                            {"close output (remove)", &closeOut},
                                                            {"open input (add)", &openIn},
                                                            {"close input (remove)", &closeIn}};
    for (const auto& [name, s] : series)
        std::printf("%-22s %10.2f %10.2f %10.2f %10zu\n", name, s->percentileMs(50),
                    s->percentileMs(99), s->longestMs(), s->ns.size());
    std::printf("\nRESULT: %d of %d children crashed, %ld of %ld Note Offs lost (%ld while JACK "
                "kept up), close output 99th %.1f ms / longest %.1f ms\n",
                crashed, children, offsSent - offsArrived, offsSent, offsLostKeptUp,
                closeOut.percentileMs(99), closeOut.longestMs());
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "--rig" && argc == 3)
        return runRig(argv[2]);
    if (mode == "--churn" && argc <= 3)
        return runChurn(argc < 3 || std::string(argv[2]) != "unsafe");
    if (mode == "--child" && argc == 5)
        return runChild(argc, argv, std::atoi(argv[2]), std::atoi(argv[3]), argv[4]);
    if (mode == "--summary" && argc == 3) {
        QCoreApplication app(argc, argv);
        return runSummary(QString::fromLocal8Bit(argv[2]));
    }
    std::fprintf(stderr, "usage: see bench/run-port-close-bench.sh\n");
    return 2;
}
