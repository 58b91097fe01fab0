/*
 * Checks the controller-message transforms by table. Each passes row builds a chain of transforms
 * by name, plays hex MIDI messages through it and compares what is sent. Each descriptions row
 * compares the text a configured transform gives. initTestCase registers the built-in transforms,
 * and that has to happen before any row looks a name up. Three further slots watch the signals a
 * transform emits during passes and check which kinds report editable parameters.
 */
#include "TransformPassRunner.h"

#include <QSignalSpy>
#include <QTest>

class ControllerTransformsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { registerBuiltInTransforms(); }

    void passes_data()
    {
        addPassColumns();

        // The default Change CC# renumbers CC11 to CC7, so 0x0B becomes 0x07, as the descriptions
        // row states. The existing CC7 passes unchanged. So does the Note On whose second byte is
        // 0x0B, which shows that only control changes are matched.
        QTest::newRow("change cc#") << "Change CC#"
                                    << "B1 0B 64 ; B1 07 05 ; 90 0B 64"
                                    << "B1 07 64 ; B1 07 05 ; 90 0B 64";
        // With byte2 set to 11, the source and target numbers are equal. The message comes out
        // once and unchanged.
        QTest::newRow("change cc# equal numbers") << "Change CC# {byte2=11}"
                                                  << "B0 0B 01"
                                                  << "B0 0B 01";
        // map[64]=0 rewrites value 0x40 (64) to 0 for CC1. CC2 is a different controller and
        // passes. The CC1 with value 0x41 (65) hits an entry the row did not set and comes out as
        // it went in.
        QTest::newRow("cc map") << "CC Map {map[64]=0}"
                                << "B0 01 40 ; B0 02 40 ; B5 01 41"
                                << "B0 01 00 ; B0 02 40 ; B5 01 41";
        // The default CC Copy sends a CC11 copy carrying the same value 0x32 before the incoming
        // CC1, within one step. CC2 is not copied.
        QTest::newRow("cc copy") << "CC Copy"
                                 << "B4 01 32 ; B4 02 32"
                                 << "B4 0B 32, B4 01 32 ; B4 02 32";
        // Fault guarded: copying onto the same number fed the copy back to
        // the transform for ever.
        QTest::newRow("cc copy onto itself ends") << "CC Copy {byte2=1}"
                                                  << "B0 01 32"
                                                  << "B0 01 32, B0 01 32";
        // The default Ignore CC removes CC7 on any channel, here channel indexes 3 and 0. CC8
        // passes.
        QTest::newRow("ignore cc") << "Ignore CC"
                                   << "B3 07 10 ; B0 07 7F ; B3 08 10"
                                   << "- ; - ; B3 08 10";
        // Every control change is removed, including controller 0x7B. Pitch bend and Note On pass.
        QTest::newRow("ignore all controllers") << "Ignore All Controllers"
                                                << "B0 7B 00 ; B9 01 02 ; E0 00 40 ; 90 3C 64"
                                                << "- ; - ; E0 00 40 ; 90 3C 64";

        // Chain order.
        QTest::newRow("renumber then map") << "Change CC# {byte1=1 byte2=11} > "
                                              "CC Map {byte1=11 map[5]=99}"
                                           << "B0 01 05"
                                           << "B0 0B 63";
        // Order decides the result here. The map, set for CC11, sees the incoming CC1 and leaves
        // value 5 alone; the renumbering then turns it into CC11, giving B0 0B 05. In the row
        // above the renumbering runs first, so the map sees CC11 with value 5 and sends 99 (0x63).
        QTest::newRow("map then renumber") << "CC Map {byte1=11 map[5]=99} > "
                                              "Change CC# {byte1=1 byte2=11}"
                                           << "B0 01 05"
                                           << "B0 0B 05";
        // Fault guarded: a second match in one pass overwrote the single
        // generated buffer (B0 0B 07 twice, the incoming copy lost).
        QTest::newRow("second copy in one pass")
            << "CC Copy {byte1=1 byte2=5} > CC Map {byte1=5 map[50]=7} > "
               "Change CC# {byte1=5 byte2=1} > CC Copy {byte1=1 byte2=11}"
            << "B0 01 32"
            << "B0 0B 07, B0 0B 32, B0 01 07, B0 01 32";
        // Several copies of one pass, and a second pass reusing the buffers.
        QTest::newRow("copies of copies")
            << "CC Copy {byte1=1 byte2=2} > CC Copy {byte1=2 byte2=3} > "
               "CC Copy {byte1=3 byte2=4}"
            << "B0 01 10 ; B0 01 11"
            << "B0 04 10, B0 03 10, B0 02 10, B0 01 10 ; "
               "B0 04 11, B0 03 11, B0 02 11, B0 01 11";
    }

    void passes() { checkPassRow(); }

    void descriptions_data()
    {
        addDescriptionColumns();
        QTest::newRow("change cc#") << "Change CC#"
                                    << "Change CC11 to CC7";
        // Setting byte1 changes the controller number named in the description to CC74.
        QTest::newRow("cc map") << "CC Map {byte1=74}"
                                << "CC74 Map";
        // Bypassing keeps the default CC1 in the text and appends "(bypassed)".
        QTest::newRow("cc map bypassed") << "CC Map {bypass}"
                                         << "CC1 Map (bypassed)";
        QTest::newRow("cc copy") << "CC Copy"
                                 << "Copy CC1 to CC11";
        QTest::newRow("ignore cc") << "Ignore CC"
                                   << "Ignore CC7";
        QTest::newRow("ignore all") << "Ignore All Controllers"
                                    << "Ignore All Controllers";
    }

    void descriptions() { checkDescriptionRow(); }

    // Only the CC1 message is handled, so each signal fires once. The CC2 pass emits neither
    // signal.
    void ccMapSignalsTheIncomingValue()
    {
        TransformPassRunner runner("CC Map {map[64]=0}");
        QSignalSpy handled(runner.at(0), &MIDIDataTransform::handledAMessage);
        QSignalSpy last(runner.at(0), &MIDIDataTransform::lastValueReceived);
        runner.passHex("B0 01 40");
        runner.passHex("B0 02 40");
        QCOMPARE(handled.count(), 1);
        QCOMPARE(last.count(), 1);
        // The reported value is the incoming 0x40 (64), not the mapped 0 that was sent.
        QCOMPARE(last.at(0).at(0).value<unsigned char>(), (unsigned char)64);
    }

    // CC Copy makes a CC7 copy and the default Ignore CC removes it, so only the original leaves.
    // The blocker counts one handled message for that pass. The second pass is CC2, which makes no
    // CC7 copy, so the count stays at 1.
    void removingKindsSignalOncePerPass()
    {
        TransformPassRunner runner("CC Copy {byte2=7} > Ignore CC");
        QSignalSpy handled(runner.at(1), &MIDIDataTransform::handledAMessage);
        QCOMPARE(runner.passHex("B0 01 05"), QString("B0 01 05"));
        QCOMPARE(handled.count(), 1);
        runner.passHex("B0 02 05");
        QCOMPARE(handled.count(), 1);
    }

    void parameterlessKinds()
    {
        // CCBlocker reports no editable parameters, while CCCopy reports some.
        QVERIFY(!CCBlocker(nullptr).hasEditableParameters());
        QVERIFY(CCCopy(nullptr).hasEditableParameters());
    }
};

QTEST_MAIN(ControllerTransformsTest)
#include "ControllerTransformsTest.moc"
