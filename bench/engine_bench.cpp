// What routing costs per message, against a bare RtMidi send of the same
// messages to the same JACK port, and how many heap allocations a routed
// message makes; and the round trip of a message from a keyboard port to a
// synth port through the program, side by side with a bare RtMidi forwarder.
// Run it through bench/run-engine-bench.sh, which starts a private JACK
// server (the dummy driver) and points this process at it.
//
//   engine_bench [benchmark options]   the benchmarks, then a summary
//   engine_bench --round-trip N        N messages on each road, interleaved:
//                                      keyboard port -> Plexwyn's engine (one
//                                      plain patch) -> synth port, and
//                                      keyboard port -> an RtMidi input whose
//                                      callback sends to an RtMidi output ->
//                                      synth port; each message is timed from
//                                      its send to its arrival, and the median
//                                      and 99th percentile of each road told
//
// Each case routes batches of 128 messages the way a receive thread does
// (MIDIPortIOManager::simulateInputMessage: the routing lock, every handler
// of the port, the engine, the sends). Only the batch is timed; between
// batches the bench waits until the stand-in synth has received everything,
// so RtMidi's JACK buffer never overflows.

#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "support/AllocationCounter.h"
#include "support/TestKeyboardPort.h"
#include "support/TestSynthPort.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

#include <benchmark/benchmark.h>
#include <rtmidi/RtMidi.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <thread>

namespace {

constexpr int BatchSize = 512;

struct CaseResult
{
    double nanoseconds = 0;
    long messages = 0;
    long sends = 0;
    long allocations = 0;
};
std::map<std::string, CaseResult> results;

std::unique_ptr<TestKeyboardPort> keys;
std::unique_ptr<TestSynthPort> synth;
int keysIndex = -1;
int synthIndex = -1;

// The messages a player sends: Note On, Note Off, controller, cycling over
// notes and values. channelCount spreads them over channels 0..n-1.
midiMessage_t messageNumber(int i, int channelCount)
{
    // A Note On, its Note Off and a controller share a channel.
    const BYTE channel = BYTE((i / 3) % channelCount);
    const BYTE note = BYTE(48 + (i / 3) % 24);
    switch (i % 3) {
    case 0:
        return {BYTE(0x90 | channel), note, BYTE(64 + i % 60)};
    case 1:
        return {BYTE(0x80 | channel), note, 0};
    default:
        return {BYTE(0xB0 | channel), 1, BYTE(i % 128)};
    }
}

bool waitForSynth(int count)
{
    const QDeadlineTimer deadline(3000);
    while (synth->messageCount() < count && !deadline.hasExpired())
        QThread::usleep(200);
    return synth->messageCount() >= count;
}

// Times batches of `send(i)` calls; between batches waits until the synth
// has all that left.
template <typename Send>
void runBatches(benchmark::State& state, const std::string& name, Send send)
{
    CaseResult& result = results[name];
    int i = 0;
    synth->clear();
    for (auto _ : state) {
        AllocationCounter::start();
        const auto start = std::chrono::steady_clock::now();
        for (int n = 0; n < BatchSize; ++n, ++i)
            send(i);
        const auto stop = std::chrono::steady_clock::now();
        const long allocations = AllocationCounter::stop();
        const double ns = std::chrono::duration<double, std::nano>(stop - start).count();
        state.SetIterationTime(ns / 1e9);
        result.nanoseconds += ns;
        result.messages += BatchSize;
        result.allocations += allocations;
        // What left: sends can outnumber messages (initializers on a switch).
        QThread::usleep(100);
        const QDeadlineTimer settle(3000);
        int seen = -1;
        while (!settle.hasExpired()) {
            const int now = synth->messageCount();
            if (now == seen && now > 0)
                break;
            seen = now;
            QThread::msleep(25); // about one JACK cycle
        }
        result.sends += synth->messageCount();
        synth->clear();
    }
    state.counters["ns_per_msg"] = result.messages ? result.nanoseconds / result.messages : 0;
    state.counters["allocs_per_msg"] =
        result.messages ? double(result.allocations) / result.messages : 0;
}

void routeThroughPort(int inputPortIndex, midiMessage_t* message)
{
    MIDIPortIOManager::GetInstance()->simulateInputMessage(inputPortIndex, 0, message);
}

// An input on the keyboard port with one output holding one patch to the
// synth; the caller adds what the case needs.
MIDIPatchTarget* addPlainInput(MIDIRoutingSetup& setup, BYTE channel)
{
    auto* route = new MIDIRoute(keys->portName(), channel, "In", &setup);
    auto* output = new MIDIOutput("Out", route);
    auto* patch = new MIDIPatchTarget(synth->portName(), channel == AnyMIDIChannel ? 0 : channel,
                                      "P", nullptr);
    output->addMIDIPatchTarget(patch);
    route->addMIDIOutput(output);
    setup.addMIDIRoute(route);
    return patch;
}

// The client's number of the named port, -1 when it lists none such.
int portNumber(RtMidi& client, const QString& name)
{
    for (unsigned int p = 0; p < client.getPortCount(); ++p) {
        if (QString::fromStdString(client.getPortName(p)) == name)
            return int(p);
    }
    return -1;
}

void BM_BareRtMidiSend(benchmark::State& state)
{
    RtMidiOut out(MIDIPortInfo::GetInstance()->getMIDIApi(), "Bench Bare Client");
    out.openPort(unsigned(std::max(0, portNumber(out, synth->portName()))), "Bare Out");
    QThread::msleep(100);
    std::vector<midiMessage_t> messages;
    for (int i = 0; i < 3 * BatchSize; ++i)
        messages.push_back(messageNumber(i, 1));
    runBatches(state, "bare RtMidi send",
               [&](int i) { out.sendMessage(&messages[size_t(i % messages.size())]); });
}

void routeCase(benchmark::State& state, const std::string& name, MIDIRoutingSetup& setup,
               int channelCount)
{
    (void)setup;
    std::vector<midiMessage_t> messages;
    for (int i = 0; i < 3 * BatchSize; ++i)
        messages.push_back(messageNumber(i, channelCount));
    // Warm up: the pass list, the note tables and the port reach their
    // steady state.
    for (int i = 0; i < 3 * BatchSize; ++i)
        routeThroughPort(keysIndex, &messages[size_t(i)]);
    waitForSynth(1);
    QThread::msleep(100);
    runBatches(state, name,
               [&](int i) { routeThroughPort(keysIndex, &messages[size_t(i % messages.size())]); });
}

void BM_PlainPatch(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    addPlainInput(setup, AnyMIDIChannel);
    routeCase(state, "(a) one plain patch", setup, 1);
}

void BM_FourTransforms(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    MIDIPatchTarget* patch = addPlainInput(setup, AnyMIDIChannel);
    patch->createNewMIDIDataTransform("Transpose")->setInt1(2);
    patch->createNewMIDIDataTransform("Velocity Map")->invertMapping();
    auto* ccMap = patch->createNewMIDIDataTransform("CC Map");
    ccMap->setByte1(1);
    ccMap->setMappingToSineRampUp();
    auto* filter = qobject_cast<NoteFilter*>(patch->createNewMIDIDataTransform("Note Filter"));
    filter->filterOutNote(20); // never played: every note passes the test
    routeCase(state, "(b) transpose, velocity map, CC map, note filter", setup, 1);
}

void BM_KeyswitchWithTwoInitializers(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    auto* route = new MIDIRoute(keys->portName(), AnyMIDIChannel, "In", &setup);
    for (int value : {36, 38}) {
        auto* output = new MIDIOutput("Out", route);
        output->setMainActivationValue(BYTE(value));
        auto* patch = new MIDIPatchTarget(synth->portName(), 0, "P", nullptr);
        patch->createNewMIDIPatchInitializer("Program Change")->setByte1(BYTE(value));
        patch->createNewMIDIPatchInitializer("Volume")->setByte2(100);
        output->addMIDIPatchTarget(patch);
        route->addMIDIOutput(output);
    }
    setup.addMIDIRoute(route);
    // Every message switches: 38, 36, 38, ... each sends two initializers.
    std::vector<midiMessage_t> switches{{0x90, 38, 100}, {0x90, 36, 100}};
    for (int i = 0; i < 64; ++i)
        routeThroughPort(keysIndex, &switches[size_t(i % 2)]);
    QThread::msleep(100);
    runBatches(state, "(c) keyswitch switch with two initializers",
               [&](int i) { routeThroughPort(keysIndex, &switches[size_t(i % 2)]); });
}

void BM_PedalFollowedAfterSwitches(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    auto* route = new MIDIRoute(keys->portName(), AnyMIDIChannel, "In", &setup);
    for (int i = 0; i < 2; ++i) {
        auto* output = new MIDIOutput("Out", route);
        output->setMainActivationValue(BYTE(36 + 2 * i));
        auto* patch = new MIDIPatchTarget(synth->portName(), BYTE(i), "P", nullptr);
        MIDIDataTransform* reverse = patch->createNewMIDIDataTransform("CC Map");
        reverse->setByte1(64);
        reverse->invertMapping();
        output->addMIDIPatchTarget(patch);
        route->addMIDIOutput(output);
    }
    setup.addMIDIRoute(route);
    // A reversed pedal pressed where one output plays, let up after a switch
    // to the other, which plays the release while it follows to the first.
    std::vector<midiMessage_t> played{
        {0x90, 38, 100}, {0xB0, 64, 0}, {0x90, 36, 100}, {0xB0, 64, 127}};
    for (int i = 0; i < 64; ++i)
        routeThroughPort(keysIndex, &played[size_t(i % 4)]);
    QThread::msleep(100);
    runBatches(state, "(e) a reversed pedal followed after switches",
               [&](int i) { routeThroughPort(keysIndex, &played[size_t(i % 4)]); });
}

void BM_EightInputsOnOnePort(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    for (BYTE channel = 0; channel < 8; ++channel)
        addPlainInput(setup, channel);
    routeCase(state, "(d) eight inputs on one port, one channel each", setup, 8);
}

// The round trip ----------------------------------------------------------------------

using Clock = std::chrono::steady_clock;

// Message n: pairs of a Note On and its Note Off, whose status, note and
// velocity say n (n < 2 * 128 * 127). roundTripNumber reads n back, -1 for
// any other message.
midiMessage_t roundTripMessage(int n)
{
    const int pair = n / 2;
    return {BYTE(n % 2 ? 0x80 : 0x90), BYTE(pair % 128), BYTE(pair / 128 + 1)};
}

int roundTripNumber(const std::vector<unsigned char>& message)
{
    if (message.size() != 3 || (message[0] != 0x90 && message[0] != 0x80) || message[2] == 0)
        return -1;
    return 2 * (message[1] + 128 * (message[2] - 1)) + (message[0] == 0x80 ? 1 : 0);
}

// A stand-in synth that notes when each numbered message arrives.
class ArrivalRecorder
{
public:
    ArrivalRecorder(const QString& clientName, int count)
        : name(clientName + QStringLiteral(":in")),
          input(RtMidi::UNIX_JACK, clientName.toStdString()), arrivals(size_t(count))
    {
        for (auto& arrival : arrivals)
            arrival.store(0);
        input.setCallback(&ArrivalRecorder::_arrived, this);
        input.openVirtualPort("in");
    }

    QString portName() const { return name; }
    // Nanoseconds of the clock at arrival; 0 while it has not arrived.
    long long arrivalOf(int number) const { return arrivals[size_t(number)].load(); }
    int heard() const { return heardCount.load(); }

private:
    static void _arrived(double, std::vector<unsigned char>* message, void* recorder)
    {
        // The port's JACK thread.
        auto* self = static_cast<ArrivalRecorder*>(recorder);
        const long long now =
            std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
                .count();
        ++self->heardCount;
        const int number = roundTripNumber(*message);
        if (number >= 0 && size_t(number) < self->arrivals.size())
            self->arrivals[size_t(number)].store(now);
    }

    QString name;
    RtMidiIn input;
    std::vector<std::atomic<long long>> arrivals;
    std::atomic<int> heardCount{0};
};

// The bare forwarder: an RtMidi input whose callback sends each message
// straight to an RtMidi output, as the end of the engine's pass does.
void _forward(double, std::vector<unsigned char>* message, void* out)
{
    static_cast<RtMidiOut*>(out)->sendMessage(message);
}

struct RoadFigures
{
    int arrived = 0;
    double medianMs = 0;
    double p99Ms = 0;
};

RoadFigures figuresOf(const std::vector<long long>& sentAt, const ArrivalRecorder& recorder)
{
    std::vector<double> ms;
    for (size_t n = 0; n < sentAt.size(); ++n) {
        const long long arrival = recorder.arrivalOf(int(n));
        if (arrival)
            ms.push_back(double(arrival - sentAt[n]) / 1e6);
    }
    RoadFigures figures;
    figures.arrived = int(ms.size());
    if (ms.empty())
        return figures;
    std::sort(ms.begin(), ms.end());
    figures.medianMs = ms[ms.size() / 2];
    figures.p99Ms = ms[std::min(ms.size() - 1, (ms.size() * 99 + 99) / 100 - 1)];
    return figures;
}

// Both roads in one run, their messages interleaved at random moments of
// JACK's cycle, so that both see the same server, the same load and the
// same late cycles.
int roundTrip(int count)
{
    count = std::clamp(count, 1, 2 * 128 * 127);
    TestKeyboardPort keysToEngine("rt-keys-engine");
    TestKeyboardPort keysToForwarder("rt-keys-bare");
    ArrivalRecorder synthOfEngine(QStringLiteral("rt-synth-engine"), count);
    ArrivalRecorder synthOfForwarder(QStringLiteral("rt-synth-bare"), count);

    MIDIRoutingSetup setup("Round trip", nullptr);
    auto* route = new MIDIRoute(keysToEngine.portName(), AnyMIDIChannel, "In", &setup);
    auto* output = new MIDIOutput("Out", route);
    output->addMIDIPatchTarget(
        new MIDIPatchTarget(synthOfEngine.portName(), AnyMIDIChannel, "P", nullptr));
    route->addMIDIOutput(output);
    setup.addMIDIRoute(route);
    if (!MIDIPortIOManager::GetInstance()->isInputPortOpen(keysToEngine.portName())) {
        std::fprintf(stderr, "the engine could not open its ports\n");
        return 1;
    }

    RtMidiOut forwarderOut(RtMidi::UNIX_JACK, "Bare Forwarder Output");
    RtMidiIn forwarderIn(RtMidi::UNIX_JACK, "Bare Forwarder Input");
    const int inPort = portNumber(forwarderIn, keysToForwarder.portName());
    const int outPort = portNumber(forwarderOut, synthOfForwarder.portName());
    if (inPort < 0 || outPort < 0) {
        std::fprintf(stderr, "the bare forwarder found no ports\n");
        return 1;
    }
    forwarderIn.setCallback(&_forward, &forwarderOut);
    forwarderOut.openPort(unsigned(outPort), "out");
    forwarderIn.openPort(unsigned(inPort), "in");

    // Both roads carry a message before any is timed: JACK makes a
    // connection live some cycles after it was asked for. These go as
    // Control Changes, which carry no number.
    for (auto road : {std::pair<TestKeyboardPort*, ArrivalRecorder*>{&keysToEngine, &synthOfEngine},
                      {&keysToForwarder, &synthOfForwarder}}) {
        const QDeadlineTimer deadline(10000);
        while (road.second->heard() == 0 && !deadline.hasExpired()) {
            road.first->send({0xB0, 0, 0});
            QThread::msleep(50);
        }
        if (road.second->heard() == 0) {
            std::fprintf(stderr, "a road stayed silent\n");
            return 1;
        }
    }
    QThread::msleep(200);

    std::vector<long long> sentByEngine(static_cast<size_t>(count));
    std::vector<long long> sentByForwarder(static_cast<size_t>(count));
    std::minstd_rand random(7);
    auto now = [] {
        return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch())
            .count();
    };
    for (int n = 0; n < count; ++n) {
        const midiMessage_t message = roundTripMessage(n);
        // Which road goes first alternates.
        if (n % 2) {
            sentByEngine[size_t(n)] = now();
            keysToEngine.send(message);
            sentByForwarder[size_t(n)] = now();
            keysToForwarder.send(message);
        } else {
            sentByForwarder[size_t(n)] = now();
            keysToForwarder.send(message);
            sentByEngine[size_t(n)] = now();
            keysToEngine.send(message);
        }
        // 2 to 7 ms apart: any moment of a 21 ms cycle.
        std::this_thread::sleep_for(std::chrono::microseconds(2000 + random() % 5000));
    }
    const QDeadlineTimer deadline(5000);
    while (!deadline.hasExpired() &&
           (figuresOf(sentByEngine, synthOfEngine).arrived < count ||
            figuresOf(sentByForwarder, synthOfForwarder).arrived < count))
        QThread::msleep(50);

    std::printf("%-44s %9s %8s %11s %9s\n", "road", "messages", "arrived", "median ms",
                "p99 ms");
    const std::pair<const char*, RoadFigures> roads[] = {
        {"through Plexwyn's engine (one plain patch)", figuresOf(sentByEngine, synthOfEngine)},
        {"through a bare RtMidi forwarder", figuresOf(sentByForwarder, synthOfForwarder)}};
    for (const auto& [name, figures] : roads)
        std::printf("%-44s %9d %8d %11.2f %9.2f\n", name, count, figures.arrived,
                    figures.medianMs, figures.p99Ms);
    forwarderIn.closePort();
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    return 0;
}

} // namespace

BENCHMARK(BM_BareRtMidiSend)->UseManualTime()->Iterations(100);
BENCHMARK(BM_PlainPatch)->UseManualTime()->Iterations(100);
BENCHMARK(BM_FourTransforms)->UseManualTime()->Iterations(100);
BENCHMARK(BM_KeyswitchWithTwoInitializers)->UseManualTime()->Iterations(100);
BENCHMARK(BM_EightInputsOnOnePort)->UseManualTime()->Iterations(100);
BENCHMARK(BM_PedalFollowedAfterSwitches)->UseManualTime()->Iterations(100);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerBuiltInTransforms();
    registerBuiltInInitializers();

    if (argc == 3 && std::string(argv[1]) == "--round-trip")
        return roundTrip(std::atoi(argv[2]));

    // Before the port directory lists the ports.
    keys = std::make_unique<TestKeyboardPort>("bench-keys");
    synth = std::make_unique<TestSynthPort>("bench-synth");
    keysIndex = MIDIPortInfo::GetInstance()->getIndexOfInputPortNamed(keys->portName());
    synthIndex = MIDIPortInfo::GetInstance()->getIndexOfOutputPortNamed(synth->portName());
    if (keysIndex < 0 || synthIndex < 0) {
        std::fprintf(stderr, "no JACK server with the bench's ports: run run-engine-bench.sh\n");
        return 1;
    }

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const auto bare = results.find("bare RtMidi send");
    const double bareNs = bare != results.end() && bare->second.sends
                              ? bare->second.nanoseconds / bare->second.sends
                              : 0;
    std::printf("\n%-52s %9s %10s %12s %10s %12s\n", "case", "ns/msg", "sends/msg", "bare ns/msg",
                "ratio", "allocs/msg");
    for (const auto& [name, r] : results) {
        if (!r.messages)
            continue;
        const double nsPerMessage = r.nanoseconds / r.messages;
        const double sendsPerMessage = double(r.sends) / r.messages;
        const double baseline = bareNs * sendsPerMessage;
        std::printf("%-52s %9.0f %10.2f %12.0f %10.2f %12.3f\n", name.c_str(), nsPerMessage,
                    sendsPerMessage, baseline, baseline > 0 ? nsPerMessage / baseline : 0.0,
                    double(r.allocations) / r.messages);
    }
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    synth.reset();
    keys.reset();
    return 0;
}
