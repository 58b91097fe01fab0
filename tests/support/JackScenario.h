#ifndef PLEXWYN_TESTS_SUPPORT_JACKSCENARIO_H
#define PLEXWYN_TESTS_SUPPORT_JACKSCENARIO_H

// One scenario that moves real MIDI over the private JACK server
// (JackTestServer), judged only on attempts during which JACK kept up.
//
// The dummy driver runs without realtime scheduling, so on a busy machine it
// runs cycles late, and a late cycle can drop the MIDI events of the ports
// involved; a stand-in keyboard (TestKeyboardPort) also refuses what its
// queue cannot hold when JACK does not empty it in time. An attempt that
// fails while either happened proves nothing about the program: the
// scenario is run again, from the clean state `startAgain` restores, at most
// `attempts` times in all. The test fails (once, at the check that failed,
// saying what JACK did meanwhile) when
//  - an attempt fails during which the program's ports refused an event
//    (JackTestServer::programEventsRefused): lost by the program, late
//    cycles or not;
//  - an attempt fails during which JACK ran no cycle late and no keyboard
//    refused an event: a fault of the program (or of the test), never
//    retried;
//  - every attempt failed while JACK ran late or a keyboard refused events.
// An attempt that passes settles it, late cycles or not. On a quiet machine
// a scenario runs once and costs nothing more.
//
// Inside the scenario, check what passed through JACK with JACK_VERIFY,
// JACK_VERIFY2 and JACK_COMPARE: a failed one ends the attempt, not the test.
// QVERIFY, QCOMPARE and the like stay right for what JACK cannot change (a
// widget's value, a port's registration): they end the test at once, with
// no second attempt. The scenario runs on the test's thread and may turn
// the event loop; only the checks of that thread are counted.
//
//     void EngineJackTest::notesPassThrough()
//     {
//         runJackScenario(jack, [&] {
//             makeInput(...);                          // from a clean state
//             keys->send({0x90, 60, 100});
//             JACK_VERIFY(synthA->waitForMessages(1));
//             JACK_COMPARE(synthA->messages(), (Messages{{0x90, 60, 100}}));
//         }, [&] { cleanup(); init(); });              // before each retry
//     }
//
// Returns true when an attempt passed. When the scenario is the last thing
// the test function does, the result may be ignored: a failure has been
// recorded already.

#include "midi/MIDITypes.h"

#include <QDebug>
#include <QString>
#include <QStringList>

#include <functional>
#include <type_traits>
#include <vector>

class JackTestServer;

constexpr int JackScenarioAttempts = 4;

bool runJackScenario(JackTestServer& jack, const std::function<void()>& scenario,
                     const std::function<void()>& startAgain = {},
                     int attempts = JackScenarioAttempts);

namespace JackScenarioCheck {

// Records the first failure of the running attempt (outside a scenario: a
// failure of the test, as QVERIFY would). Returns false.
bool fail(const QString& text, const char* file, int line);

QString describe(const midiMessage_t& message);
QString describe(const std::vector<midiMessage_t>& messages);
QString describe(const QStringList& texts);
template <typename T> QString describe(const T& value)
{
    if constexpr (std::is_same_v<T, bool>) {
        return value ? QStringLiteral("true") : QStringLiteral("false");
    } else if constexpr (std::is_arithmetic_v<T>) {
        return QString::number(value);
    } else {
        QString text;
        QDebug(&text).nospace() << value;
        return text;
    }
}

inline bool verify(bool ok, const char* expression, const char* description, const char* file,
                   int line)
{
    if (ok)
        return true;
    QString text = QStringLiteral("'%1' returned FALSE.").arg(QLatin1String(expression));
    if (description && *description)
        text += QStringLiteral(" (%1)").arg(QString::fromUtf8(description));
    return fail(text, file, line);
}

template <typename T>
bool compare(const T& actual, const T& expected, const char* actualExpression,
             const char* expectedExpression, const char* file, int line)
{
    if (actual == expected)
        return true;
    return fail(QStringLiteral("Compared values are not the same\n   Actual   (%1): %2\n"
                               "   Expected (%3): %4")
                    .arg(QLatin1String(actualExpression), describe(actual),
                         QLatin1String(expectedExpression), describe(expected)),
                file, line);
}

} // namespace JackScenarioCheck

// Like QVERIFY, QVERIFY2 and QCOMPARE, but a failure ends the attempt of the
// running JACK scenario (see above). Only in functions that return void.
#define JACK_VERIFY(statement)                                                                     \
    JACK_SCENARIO_END_UNLESS_(JackScenarioCheck::verify(static_cast<bool>(statement), #statement,  \
                                                        nullptr, __FILE__, __LINE__))
#define JACK_VERIFY2(statement, description)                                                       \
    JACK_SCENARIO_END_UNLESS_(JackScenarioCheck::verify(static_cast<bool>(statement), #statement,  \
                                                        description, __FILE__, __LINE__))
#define JACK_COMPARE(actual, expected)                                                             \
    JACK_SCENARIO_END_UNLESS_(                                                                     \
        JackScenarioCheck::compare(actual, expected, #actual, #expected, __FILE__, __LINE__))

#define JACK_SCENARIO_END_UNLESS_(check)                                                           \
    do {                                                                                           \
        if (!(check))                                                                              \
            return;                                                                                \
    } while (false)

#endif // PLEXWYN_TESTS_SUPPORT_JACKSCENARIO_H
