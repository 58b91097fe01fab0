// The golden setup file: every element, every attribute the writer writes,
// every escape of the text form, raw control characters, non-ASCII names and
// all 27 initializer and transform kinds. Read, it must give exactly the
// values of the table below; written again, exactly the file's bytes.

#include "ModelTestRig.h"
#include "SetupDescription.h"

#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/SetupFileReaderWriter.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// QFINDTESTDATA gives an empty string when the data file cannot be found, which initTestCase
// checks before reading.
QString goldenPath()
{
    return QFINDTESTDATA("data/golden-setup.ms");
}

// Builds the line describeInput writes, with its fields in the same order, so a table row can be
// typed as plain arguments.
QString input(QString name, int innards, QString port, int channel, int method, int specificity,
              int colour, int activeOutput)
{
    return QString("name=[%1] innards=%2 port=[%3] channel=%4 method=%5 specificity=%6 "
                   "colour=%7 active output=%8")
        .arg(name)
        .arg(innards)
        .arg(port)
        .arg(channel)
        .arg(method)
        .arg(specificity)
        .arg(colour)
        .arg(activeOutput);
}

// Every output and patch in the golden file shows its innards, so innards=1 is fixed here and in
// patch().
QString output(QString name, int active, int main, int range, int colour)
{
    return QString("name=[%1] innards=1 active=%2 main=%3 range=%4 colour=%5")
        .arg(name)
        .arg(active)
        .arg(main)
        .arg(range)
        .arg(colour);
}

QString patch(QString name, int muted, QString port, int channel, int delayType, int delay,
              int colour)
{
    return QString("name=[%1] innards=1 muted=%2 port=[%3] channel=%4 delay type=%5 delay=%6 "
                   "colour=%7")
        .arg(name)
        .arg(muted)
        .arg(port)
        .arg(channel)
        .arg(delayType)
        .arg(delay)
        .arg(colour);
}

// The line describeInitializer writes. int1 stays 0 except in the pitch bend row.
QString initializer(QString name, int innards, int byte1, int byte2, int byte3, int int1)
{
    return QString("name=[%1] innards=%2 bytes=%3,%4,%5 int1=%6")
        .arg(name)
        .arg(innards)
        .arg(byte1)
        .arg(byte2)
        .arg(byte3)
        .arg(int1);
}

// Expected transform line, filled by aggregate initialization in field order. For example,
// T{"Transpose", 1, 0, 0, 0, 0, -5, 1} means innards 1, bypass 0, all bytes 0, int1 -5 and int2 1.
// Fields left out keep the defaults below, so T{"Invert Pitch Change"} expects shown innards, no
// bypass, zero values, the identity map and no position.
struct T
{
    QString name;
    int innards = 1;
    int bypass = 0;
    int byte1 = 0;
    int byte2 = 0;
    int byte3 = 0;
    int int1 = 0;
    int int2 = 0;
    QString map = "identity";
    QString position = "none";

    // Converts implicitly, so a T can be passed where row() takes the expected QString.
    operator QString() const
    {
        return QString("name=[%1] innards=%2 bypass=%3 bytes=%4,%5,%6 int1=%7 int2=%8 map=%9 "
                       "position=%10")
            .arg(name)
            .arg(innards)
            .arg(bypass)
            .arg(byte1)
            .arg(byte2)
            .arg(byte3)
            .arg(int1)
            .arg(int2)
            .arg(map, position);
    }
};

// Keys of the two patches that carry initializers and transforms. The row keys below are built
// from them.
const char* const Grand = "input 0 output 0 patch 0";
const char* const Pad = "input 0 output 1 patch 0";

} // namespace

class SetupFileGoldenTest : public QObject
{
    Q_OBJECT

private:
    // Read once in initTestCase and shared by every test, then deleted in cleanupTestCase.
    MIDIRoutingSetup* setup = nullptr;
    SetupDescription description;
    // readsEveryValue's data function runs before theTableCoversEveryObject, because QtTest calls
    // the slots in the order they are declared. Running the coverage test on its own would find
    // this list empty.
    QStringList tableObjects; // filled by readsEveryValue_data

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        QVERIFY(!goldenPath().isEmpty());
        // Created with an empty name and no parent: the read fills in the name, and the test owns
        // the object.
        setup = new MIDIRoutingSetup(QString(), nullptr);
        // If the read fails, the reader's last error text becomes the failure message.
        QVERIFY2(SetupFileReaderWriter::GetInstance()->readSetupFromDisk(setup, goldenPath()),
                 qPrintable(SetupFileReaderWriter::GetInstance()->getLastErrorString()));
        // Described once here, so every row and test looks values up instead of walking the setup
        // again.
        description = describeSetup(setup);
    }

    void cleanupTestCase() { delete setup; }

    void readsEveryValue_data()
    {
        QTest::addColumn<QString>("object");
        QTest::addColumn<QString>("expected");
        // Each row both records its key for the coverage test and becomes a data row named after
        // that key.
        auto row = [this](const QString& object, const QString& expected) {
            tableObjects << object;
            QTest::newRow(qPrintable(object)) << object << expected;
        };
        // Joins a key prefix and an index. For example, in("input 0 output 0 patch 0 transform",
        // 3) gives "input 0 output 0 patch 0 transform 3".
        auto in = [](const char* place, int i) { return QString("%1 %2").arg(place).arg(i); };

        row("setup", QString::fromUtf8("name=[Golden & <Stage> \"Rig\"] innards=1 active input=1"));
        row("input 0",
            input(QString::fromUtf8("Keys ]]> Flügel\tTab"), 0, "Keys In", 127, 1, 0, 3, 0));
        row("input 0 output 0", output("Piano\nTwo lines", 1, 0, 0, -1));
        row(Grand, patch("Grand & <Bright>", 0, "Synth A", 0, 0, 0, -1));
        const QString grandInit = QString(Grand) + " initializer";
        row(in(qPrintable(grandInit), 0), initializer("Note On", 1, 36, 100, 0, 0));
        row(in(qPrintable(grandInit), 1), initializer("Note Off", 1, 36, 0, 0, 0));
        row(in(qPrintable(grandInit), 2), initializer("Program Change", 0, 17, 0, 0, 0));
        row(in(qPrintable(grandInit), 3), initializer("Volume", 1, 7, 90, 0, 0));
        row(in(qPrintable(grandInit), 4), initializer("CC", 1, 64, 127, 5, 0));
        row(in(qPrintable(grandInit), 5), initializer("Pitch Bend", 1, 0, 0, 0, 12000));
        const QString grandT = QString(Grand) + " transform";
        row(in(qPrintable(grandT), 0), T{"Transpose", 1, 0, 0, 0, 0, -5, 1});
        // Three values fill the name, innards and bypass, and the fourth fills byte1. This row
        // expects bypass=1 and bytes=48,0,0.
        row(in(qPrintable(grandT), 1), T{"Converge On Note", 1, 1, 48});
        // The fields up to int2 are given only to reach the last two: the identity map and the
        // position 240,-16.
        row(in(qPrintable(grandT), 2),
            T{"Velocity Map", 1, 0, 0, 0, 0, 0, 0, "identity", "240,-16"});
        row(in(qPrintable(grandT), 3), T{"Velocity To CC", 1, 0, 74});
        row(in(qPrintable(grandT), 4), T{"Velocity From CC", 1, 0, 2, 90});
        row(in(qPrintable(grandT), 5), T{"Make Monophonic", 0});
        // The one row whose map is a set of filtered notes, the form describeMap gives for a note
        // filter.
        row(in(qPrintable(grandT), 6),
            T{"Note Filter", 1, 0, 0, 0, 0, 0, 0, "filtered 0 60 61 127"});
        row(in(qPrintable(grandT), 7), T{"Velocity Filter", 1, 0, 30, 1});
        row(in(qPrintable(grandT), 8), T{"Velocity Variation", 1, 0, 20, 0});
        row(in(qPrintable(grandT), 9), T{"Ignore All Notes", 1, 1});
        row(in(qPrintable(grandT), 10), T{"Change CC#", 1, 0, 1, 11});

        row("input 0 output 1", output(QString::fromUtf8("Strings «Ensemble»"), 0, 5, 9, 7));
        // The literal is split because a hex escape runs on through every following hex digit, so
        // "\x7fend" would take the "e" into the escape.
        row(Pad, patch(QString::fromUtf8("Pad\r\x01\x7f"
                                         "end"),
                       1, "", 127, 1, 250, 0));
        const QString padT = QString(Pad) + " transform";
        // The CC Map row expects the sine ramp, the second named form describeMap gives.
        row(in(qPrintable(padT), 0), T{"CC Map", 1, 0, 7, 0, 0, 0, 0, "sine ramp", "0,0"});
        row(in(qPrintable(padT), 1), T{"CC Copy", 1, 0, 1, 2});
        row(in(qPrintable(padT), 2), T{"Ignore CC", 1, 0, 64});
        row(in(qPrintable(padT), 3), T{"Ignore All Controllers", 1, 1});
        // Only the name is given, so all fields keep their defaults.
        row(in(qPrintable(padT), 4), T{"Invert Pitch Change"});
        row(in(qPrintable(padT), 5), T{"Pitch Change To CC", 1, 0, 16});
        row(in(qPrintable(padT), 6), T{"Ignore Pitch Change"});
        row(in(qPrintable(padT), 7), T{"Channel Aftertouch To CC", 1, 0, 12});
        row(in(qPrintable(padT), 8), T{"Ignore Channel Aftertouch"});
        row(in(qPrintable(padT), 9), T{"Inspector", 1, 0, 0, 0, 0, 0, 0, "identity", "1920,1080"});

        // The second input is the active one (the setup row expects active input=1), and its own
        // active output is its second, index 1.
        row("input 1", input(QString::fromUtf8("Pads \U0001F3B9"), 1, "Pads In", 9, 66, 1, -1, 1));
        row("input 1 output 0", output("Drums", 0, 36, 51, -1));
        row("input 1 output 0 patch 0", patch("Kit", 0, "Synth B", 15, 0, 500, 9));
        row("input 1 output 1", output("", 1, 52, 127, -1));
        row("input 1 output 1 patch 0", patch("Perc", 0, "Synth B", 9, 0, 0, -1));
    }

    // A key that is missing fails with the key as its message, before QTEST compares the line with
    // the expected column.
    void readsEveryValue()
    {
        QFETCH(QString, object);
        QVERIFY2(description.contains(object), qPrintable(object));
        QTEST(description.value(object), "expected");
    }

    // The table above leaves no object of the file unchecked.
    void theTableCoversEveryObject()
    {
        // Sorting both lists makes the comparison ignore order. Any object of the file without a
        // row, or any row for no object, then shows as a difference.
        QStringList described = description.keys();
        QStringList checked = tableObjects;
        described.sort();
        checked.sort();
        QCOMPARE(checked, described);
    }

    void everyKindIsInTheFile()
    {
        QStringList initializers;
        QStringList transforms;
        for (auto it = description.cbegin(); it != description.cend(); ++it) {
            // Takes the text between the first '[' and the next ']', which is the object's name.
            // For example, "name=[Note On] innards=1" gives "Note On".
            const QString name = it.value().section('[', 1).section(']', 0, 0);
            // Only keys ending in an initializer or transform index contain these words, so
            // inputs, outputs and patches are skipped.
            if (it.key().contains("initializer"))
                initializers << name;
            else if (it.key().contains("transform"))
                transforms << name;
        }
        initializers.sort();
        transforms.sort();
        QStringList expectedInitializers{"Note On", "Note Off", "Program Change",
                                         "Volume",  "CC",       "Pitch Bend"};
        QStringList expectedTransforms{"Transpose",
                                       "Converge On Note",
                                       "Velocity Map",
                                       "Velocity To CC",
                                       "Velocity From CC",
                                       "Make Monophonic",
                                       "Note Filter",
                                       "Velocity Filter",
                                       "Velocity Variation",
                                       "Ignore All Notes",
                                       "Change CC#",
                                       "CC Map",
                                       "CC Copy",
                                       "Ignore CC",
                                       "Ignore All Controllers",
                                       "Invert Pitch Change",
                                       "Pitch Change To CC",
                                       "Ignore Pitch Change",
                                       "Channel Aftertouch To CC",
                                       "Ignore Channel Aftertouch",
                                       "Inspector"};
        expectedInitializers.sort();
        expectedTransforms.sort();
        // Compared as sorted lists, so each kind must appear exactly once: a duplicate and a
        // missing kind both fail. The 6 initializer kinds and 21 transform kinds make the 27.
        QCOMPARE(initializers, expectedInitializers);
        QCOMPARE(transforms, expectedTransforms);
    }

    void readsCleanly()
    {
        // Errors and warnings the test rig collected during the read in initTestCase. The complete
        // golden file must raise none.
        QVERIFY(ModelTestRig::get().errors.isEmpty());
        QVERIFY(ModelTestRig::get().warnings.isEmpty());
        QCOMPARE(setup->getFilePath(), goldenPath());
        QVERIFY(!setup->isModified());
        MIDIPatchTarget* grand =
            setup->getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        QVERIFY(!grand->isModified());
        // Transform 6 of the grand patch is the note filter. Reading its map must not mark it as
        // modified either.
        QVERIFY(!grand->getMIDIDataTransformAtIndex(6)->isModified());
    }

    // Declared last because saving to a new path moves the setup there, which readsCleanly,
    // declared earlier, would otherwise see.
    void writesTheFileBytesAgain()
    {
        QFile golden(goldenPath());
        QVERIFY(golden.open(QIODevice::ReadOnly));
        const QByteArray expected = golden.readAll();

        QTemporaryDir dir;
        const QString copyPath = dir.filePath("copy.ms");
        QVERIFY(SetupFileReaderWriter::GetInstance()->saveSetupToDisk(setup, copyPath));
        QFile copy(copyPath);
        QVERIFY(copy.open(QIODevice::ReadOnly));
        const QByteArray written = copy.readAll();
        // On a mismatch the lines are compared first, so the failure names the first differing
        // line, numbered from 1, with the written text above the expected text. Only when every
        // shared line agrees does the line count decide.
        if (written != expected) {
            const QList<QByteArray> a = written.split('\n');
            const QList<QByteArray> b = expected.split('\n');
            for (int i = 0; i < qMin(a.size(), b.size()); ++i)
                QVERIFY2(a.at(i) == b.at(i), qPrintable(QString("line %1:\n%2\n%3")
                                                            .arg(i + 1)
                                                            .arg(QString::fromUtf8(a.at(i)),
                                                                 QString::fromUtf8(b.at(i)))));
            QCOMPARE(a.size(), b.size());
        }
        QCOMPARE(written, expected);
        // Saving elsewhere takes the setup there.
        QCOMPARE(setup->getFilePath(), copyPath);
    }
};

// Builds the application object the test needs and runs every private slot of the class in order.
QTEST_MAIN(SetupFileGoldenTest)
#include "SetupFileGoldenTest.moc"
