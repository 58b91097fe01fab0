// What a live stream costs the window when the Message Inspector and the
// other editors that follow the stream are open. Run it through
// bench/run-inspector-bench.sh (offscreen platform, a throwaway preferences
// folder); no MIDI system is needed: the port manager's send tap stands in
// for the output port, and the stream enters through simulateInputMessage
// from a thread of its own, as a port's receive thread delivers it.
//
//   inspector_bench [benchmark options] [--lag-seconds N] [--rate N] [--no-lag]
//
// Goals, printed against what was measured: the receive thread makes 0 heap
// allocations per message with every editor open; the GUI thread is busy
// under 20% of the time at 1000 messages a second; the event-loop lag stays
// under 50 ms at 5000 messages a second. Without --rate, part (b) runs at
// both rates, one after the other.
//
// (a) Google Benchmark: the cost of one line appended to the Inspector's log,
//     one line per event-loop turn (the slowest way lines can come), with
//     its dialog shown: while the log is below its cap of lines, and once it
//     is full and every new line pushes the oldest out.
// (b) Event-loop lag: the main window with the keyboard panel, one editor
//     dialog of each editable transform kind (the Inspector among them), and
//     a stream of 1000 and then 5000 messages a second (--rate: one rate)
//     for N seconds each (default 15: the Inspector's log fills up after 5
//     at 1000 a second). A prober thread posts an event to
//     the GUI thread every 10 ms and the GUI thread notes how late each one
//     arrives; a mouse click from the window system waits behind the same
//     posted events. Printed: the delay's median, p99 and maximum while the
//     log is below its cap and past it, how long the window needed after the
//     stream to catch up, the memory growth, and the receive thread's
//     allocations per message.

#include "app/MainWindow.h"
#include "editors/MessageInspectorWidget.h"
#include "editors/TransformDialogManager.h"
#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/MIDIPortInfo.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/ModelMetaTypes.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformImplementations.h"
#include "processing/TransformRegistry.h"
#include "setupview/CurrentRoutingSetupWidget.h"
#include "support/AllocationCounter.h"
#include "support/LiveDisplays.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDialog>
#include <QEvent>
#include <QFile>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTextEdit>
#include <QTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const QString KeysPort = QStringLiteral("Bench Keys");
// Messages whose allocations are not counted: they warm up the passes.
constexpr int WarmUpMessages = 100;
const QString SynthPort = QStringLiteral("Bench Synth");

const QStringList EditableKinds = transformKindsWithEditors();

std::atomic<long> sendsSeen{0};

void _countSend(int, const midiMessage_t&, void*)
{
    sendsSeen.fetch_add(1, std::memory_order_relaxed);
}

// The offscreen platform says for every dialog that it cannot raise it.
QtMessageHandler defaultMessageHandler = nullptr;

void _quietPlatformNotes(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (text.startsWith(QLatin1String("This plugin does not support")))
        return;
    defaultMessageHandler(type, context, text);
}

// Runs the event loop until done() (checked every 50 ms, so the check costs
// the GUI thread next to nothing of what is measured) or the time is up.
template <typename Done> void runEventLoopUntil(Done done, int milliseconds)
{
    QEventLoop loop;
    QTimer check;
    const QDeadlineTimer deadline(milliseconds);
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (done() || deadline.hasExpired())
            loop.quit();
    });
    check.start(50);
    if (!done())
        loop.exec();
}

double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

long residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// The log's line count, whichever text widget the Inspector uses.
int logLineCount(QWidget* inspectorWidget)
{
    if (auto* plain = inspectorWidget->findChild<QPlainTextEdit*>())
        return plain->document()->blockCount();
    if (auto* rich = inspectorWidget->findChild<QTextEdit*>())
        return rich->document()->blockCount();
    return -1;
}

QWidget* inspectorWidgetIn(QDialog* dialog)
{
    return dialog ? dialog->findChild<MessageInspectorWidget*>() : nullptr;
}

QString lineNumber(int i)
{
    return QStringLiteral("Ch. %1\tNote On: C%2\tVelocity: %3")
        .arg(1 + i % 16)
        .arg(i % 8)
        .arg(i % 128);
}

// ---- (a) one line appended ---------------------------------------------------------------

// One Inspector with its dialog open; `prefill` lines first (untimed), then
// each iteration publishes one line and runs the event loop once.
void appendOneLinePerTurn(benchmark::State& state, int prefill)
{
    auto* inspector = new MessageInspector(nullptr);
    TransformDialogManager* dialogs = TransformDialogManager::GetInstance();
    dialogs->editMIDIDataTransform(inspector);
    QWidget* widget = inspectorWidgetIn(dialogs->getEditorForTransform(inspector));
    if (!widget) {
        state.SkipWithError("no Inspector editor");
        delete inspector;
        return;
    }
    QCoreApplication::processEvents();
    int i = 0;
    for (; i < prefill; ++i)
        emit inspector->mostRecentMessageDescriptionsChangedTo(lineNumber(i));
    const QDeadlineTimer filled(120000);
    while (logLineCount(widget) < prefill && !filled.hasExpired())
        QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    // Each line is told to the log at once, as a notice after a quiet
    // spell is, rather than after the notifier's rest.
    LiveDisplayNotifier* notifier = LiveDisplayNotifier::GetInstance();
    for (auto _ : state) {
        emit inspector->mostRecentMessageDescriptionsChangedTo(lineNumber(i++));
        emit notifier->liveStateChanged();
        QCoreApplication::processEvents();
    }
    state.counters["lines_in_log"] = logLineCount(widget);
    delete inspector; // closes its dialog
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_InspectorLineBelowTheCap(benchmark::State& state)
{
    appendOneLinePerTurn(state, 0);
}

void BM_InspectorLinePastTheCap(benchmark::State& state)
{
    appendOneLinePerTurn(state, MessageInspectorWidget::MaxLogLines);
}

// ---- (b) event-loop lag under a stream --------------------------------------------------

// What a player sends over 1000 messages: notes with their releases, the
// modulation wheel, pitch bend and channel pressure, on channel 1. Note 21
// (which makes an input the active one) never occurs.
midiMessage_t streamMessage(int i)
{
    const BYTE note = BYTE(36 + (i / 5) % 48);
    switch (i % 5) {
    case 0:
        return {0x90, note, BYTE(20 + i % 100)};
    case 1:
        return {0xB0, 1, BYTE(i % 128)};
    case 2:
        return {0xE0, BYTE(i % 128), BYTE(32 + i % 64)};
    case 3:
        return {0xD0, BYTE(i % 128)};
    default:
        return {0x80, note, 0};
    }
}

class LagProbe : public QObject
{
public:
    struct Sample
    {
        Clock::time_point posted;
        double delayMs;
    };

    class Event : public QEvent
    {
    public:
        explicit Event(Clock::time_point at) : QEvent(QEvent::User), postedAt(at) {}
        Clock::time_point postedAt;
    };

    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        const auto at = static_cast<Event*>(e)->postedAt;
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - at).count();
        std::lock_guard<std::mutex> lock(mutex);
        samples.push_back({at, ms});
        return true;
    }

    std::vector<Sample> takeSamples()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return samples;
    }
    size_t sampleCount()
    {
        std::lock_guard<std::mutex> lock(mutex);
        return samples.size();
    }

private:
    std::mutex mutex;
    std::vector<Sample> samples;
};

struct LagFigures
{
    size_t count = 0;
    double p50 = 0, p99 = 0, max = 0;
};

LagFigures figuresOf(std::vector<double> delays)
{
    LagFigures f;
    f.count = delays.size();
    if (delays.empty())
        return f;
    std::sort(delays.begin(), delays.end());
    auto at = [&](double q) {
        return delays[std::min(delays.size() - 1, size_t(q * delays.size()))];
    };
    f.p50 = at(0.5);
    f.p99 = at(0.99);
    f.max = delays.back();
    return f;
}

void printFigures(const char* label, const LagFigures& f)
{
    std::printf("  %-44s %6zu probes   p50 %9.1f ms   p99 %9.1f ms   max %9.1f ms\n", label,
                f.count, f.p50, f.p99, f.max);
}

// What one stream measured, for the goals.
struct StreamFigures
{
    int rate = 0;
    bool ran = false;
    double allocationsPerMessage = -1; // -1: not counted (sanitizer build)
    double guiBusyPercent = 0;
    double maxLagMs = 0;
    bool caughtUp = false;
};

StreamFigures runLag(int seconds, int rate)
{
    StreamFigures figures;
    figures.rate = rate;
    // The setup: one input on the keyboard port, one output, and one patch
    // per editable transform kind, so each transform sees every message.
    auto* setup = new MIDIRoutingSetup(QStringLiteral("Lag"), nullptr);
    auto* route = new MIDIRoute(KeysPort, AnyMIDIChannel, QStringLiteral("Keys"), setup);
    auto* output = new MIDIOutput(QStringLiteral("Everything"), route);
    std::vector<MIDIDataTransform*> transforms;
    for (const QString& kind : EditableKinds) {
        auto* patch = new MIDIPatchTarget(SynthPort, AnyMIDIChannel, kind, nullptr);
        output->addMIDIPatchTarget(patch);
        transforms.push_back(patch->createNewMIDIDataTransform(kind));
    }
    route->addMIDIOutput(output);
    setup->addMIDIRoute(route);

    auto* window = new MainWindow(nullptr);
    window->resize(1200, 800);
    window->show();
    MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
    window->getCurrentRoutingSetupWidget()->setKeyboardVisible(true);
    MessageInspector* inspector = nullptr;
    for (MIDIDataTransform* t : transforms) {
        TransformDialogManager::GetInstance()->editMIDIDataTransform(t);
        if (auto* i = qobject_cast<MessageInspector*>(t))
            inspector = i;
    }
    QWidget* inspectorWidget =
        inspectorWidgetIn(TransformDialogManager::GetInstance()->getEditorForTransform(inspector));
    const QDeadlineTimer settle(2000);
    while (!settle.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    if (!route->isActive() || !inspectorWidget) {
        std::fprintf(stderr, "the setup did not come up\n");
        return figures;
    }

    const int keysIndex = MIDIPortInfo::GetInstance()->getIndexOfInputPortNamed(KeysPort);
    const long rssBefore = residentKilobytes();
    const int total = seconds * rate;
    std::atomic<bool> streaming{true};
    std::atomic<long> fed{0};
    std::atomic<long> receiveAllocations{0};
    const Clock::time_point start = Clock::now();

    // The receive thread: one message a millisecond, on schedule (a late
    // message is sent at once, as a port's backlog would be).
    std::thread receiver([&] {
        const bool counting = AllocationCounter::isAvailable();
        long allocations = 0;
        for (int i = 0; i < total; ++i) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(i * 1000000LL / rate));
            midiMessage_t message = streamMessage(i);
            // The first messages warm up what passes keep (the Inspector's
            // text buffer grows to the longest text once).
            const bool counted = counting && i >= WarmUpMessages;
            if (counted)
                AllocationCounter::start();
            MIDIPortIOManager::GetInstance()->simulateInputMessage(keysIndex, 0.0, &message);
            if (counted)
                allocations += AllocationCounter::stop();
            fed.fetch_add(1, std::memory_order_relaxed);
        }
        receiveAllocations = counting ? allocations : -1;
        streaming = false;
    });

    LagProbe probe;
    std::atomic<long> probesPosted{0};
    std::thread prober([&] {
        while (streaming.load()) {
            QCoreApplication::postEvent(&probe, new LagProbe::Event(Clock::now()));
            probesPosted.fetch_add(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });

    // The GUI thread runs its event loop as the application's exec() does,
    // sleeping while nothing is to be done.
    const double guiCpuBefore = threadCpuMs();
    runEventLoopUntil([&] { return !streaming.load(); }, 600000);
    const double guiCpuMs = threadCpuMs() - guiCpuBefore;
    receiver.join();
    prober.join();
    const Clock::time_point streamEnd = Clock::now();
    const long rssAtEnd = residentKilobytes();

    // Catching up: every probe delivered, or two minutes.
    runEventLoopUntil([&] { return probe.sampleCount() >= size_t(probesPosted.load()); }, 120000);
    const double catchUpMs =
        std::chrono::duration<double, std::milli>(Clock::now() - streamEnd).count();
    const bool caughtUp = probe.sampleCount() >= size_t(probesPosted.load());

    const auto capReached =
        start + std::chrono::microseconds(MessageInspectorWidget::MaxLogLines * 1000000LL / rate);
    std::vector<double> below, past, all;
    LagProbe::Sample worst{start, 0.0};
    for (const LagProbe::Sample& s : probe.takeSamples()) {
        (s.posted < capReached ? below : past).push_back(s.delayMs);
        all.push_back(s.delayMs);
        if (s.delayMs > worst.delayMs)
            worst = s;
    }

    std::printf("\n== (b) Event-loop lag: main window, keyboard panel, %d transform editor "
                "dialogs (Inspector included), %d messages at %d a second\n",
                int(EditableKinds.size()), total, rate);
    printFigures("while the Inspector's log is below its cap", figuresOf(below));
    printFigures("once the log is full (past its cap)", figuresOf(past));
    printFigures("whole stream", figuresOf(all));
    // A lone spike on a busy machine is often the scheduler, not the window.
    std::printf("  the worst probe was posted %.2f s into the stream\n",
                std::chrono::duration<double>(worst.posted - start).count());
    std::printf("  probes posted %ld, delivered %zu%s\n", probesPosted.load(), probe.sampleCount(),
                caughtUp ? "" : " (the rest still queued after 2 minutes)");
    std::printf("  GUI thread busy %.0f%% of the stream\n",
                100.0 * guiCpuMs /
                    std::chrono::duration<double, std::milli>(streamEnd - start).count());
    std::printf("  after the stream the window needed %.0f ms to catch up\n", catchUpMs);
    std::printf("  resident memory: %ld kB before, %ld kB when the stream ended (%+ld kB)\n",
                rssBefore, rssAtEnd, rssAtEnd - rssBefore);
    std::printf("  lines in the Inspector's log: %d (cap %d); messages fed %ld, sends %ld\n",
                logLineCount(inspectorWidget), MessageInspectorWidget::MaxLogLines, fed.load(),
                sendsSeen.load());
    const long counted = std::max<long>(1, fed.load() - WarmUpMessages);
    if (receiveAllocations.load() >= 0)
        std::printf("  receive thread: %ld heap allocations in %ld messages after the first %d"
                    " (%.3f per message)\n",
                    receiveAllocations.load(), counted, WarmUpMessages,
                    double(receiveAllocations.load()) / double(counted));
    std::fflush(stdout);

    figures.ran = true;
    if (receiveAllocations.load() >= 0)
        figures.allocationsPerMessage = double(receiveAllocations.load()) / double(counted);
    figures.guiBusyPercent =
        100.0 * guiCpuMs / std::chrono::duration<double, std::milli>(streamEnd - start).count();
    figures.maxLagMs = figuresOf(all).max;
    figures.caughtUp = caughtUp;

    TransformDialogManager::GetInstance()->closeAllTransformEditors();
    MIDIRoutingSetupManager::GetInstance()->clearCurrentRoutingSetup(true);
    delete window;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return figures;
}

const char* verdict(bool met)
{
    return met ? "met" : "NOT met";
}

// The goals against the streams that measure them; false when one is missed.
bool printGoals(const std::vector<StreamFigures>& streams)
{
    std::printf("\n== Goals\n");
    bool allMet = true;
    for (const StreamFigures& f : streams) {
        if (!f.ran) {
            std::printf("  stream at %d a second did not run\n", f.rate);
            allMet = false;
            continue;
        }
        if (f.allocationsPerMessage >= 0) {
            const bool met = f.allocationsPerMessage == 0.0;
            allMet = allMet && met;
            std::printf("  receive thread at %5d a second: %6.2f heap allocations per message"
                        "   (goal 0)        %s\n",
                        f.rate, f.allocationsPerMessage, verdict(met));
        }
        if (f.rate == 1000) {
            const bool met = f.guiBusyPercent < 20.0;
            allMet = allMet && met;
            std::printf("  GUI thread at  %5d a second: busy %5.1f%% of the stream"
                        "        (goal under 20%%) %s\n",
                        f.rate, f.guiBusyPercent, verdict(met));
        } else {
            std::printf("  GUI thread at  %5d a second: busy %5.1f%% of the stream\n", f.rate,
                        f.guiBusyPercent);
        }
        if (f.rate == 5000) {
            const bool met = f.maxLagMs < 50.0 && f.caughtUp;
            allMet = allMet && met;
            std::printf("  event loop at  %5d a second: lag at most %6.1f ms"
                        "       (goal under 50 ms) %s\n",
                        f.rate, f.maxLagMs, verdict(met));
        } else {
            std::printf("  event loop at  %5d a second: lag at most %6.1f ms\n", f.rate,
                        f.maxLagMs);
        }
    }
    return allMet;
}

} // namespace

BENCHMARK(BM_InspectorLineBelowTheCap)->Iterations(2000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_InspectorLinePastTheCap)->Iterations(500)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    int lagSeconds = 15;
    std::vector<int> rates{1000, 5000};
    bool lag = true;
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        if (std::strcmp(argv[i], "--lag-seconds") == 0 && i + 1 < argc)
            lagSeconds = std::max(6, std::atoi(argv[++i]));
        else if (std::strcmp(argv[i], "--rate") == 0 && i + 1 < argc)
            rates = {std::max(100, std::atoi(argv[++i]))};
        else if (std::strcmp(argv[i], "--no-lag") == 0)
            lag = false;
        else
            rest.push_back(argv[i]);
    }
    int restCount = int(rest.size());

    defaultMessageHandler = qInstallMessageHandler(&_quietPlatformNotes);
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication::setDesktopSettingsAware(false);
    QApplication app(argc, argv);
    MIDIPortInfo::setInstanceBeforeFirstUse(new MIDIPortInfo({KeysPort}, {SynthPort}));
    MIDIPortIOManager::GetInstance()->setSendTap(&_countSend, nullptr);
    registerModelMetaTypes();
    registerBuiltInTransforms();
    registerBuiltInInitializers();

    std::printf("== (a) One line appended to the Inspector's log per event-loop turn, "
                "dialog shown\n");
    std::fflush(stdout);
    benchmark::Initialize(&restCount, rest.data());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::fflush(stdout);

    int result = 0;
    if (lag) {
        std::vector<StreamFigures> streams;
        for (int rate : rates)
            streams.push_back(runLag(lagSeconds, rate));
        // A benchmark reports; only a stream that did not run fails it.
        printGoals(streams);
        for (const StreamFigures& f : streams)
            result = f.ran ? result : 1;
    }
    MIDIPortIOManager::GetInstance()->removeAllPortRequirements();
    return result;
}
