/*
 * Data-driven QtTest checks for the pitch-change, channel-aftertouch and inspector transforms,
 * each run through a TransformPassRunner built from a chain spec such as "Velocity To CC >
 * Inspector". Row slots pair a chain either with hex input and expected output or with an expected
 * description, and hand each row to checkPassRow or checkDescriptionRow. The other slots take a
 * transform out of the runner by index, downcast it to MessageInspector and watch its signals with
 * QSignalSpy. Preferences are cleared and the built-in transforms registered once, before any slot
 * runs.
 */
#include "TransformPassRunner.h"

#include "midi/AppPrefs.h"

#include <QSignalSpy>
#include <QTest>

class PitchAftertouchInspectorTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Done before any runner is built, because inspector text such as the note name for 0x3C
        // reads the MiddleCName preference.
        removeAllPrefValues();
        // Chain specs below name transforms by their registered names, so registration has to come
        // before the first TransformPassRunner.
        registerBuiltInTransforms();
    }

    void passes_data()
    {
        addPassColumns();

        // In these rows " ; " separates input messages, "," separates the outputs of one input and
        // "-" means no output. Invert mirrors the 14-bit value: E3 00 40 is 0x40<<7 = 8192, and
        // 16383 - 8192 = 8191 comes out as LSB 7F, MSB 3F. The CC on the last input passes
        // unchanged.
        QTest::newRow("invert") << "Invert Pitch Change"
                                << "E0 00 00 ; E0 7F 7F ; E3 00 40 ; B0 01 02"
                                << "E0 7F 7F ; E0 00 00 ; E3 7F 3F ; B0 01 02";
        // The CC is sent on the pitch message's channel and takes the pitch MSB (third byte) as
        // its value. It goes out ahead of the untouched pitch message and uses CC1 when no byte1
        // is given, so E1 00 40 gives B1 01 40. Aftertouch D0 passes through.
        QTest::newRow("pitch to cc") << "Pitch Change To CC"
                                     << "E1 00 40 ; E0 7F 7F ; E0 7F 00 ; D0 10"
                                     << "B1 01 40, E1 00 40 ; B0 01 7F, E0 7F 7F ; "
                                        "B0 01 00, E0 7F 00 ; D0 10";
        // Pitch change on channel 6 is dropped, while the CC after it passes.
        QTest::newRow("ignore pitch") << "Ignore Pitch Change"
                                      << "E5 00 40 ; B0 01 02"
                                      << "- ; B0 01 02";
        // {byte1=2} sets the CC number, so D3 50 becomes CC2 with the pressure as its value, ahead
        // of the original. Polyphonic aftertouch A3 is left alone.
        QTest::newRow("aftertouch to cc") << "Channel Aftertouch To CC {byte1=2}"
                                          << "D3 50 ; A3 3C 50"
                                          << "B3 02 50, D3 50 ; A3 3C 50";
        // Channel aftertouch is dropped on both D0 and DF, while polyphonic aftertouch A0 passes.
        QTest::newRow("ignore aftertouch") << "Ignore Channel Aftertouch"
                                           << "D0 10 ; DF 7F ; A0 3C 10"
                                           << "- ; - ; A0 3C 10";
        // An inspector at the end of a chain forwards what reaches it, here the CC added by
        // Velocity To CC plus the note.
        QTest::newRow("inspector changes nothing") << "Velocity To CC > Inspector"
                                                   << "90 3C 64"
                                                   << "B0 0B 64, 90 3C 64";
    }

    void passes() { checkPassRow(); }

    void scaleDown_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("scaled");
        // The rows fit dropping the low seven bits of the 14-bit value: 8192/128 = 64, 16383/128
        // rounds down to 127, 127 gives 0 and 128 gives 1.
        QTest::newRow("centre") << 8192 << 64;
        QTest::newRow("top") << 16383 << 127;
        QTest::newRow("127") << 127 << 0;
        QTest::newRow("128") << 128 << 1;
    }

    void scaleDown()
    {
        QFETCH(int, value);
        QFETCH(int, scaled);
        QCOMPARE(int(scaleDownPitchBendValue((unsigned short)value)), scaled);
    }

    void descriptions_data()
    {
        addDescriptionColumns();
        QTest::newRow("invert") << "Invert Pitch Change"
                                << "Invert Pitch Change";
        // Descriptions reflect parameters: byte1=4 shows as CC4, a default aftertouch CC shows as
        // CC1, and {bypass} appends " (bypassed)".
        QTest::newRow("pitch to cc") << "Pitch Change To CC {byte1=4}"
                                     << "Pitch Change to CC4";
        QTest::newRow("ignore pitch") << "Ignore Pitch Change"
                                      << "Ignore Pitch Change";
        QTest::newRow("aftertouch to cc") << "Channel Aftertouch To CC"
                                          << "Channel Aftertouch to CC1";
        QTest::newRow("aftertouch to cc bypassed") << "Channel Aftertouch To CC {bypass}"
                                                   << "Channel Aftertouch to CC1 (bypassed)";
        QTest::newRow("ignore aftertouch") << "Ignore Channel Aftertouch"
                                           << "Ignore Channel Aftertouch";
        QTest::newRow("inspector") << "Inspector"
                                   << "Inspector";
    }

    void descriptions() { checkDescriptionRow(); }

    void inspectorAfterIgnoreAllNotesSeesNothing()
    {
        TransformPassRunner runner("Ignore All Notes > Inspector");
        // runner.at counts chain positions from zero, so 1 is the inspector behind Ignore All
        // Notes.
        auto* inspector = dynamic_cast<MessageInspector*>(runner.at(1));
        QSignalSpy text(inspector, &MessageInspector::mostRecentMessageDescriptionsChangedTo);
        QSignalSpy handled(inspector, &MIDIDataTransform::handledAMessage);
        QCOMPARE(runner.passHex("90 3C 64"), QString("-"));
        // Even when nothing reaches it, the inspector emits its text signal once, with an empty
        // string, and reports no handled message.
        QCOMPARE(text.count(), 1);
        QCOMPARE(text.at(0).at(0).toString(), QString());
        QCOMPARE(handled.count(), 0);
        QCOMPARE(inspector->getMostRecentMessageDescriptions(), QString());
    }

    void inspectorDescribesEveryMessageInListOrder()
    {
        TransformPassRunner runner("Velocity To CC > Inspector");
        auto* inspector = dynamic_cast<MessageInspector*>(runner.at(1));
        QSignalSpy text(inspector, &MessageInspector::mostRecentMessageDescriptionsChangedTo);
        QSignalSpy handled(inspector, &MIDIDataTransform::handledAMessage);
        runner.passHex("90 3C 64");
        // One line per message, in the order the chain emitted them (note first, then the added
        // CC), with tab-separated fields. handledAMessage fires once for each message.
        const QString expected = "Ch. 1\tNote On: C4\tVelocity: 100\nCh. 1\tCC11\tValue: 100";
        QCOMPARE(text.at(0).at(0).toString(), expected);
        QCOMPARE(inspector->getMostRecentMessageDescriptions(), expected);
        QCOMPARE(handled.count(), 2);
    }

    void inspectorFollowsMiddleCName()
    {
        TransformPassRunner runner("Inspector");
        auto* inspector = dynamic_cast<MessageInspector*>(runner.at(0));
        // The preference is read at each pass, so the same note 0x3C is named C3 here and C4
        // below. A note off shows no velocity field.
        setStringPrefValue(PrefKeys::MiddleCName, "C3");
        runner.passHex("90 3C 64");
        QCOMPARE(inspector->getMostRecentMessageDescriptions(),
                 QString("Ch. 1\tNote On: C3\tVelocity: 100"));
        setStringPrefValue(PrefKeys::MiddleCName, "C4");
        runner.passHex("80 3C 00");
        QCOMPARE(inspector->getMostRecentMessageDescriptions(), QString("Ch. 1\tNote Off: C4"));
    }

    void bypassedInspectorKeepsItsText()
    {
        TransformPassRunner runner("Inspector");
        auto* inspector = dynamic_cast<MessageInspector*>(runner.at(0));
        runner.passHex("B0 01 02");
        const QString before = inspector->getMostRecentMessageDescriptions();
        // Bypass is set before the spy is attached, so the spy only sees the second pass. A
        // bypassed inspector neither emits nor replaces its text.
        inspector->setBypassed(true);
        QSignalSpy text(inspector, &MessageInspector::mostRecentMessageDescriptionsChangedTo);
        runner.passHex("B0 01 03");
        QCOMPARE(text.count(), 0);
        QCOMPARE(inspector->getMostRecentMessageDescriptions(), before);
    }

    void parameterlessKinds_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("editable");
        // Only the three settingless transforms report false; the inspector counts as editable.
        QTest::newRow("invert") << "Invert Pitch Change" << false;
        QTest::newRow("pitch to cc") << "Pitch Change To CC" << true;
        QTest::newRow("ignore pitch") << "Ignore Pitch Change" << false;
        QTest::newRow("aftertouch to cc") << "Channel Aftertouch To CC" << true;
        QTest::newRow("ignore aftertouch") << "Ignore Channel Aftertouch" << false;
        QTest::newRow("inspector") << "Inspector" << true;
    }

    void parameterlessKinds()
    {
        QFETCH(QString, name);
        QFETCH(bool, editable);
        TransformPassRunner runner(name);
        QCOMPARE(runner.at(0)->hasEditableParameters(), editable);
    }
};

QTEST_MAIN(PitchAftertouchInspectorTest)
#include "PitchAftertouchInspectorTest.moc"
