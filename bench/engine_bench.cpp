// What routing costs per message, against a bare RtMidi send of the same
// messages to the same JACK port, and how many heap allocations a routed
// message makes. Run it through bench/run-engine-bench.sh, which starts a
// private JACK server (the dummy driver) and points this process at it.
//
//   engine_bench [benchmark options]   the benchmarks, then a summary
//   engine_bench --route IN OUT SECS    routes port IN to port OUT through one
//                                       plain patch for SECS seconds (for
//                                       jack_midi_latency_test)
//   engine_bench --rtmidi-thru IN OUT SECS  the same through RtMidi alone
//   engine_bench --jack-thru SECS       a libjack client that copies
//                                       "bench-thru:in" to "bench-thru:out" in
//                                       the same cycle: the floor for any
//                                       JACK client that passes MIDI on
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
#include <jack/jack.h>
#include <jack/midiport.h>
#include <rtmidi/RtMidi.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>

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

void BM_BareRtMidiSend(benchmark::State& state)
{
    RtMidiOut out(MIDIPortInfo::GetInstance()->getMIDIApi(), "Bench Bare Client");
    unsigned int port = 0;
    for (unsigned int p = 0; p < out.getPortCount(); ++p) {
        if (QString::fromStdString(out.getPortName(p)) == synth->portName())
            port = p;
    }
    out.openPort(port, "Bare Out");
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

void BM_EightInputsOnOnePort(benchmark::State& state)
{
    MIDIRoutingSetup setup("Bench", nullptr);
    for (BYTE channel = 0; channel < 8; ++channel)
        addPlainInput(setup, channel);
    routeCase(state, "(d) eight inputs on one port, one channel each", setup, 8);
}

// jack_midi_latency_test's ports through one plain patch.
int routeForLatency(const QString& in, const QString& out, int seconds)
{
    MIDIRoutingSetup setup("Latency", nullptr);
    auto* route = new MIDIRoute(in, AnyMIDIChannel, "In", &setup);
    auto* output = new MIDIOutput("Out", route);
    output->addMIDIPatchTarget(new MIDIPatchTarget(out, AnyMIDIChannel, "P", nullptr));
    route->addMIDIOutput(output);
    setup.addMIDIRoute(route);
    if (route->getMIDIInputPortName() != in ||
        output->getMIDIPatchTargetAtIndex(0)->getMIDIOutputPortName() != out) {
        std::fprintf(stderr, "ports not found: %s, %s\n", qPrintable(in), qPrintable(out));
        return 1;
    }
    std::printf("routing %s -> %s\n", qPrintable(in), qPrintable(out));
    std::fflush(stdout);
    QThread::sleep(unsigned(seconds));
    return 0;
}

// The same ports through RtMidi alone: its input callback sends each message
// straight to its output, as the engine's pass does at the end.
void _relay(double, std::vector<unsigned char>* message, void* out)
{
    static_cast<RtMidiOut*>(out)->sendMessage(message);
}

int relayThroughRtMidi(const QString& in, const QString& out, int seconds)
{
    RtMidiOut output(RtMidi::UNIX_JACK, "Bare Relay Output");
    RtMidiIn input(RtMidi::UNIX_JACK, "Bare Relay Input");
    auto portNumber = [](RtMidi& client, const QString& name) {
        for (unsigned int p = 0; p < client.getPortCount(); ++p) {
            if (QString::fromStdString(client.getPortName(p)) == name)
                return int(p);
        }
        return -1;
    };
    const int inPort = portNumber(input, in);
    const int outPort = portNumber(output, out);
    if (inPort < 0 || outPort < 0)
        return 1;
    input.setCallback(&_relay, &output);
    output.openPort(unsigned(outPort), "out");
    input.openPort(unsigned(inPort), "in");
    QThread::sleep(unsigned(seconds));
    input.closePort();
    return 0;
}

// The floor for any JACK client that passes MIDI on: every event copied from
// "bench-thru:in" to "bench-thru:out" in the same cycle, at the same frame.
jack_port_t* thruIn = nullptr;
jack_port_t* thruOut = nullptr;

int _copyEvents(jack_nframes_t frames, void*)
{
    void* inBuffer = jack_port_get_buffer(thruIn, frames);
    void* outBuffer = jack_port_get_buffer(thruOut, frames);
    jack_midi_clear_buffer(outBuffer);
    const jack_nframes_t count = jack_midi_get_event_count(inBuffer);
    for (jack_nframes_t i = 0; i < count; ++i) {
        jack_midi_event_t event;
        if (jack_midi_event_get(&event, inBuffer, i) == 0)
            jack_midi_event_write(outBuffer, event.time, event.buffer, event.size);
    }
    return 0;
}

int sameCycleThru(int seconds)
{
    jack_client_t* client = jack_client_open("bench-thru", JackNoStartServer, nullptr);
    if (!client)
        return 1;
    thruIn = jack_port_register(client, "in", JACK_DEFAULT_MIDI_TYPE, JackPortIsInput, 0);
    thruOut = jack_port_register(client, "out", JACK_DEFAULT_MIDI_TYPE, JackPortIsOutput, 0);
    jack_set_process_callback(client, &_copyEvents, nullptr);
    jack_activate(client);
    QThread::sleep(unsigned(seconds));
    jack_client_close(client);
    return 0;
}

} // namespace

BENCHMARK(BM_BareRtMidiSend)->UseManualTime()->Iterations(100);
BENCHMARK(BM_PlainPatch)->UseManualTime()->Iterations(100);
BENCHMARK(BM_FourTransforms)->UseManualTime()->Iterations(100);
BENCHMARK(BM_KeyswitchWithTwoInitializers)->UseManualTime()->Iterations(100);
BENCHMARK(BM_EightInputsOnOnePort)->UseManualTime()->Iterations(100);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    registerBuiltInTransforms();
    registerBuiltInInitializers();

    if (argc == 3 && std::string(argv[1]) == "--jack-thru")
        return sameCycleThru(std::atoi(argv[2]));
    if (argc == 5 && std::string(argv[1]) == "--rtmidi-thru")
        return relayThroughRtMidi(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                                  std::atoi(argv[4]));
    if (argc == 5 && std::string(argv[1]) == "--route")
        return routeForLatency(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                               std::atoi(argv[4]));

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
