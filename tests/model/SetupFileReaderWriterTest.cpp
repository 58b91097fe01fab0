// Reading and saving setup files: the signals, the failures that must lose
// nothing, hostile and foreign files, round trips through the file text,
// and the defaults and legacy rules of the file form.

#include "ModelTestRig.h"
#include "SetupDescription.h"

#include "midi/StatusManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "model/SetupFileReaderWriter.h"
#include "model/SetupXml.h"

#include <algorithm>
#include <utility>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <pwd.h>
#include <unistd.h>

namespace {

// Every test shares this one reader and writer, so the state it keeps between calls carries over,
// such as the last error text and the save file factory. init resets the factory before each test.
SetupFileReaderWriter* readerWriter()
{
    return SetupFileReaderWriter::GetInstance();
}

// Returns an empty array when the file cannot be opened, so a file that was never created compares
// equal to empty content.
QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The QVERIFY and QCOMPARE here return only from this helper, not from the calling test. QtTest
// still records the failure and the test goes on.
void writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Mounts a small file system of the test's own over `folder`; the reason to
// skip the test when it cannot, empty once mounted.
QString mountSmallFileSystem(const QString& folder)
{
    // Only root may mount. Other users get a reason to skip instead of a failure.
    if (::geteuid() != 0)
        return QStringLiteral("Mounting a file system of the test's own needs root.");
    // A 64 KiB tmpfs gives a disk the test can fill completely in a few dozen writes, without
    // touching a real one. execute returns the command's exit code, and any nonzero code,
    // including a failure to start mount, becomes a reason to skip.
    if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", folder}) != 0)
        return QStringLiteral("Cannot mount a file system of the test's own here.");
    return QString();
}

// A setup of `inputs` inputs, each with one output and patch.
MIDIRoutingSetup* makeSetup(int inputs)
{
    // Built in memory and never saved, so the setup has no file path and counts as modified, as
    // savingToANewPathSetsThePathBeforeClearingModified checks.
    auto* setup = new MIDIRoutingSetup("Stage", nullptr);
    for (int i = 0; i < inputs; ++i) {
        // Input i gets BYTE(i) as its second argument, so inputs differ in more than their name.
        auto* input = new MIDIRoute("Keys In", BYTE(i), QString("In %1").arg(i), setup);
        setup->addMIDIRoute(input);
        // The new output already holds a patch at index 0. Giving that patch a port name makes the
        // saved patch carry one.
        input->createNewMIDIOutput(false)->getMIDIPatchTargetAtIndex(0)->setMIDIOutputPortName(
            "Synth A");
    }
    return setup;
}

// Every signal of the reader and writer, in order, as text.
class SignalLog : public QObject
{
public:
    // this is the context of every connection, so each connection ends when the log is destroyed.
    // Logs made on the stack in earlier tests therefore stop recording.
    explicit SignalLog(SetupFileReaderWriter* rw)
    {
        connect(rw, &SetupFileReaderWriter::setupFileOpenStarting, this,
                [this](const QString& path) { log << "open starting " + path; });
        // Progress arrives as step and total, and is logged in the form "open 1/3".
        connect(rw, &SetupFileReaderWriter::setupFileOpenProgress, this,
                [this](int step, int steps) { log << QString("open %1/%2").arg(step).arg(steps); });
        connect(rw, &SetupFileReaderWriter::setupFileOpenFinished, this,
                [this] { log << "open finished"; });
        connect(rw, &SetupFileReaderWriter::setupFileSaveStarting, this,
                [this](const QString& path) { log << "save starting " + path; });
        connect(rw, &SetupFileReaderWriter::setupFileSaveProgress, this,
                [this](int step, int steps) { log << QString("save %1/%2").arg(step).arg(steps); });
        connect(rw, &SetupFileReaderWriter::setupFileSaveFinished, this,
                [this] { log << "save finished"; });
    }
    QStringList log;
};

// A save file that fails once `limit` bytes have been written through it.
class FailingSaveFile : public QSaveFile
{
public:
    // The limit counts the bytes of all writes to this file together, not per call.
    FailingSaveFile(const QString& name, qint64 limit) : QSaveFile(name), limit(limit) {}

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // The write that crosses the limit passes on the part that still fits and then fails. With
        // limit 500, 480 bytes already written and 64 asked for, 20 bytes go through and -1 is
        // returned. With limit 0, nothing reaches the file.
        if (written + length > limit) {
            const qint64 part = limit - written;
            if (part > 0) {
                QSaveFile::writeData(data, part);
                written += part;
            }
            // The same reason a full disk gives, so the writer's message can be checked just as
            // for a real failure.
            setErrorString("No space left on device");
            return -1;
        }
        written += length;
        return QSaveFile::writeData(data, length);
    }

private:
    qint64 limit;
    qint64 written = 0;
};

// A save file whose bytes go to /dev/full: every write fails as on a full
// disk, with the system's own reason.
class DevFullSaveFile : public QSaveFile
{
public:
    // Opened unbuffered, so every write reaches the device at once and fails there, rather than
    // failing later when a buffer is flushed.
    explicit DevFullSaveFile(const QString& name) : QSaveFile(name), full("/dev/full")
    {
        full.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }

protected:
    qint64 writeData(const char* data, qint64 length) override
    {
        // /dev/full refuses every write with the system's own error, and errorString carries that
        // reason into the save file.
        const qint64 count = full.write(data, length);
        if (count < 0)
            setErrorString(full.errorString());
        return count;
    }

private:
    QFile full;
};

// While it lives, the process acts as an unprivileged user when it runs as
// root (whose rights pass over file permissions); otherwise it changes
// nothing. The real user changes too, since a check whether a file may be
// written asks about the real one; root stays the saved user, to come back.
class UnprivilegedUser
{
public:
    // Acts only as root. Switching needs a "nobody" account whose user id is not 0; without one
    // nothing changes and isUnprivileged reports false.
    UnprivilegedUser()
    {
        if (::geteuid() != 0)
            return;
        const passwd* nobody = ::getpwnam("nobody");
        // setresuid sets the real, effective and saved user in that order. Keeping 0 as the saved
        // user is what lets the destructor switch back.
        switched =
            nobody && nobody->pw_uid != 0 && ::setresuid(nobody->pw_uid, nobody->pw_uid, 0) == 0;
    }
    ~UnprivilegedUser()
    {
        // Stopping the process is the only way out if root cannot be regained, since every later
        // test would run as the wrong user.
        if (switched && ::setresuid(0, 0, 0) != 0)
            qFatal("Could not become root again.");
    }
    UnprivilegedUser(const UnprivilegedUser&) = delete;
    UnprivilegedUser& operator=(const UnprivilegedUser&) = delete;

    // True both for a user who was never root and after a successful switch.
    bool isUnprivileged() const { return ::geteuid() != 0; }

private:
    bool switched = false;
};

// Attributes are single-quoted. setupAttributes goes inside the root's start tag, for example
// "activeRouteName='B'".
QByteArray setupFile(const QByteArray& routes, const QByteArray& setupAttributes = "")
{
    return "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup name='S' " + setupAttributes +
           "><MIDIRoutes>" + routes + "</MIDIRoutes></MIDIRoutingSetup>\n";
}

// Each builder wraps its children in the container element the writer writes, such as MIDIOutputs
// inside MIDIRoute, since children outside their container are not read.
QByteArray inputXml(const QByteArray& attributes, const QByteArray& outputs)
{
    return "<MIDIRoute " + attributes + "><MIDIOutputs>" + outputs + "</MIDIOutputs></MIDIRoute>";
}

QByteArray outputXml(const QByteArray& attributes, const QByteArray& patches)
{
    return "<MIDIOutput " + attributes + "><MIDIPatchTargets>" + patches +
           "</MIDIPatchTargets></MIDIOutput>";
}

// With no initializers or transforms, both containers are still written, empty.
QByteArray patchXml(const QByteArray& attributes, const QByteArray& initializers = "",
                    const QByteArray& transforms = "")
{
    return "<MIDIPatchTarget " + attributes + "><MIDIPatchInitializers>" + initializers +
           "</MIDIPatchInitializers><MIDIDataTransforms>" + transforms +
           "</MIDIDataTransforms></MIDIPatchTarget>";
}

// One input "I" on "Keys In" with one output "O" holding the patches.
QByteArray onePatchFile(const QByteArray& patches)
{
    return setupFile(
        inputXml("name='I' midiPortName='Keys In'", outputXml("name='O' mainActivationValue='0' "
                                                              "activationRangeValue='0'",
                                                              patches)));
}

QByteArray withTransforms(const QByteArray& transforms)
{
    return onePatchFile(patchXml("name='P' midiOutputPortName='Synth A'", "", transforms));
}

QByteArray withInitializers(const QByteArray& initializers)
{
    return onePatchFile(patchXml("name='P' midiOutputPortName='Synth A'", initializers));
}

// True when every "field=value" fragment stands whole in the description.
bool describes(const QString& description, const QStringList& fragments, QString* missing)
{
    // Padding both ends with a space lets every fragment, the first and last included, match only
    // as a whole word. "channel=1" does not match inside "channel=15", and "0" matches only a
    // value standing alone.
    const QString padded = ' ' + description + ' ';
    for (const QString& fragment : fragments) {
        if (!padded.contains(' ' + fragment + ' ')) {
            *missing = fragment;
            return false;
        }
    }
    return true;
}

} // namespace

// The tests share one temporary folder for the whole run, each writing under file names of its
// own. Tests that must inspect the files of a folder make a scratch folder of their own.
class SetupFileReaderWriterTest : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir dir;

    QString path(const QString& name) const { return dir.filePath(name); }

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        QVERIFY(dir.isValid());
    }

    void init()
    {
        // Posts the test rig collected are cleared before every test, so the errors and warnings a
        // test sees come only from that test.
        ModelTestRig::get().clearPosts();
        // A null factory returns the writer to ordinary save files, undoing any factory a previous
        // row installed.
        readerWriter()->setSaveFileFactory(nullptr);
    }

    // -- Signals ---------------------------------------------------------------

    void readingAMissingPathSignalsNothing()
    {
        SignalLog events(readerWriter());
        MIDIRoutingSetup setup("", nullptr);
        // Nothing is signalled, because the check for the file comes before the open starts, and
        // the setup stays empty.
        QVERIFY(!readerWriter()->readSetupFromDisk(&setup, path("nowhere.ms")));
        QVERIFY(events.log.isEmpty());
        QVERIFY(setup.isEmpty());
        // The message names the path with the platform's separators, as the user would see it.
        QVERIFY(readerWriter()->getLastErrorString().contains(
            QDir::toNativeSeparators(path("nowhere.ms"))));
        QVERIFY(readerWriter()->getLastErrorString().contains("does not exist"));
        // The setup's own path is used when none is given; it has none.
        QVERIFY(!readerWriter()->readSetupFromDisk(&setup, QString()));
        QVERIFY(events.log.isEmpty());
    }

    void aTruncatedFileOnlyStarts()
    {
        std::unique_ptr<MIDIRoutingSetup> source(makeSetup(2));
        QVERIFY(readerWriter()->saveSetupToDisk(source.get(), path("whole.ms")));
        const QByteArray whole = fileBytes(path("whole.ms"));
        // Cuts the text 30 bytes into the first patch's start tag, so the file ends inside an
        // element and the parser fails with a position.
        writeFile(path("cut.ms"), whole.left(whole.indexOf("<MIDIPatchTarget ") + 30));

        SignalLog events(readerWriter());
        MIDIRoutingSetup setup("", nullptr);
        // Counting modifiedChangedTo signals shows that the failed read did not even touch the
        // setup's modified flag.
        QSignalSpy modified(&setup, &BaseMIDIObject::modifiedChangedTo);
        QVERIFY(!readerWriter()->readSetupFromDisk(&setup, path("cut.ms")));
        // Only the start is signalled: neither progress nor finished follows a read that fails.
        QCOMPARE(events.log, QStringList{"open starting " + path("cut.ms")});
        QVERIFY(setup.isEmpty());
        QCOMPARE(setup.getFilePath(), QString());
        QCOMPARE(modified.count(), 0);
        const QString error = readerWriter()->getLastErrorString();
        QVERIFY2(error.contains(QDir::toNativeSeparators(path("cut.ms"))), qPrintable(error));
        // The reason carries the parser's position in the form "line N, column M".
        QVERIFY2(error.contains(QRegularExpression("line \\d+, column \\d+")), qPrintable(error));
    }

    void readingAndSavingReportProgressPerInput()
    {
        std::unique_ptr<MIDIRoutingSetup> source(makeSetup(3));
        SignalLog events(readerWriter());
        QVERIFY(readerWriter()->saveSetupToDisk(source.get(), path("three.ms")));
        // One progress step comes before the first input and one after each input, so three inputs
        // give 0/3 to 3/3 between start and finished.
        QCOMPARE(events.log, (QStringList{"save starting " + path("three.ms"), "save 0/3",
                                          "save 1/3", "save 2/3", "save 3/3", "save finished"}));

        events.log.clear();
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("three.ms")));
        QCOMPARE(events.log, (QStringList{"open starting " + path("three.ms"), "open 0/3",
                                          "open 1/3", "open 2/3", "open 3/3", "open finished"}));
        QCOMPARE(setup.getNumMIDIRoutes(), 3);
        QCOMPARE(setup.getFilePath(), path("three.ms"));
        // A setup just read is unmodified, down to its outputs.
        QVERIFY(!setup.isModified());
        QVERIFY(!setup.getMIDIRouteAtIndex(2)->getMIDIOutputAtIndex(0)->isModified());
        // A successful read leaves no error text behind from earlier tests.
        QVERIFY(readerWriter()->getLastErrorString().isEmpty());
    }

    void savingToANewPathSetsThePathBeforeClearingModified()
    {
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(1));
        QVERIFY(setup->isModified());
        QStringList order;
        connect(setup.get(), &MIDIRoutingSetup::filePathChangedTo, this,
                [&order](const QString& p) { order << "path " + p; });
        connect(setup.get(), &BaseMIDIObject::modifiedChangedTo, this,
                [&order](bool m) { order << QString("modified %1").arg(m); });
        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), path("new.ms")));
        // The path change comes first, so anything that reacts to the modified flag turning off
        // already sees the new path.
        QCOMPARE(order, (QStringList{"path " + path("new.ms"), "modified 0"}));

        // Saving again without a path uses the setup's own.
        setup->getMIDIRouteAtIndex(0)->setName("Renamed");
        // An empty path makes the save reuse the path the previous save set.
        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), QString()));
        // The saved text holds the new name, so this save really went to the setup's own path.
        QVERIFY(fileBytes(path("new.ms")).contains("name=\"Renamed\""));
        QVERIFY(!setup->isModified());
    }

    void savingANeverSavedSetupWithoutAPathFails()
    {
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(1));
        SignalLog events(readerWriter());
        // The attempt runs through every input before failing for want of a path, and it never
        // signals finished. The empty path leaves "save starting " with a trailing space.
        QVERIFY(!readerWriter()->saveSetupToDisk(setup.get(), QString()));
        QCOMPARE(events.log, (QStringList{"save starting ", "save 0/1", "save 1/1"}));
        QVERIFY(setup->isModified());
        QVERIFY(!readerWriter()->getLastErrorString().isEmpty());
    }

    void savingOverAFileReplacesItWhole()
    {
        // 100000 bytes is far more than the new setup writes, so a save that only overwrote the
        // beginning would leave '%' behind.
        writeFile(path("over.ms"), QByteArray(100000, '%'));
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(1));
        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), path("over.ms")));
        const QByteArray text = fileBytes(path("over.ms"));
        QVERIFY(text.startsWith("<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup "));
        QVERIFY(text.endsWith("</MIDIRoutingSetup>\n"));
        QVERIFY(!text.contains('%'));
    }

    // -- Saves that fail lose nothing -------------------------------------------

    void failedSavesKeepFilePathAndModifiedFlag_data()
    {
        QTest::addColumn<QString>("target");
        QTest::addColumn<qint64>("failAfterBytes"); // -1: an ordinary save file
        QTest::addColumn<bool>("beyondWhatOpens");
        // The rows cover path errors the writer meets when it opens the target, device failures at
        // chosen byte counts, and a document too large for the loader to open again.
        QTest::newRow("target inside a missing folder")
            << "missing/folder/x.ms" << qint64(-1) << false;
        QTest::newRow("target is a folder") << "folder.ms" << qint64(-1) << false;
        QTest::newRow("device fails at once") << "old.ms" << qint64(0) << false;
        QTest::newRow("device fails after 1 byte") << "old.ms" << qint64(1) << false;
        QTest::newRow("device fails after 500 bytes") << "old.ms" << qint64(500) << false;
        QTest::newRow("device fails near the end") << "old.ms" << qint64(20000) << false;
        // A file larger than the loader takes replaced the old one, and
        // never opened again.
        QTest::newRow("file beyond the bytes a setup file may have")
            << "old.ms" << qint64(-1) << true;
    }

    void failedSavesKeepFilePathAndModifiedFlag()
    {
        QFETCH(QString, target);
        QFETCH(qint64, failAfterBytes);
        QFETCH(bool, beyondWhatOpens);
        QTemporaryDir scratch;
        // The folder that the "target is a folder" row saves onto.
        QVERIFY(QDir(scratch.path()).mkdir("folder.ms"));
        const QByteArray oldText = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup "
                                   "name=\"the old one\"/>\n";
        writeFile(scratch.filePath("old.ms"), oldText);

        // Forty inputs make a file of over 20000 bytes, so the "near the end" row still fails
        // partway through rather than after the last byte.
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(40));
        // This first save gives the setup a path of its own, which every failed save below must
        // leave in place.
        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), scratch.filePath("before.ms")));
        QVERIFY(fileBytes(scratch.filePath("before.ms")).size() > 20000);
        // '"' is written in six bytes.
        setup->getMIDIRouteAtIndex(0)->setName(
            beyondWhatOpens ? QString(SetupXmlLimits().maxBytes / 6 + 1, QLatin1Char('"'))
                            : QStringLiteral("Changed since"));
        // Either new name marks the setup as modified. The long one is (maxBytes / 6 + 1) quotes
        // of six bytes each, which is more than maxBytes on its own.
        QVERIFY(setup->isModified());
        // Rows with a byte count replace the writer's save file by one that fails at that count.
        // With -1, ordinary save files are kept.
        if (failAfterBytes >= 0) {
            readerWriter()->setSaveFileFactory([failAfterBytes](const QString& p) {
                return std::unique_ptr<QSaveFile>(new FailingSaveFile(p, failAfterBytes));
            });
        }
        SignalLog events(readerWriter());
        // Counts path changes, which a failed save must not make.
        QSignalSpy pathSpy(setup.get(), &MIDIRoutingSetup::filePathChangedTo);

        QVERIFY(!readerWriter()->saveSetupToDisk(setup.get(), scratch.filePath(target)));

        // A failed save never signals finished.
        QVERIFY(!events.log.contains("save finished"));
        QCOMPARE(pathSpy.count(), 0);
        QCOMPARE(setup->getFilePath(), scratch.filePath("before.ms"));
        QVERIFY(setup->isModified());
        QVERIFY(setup->getMIDIRouteAtIndex(0)->isModified());
        // The old file keeps its bytes and the folder stays a folder, and the missing path's
        // folders are not created.
        QCOMPARE(fileBytes(scratch.filePath("old.ms")), oldText);
        QVERIFY(QFileInfo(scratch.filePath("folder.ms")).isDir());
        QVERIFY(!QFileInfo::exists(scratch.filePath("missing")));
        // No temporary file is left behind.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 (QStringList{"before.ms", "old.ms"}));
        // The message opens with the target in native separators, and after a blank line gives a
        // reason that must not be empty.
        const QString error = readerWriter()->getLastErrorString();
        QVERIFY2(error.startsWith("Could not save the setup file \"" +
                                  QDir::toNativeSeparators(scratch.filePath(target)) + "\"."),
                 qPrintable(error));
        QVERIFY2(!error.section("\n\n", 1).isEmpty(), qPrintable(error));
        if (beyondWhatOpens) {
            // Integer division gives the limit in whole megabytes, as the message states it.
            QCOMPARE(error.section("\n\n", 1),
                     QStringLiteral("It would not open again. The document is larger than %1 MB, "
                                    "the most a setup file may have: remove some items or "
                                    "shorten some names.")
                         .arg(SetupXmlLimits().maxBytes / (1024 * 1024)));
        }
    }

    void aSaveOntoAFullDiskSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("disk"); // "tmpfs": a small one of the test's own
        // freeBytes is the room left on the tmpfs after filling it, and inputs sets how large the
        // save is.
        QTest::addColumn<int>("freeBytes");
        QTest::addColumn<int>("inputs");
        // Once the disk was full, a save small enough for the write buffer
        // failed only when the buffer was flushed, unseen: the old file was
        // replaced by an empty one and the save reported success.
        QTest::newRow("full before a small save") << "tmpfs" << 0 << 1;
        // Said only "The file could not be written.", without the reason.
        QTest::newRow("filling up during the save") << "tmpfs" << 4096 << 40;
        // Here the writer's save files write to /dev/full, so the failure comes from the system
        // with no mount needed.
        QTest::newRow("/dev/full below the save file") << "/dev/full" << 0 << 40;
    }

    void aSaveOntoAFullDiskSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(QString, disk);
        QFETCH(int, freeBytes);
        QFETCH(int, inputs);
        QTemporaryDir scratch;
        bool mounted = false;
        // The guard unmounts however the row ends, a skip or a failed check included. It is
        // declared after scratch, so it runs before the folder is removed.
        const auto unmount = qScopeGuard([&] {
            if (mounted)
                QProcess::execute("umount", {scratch.path()});
        });
        if (disk == "tmpfs") {
            // Without root, or without a working mount, the row is skipped instead of failing.
            if (const QString why = mountSmallFileSystem(scratch.path()); !why.isEmpty())
                QSKIP(qPrintable(why));
            mounted = true;
        } else if (!QFile::exists("/dev/full")) {
            QSKIP("No /dev/full here.");
        }
        const QString target = scratch.filePath("old.ms");
        const QByteArray oldText = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup "
                                   "name=\"the old one\"/>\n";
        // The old file is written before the disk is filled, so that it exists to be kept.
        writeFile(target, oldText);
        if (mounted) {
            QFile filler(scratch.filePath("filler"));
            QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
            const QByteArray block(1024, 'f');
            // Writes 1 KiB blocks until one comes back short or fails, which leaves the tmpfs
            // full.
            while (filler.write(block) == block.size()) {
            }
            // Shrinking the filler by freeBytes (4096) gives that much room back, so the 40-input
            // save starts and fails partway. With 0 the disk stays full and even the one-input
            // save fails.
            if (freeBytes > 0)
                QVERIFY(filler.resize(filler.size() - freeBytes));
        } else {
            // Each save file the writer makes now writes to /dev/full.
            readerWriter()->setSaveFileFactory([](const QString& p) {
                return std::unique_ptr<QSaveFile>(new DevFullSaveFile(p));
            });
        }
        // A setup that was never saved, so its path must still be empty after the failure.
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(inputs));

        QVERIFY(!readerWriter()->saveSetupToDisk(setup.get(), target));
        const QString error = readerWriter()->getLastErrorString();
        // The system's reason follows a blank line, in the same words for the tmpfs and for
        // /dev/full.
        QVERIFY2(error.endsWith("\n\nThe file could not be written: No space left on device."),
                 qPrintable(error));
        QCOMPARE(fileBytes(target), oldText);
        QVERIFY(setup->isModified());
        QVERIFY(setup->getFilePath().isEmpty());
        // No temporary file is left behind.
        const QStringList expectedFiles =
            mounted ? QStringList{"filler", "old.ms"} : QStringList{"old.ms"};
        // On the tmpfs the filler stays beside the old file, and no other file may be left.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), expectedFiles);
    }

    void aSaveThatMayNotWriteSaysWhyAndKeepsTheOldFile_data()
    {
        QTest::addColumn<QString>("place"); // "read-only file system", "read-only folder",
                                            // "read-only file"
        QTest::addColumn<bool>("oldFileThere");
        QTest::addColumn<QString>("reason");
        // Said "Existing file <path> is not writable", without the reason
        // and without a full stop.
        QTest::newRow("read-only file system, over a file")
            << "read-only file system" << true << "Read-only file system";
        QTest::newRow("read-only file system, a new file")
            << "read-only file system" << false << "Read-only file system";
        // Said only "Permission denied", as a sentence of its own.
        QTest::newRow("read-only folder, over a writable file")
            << "read-only folder" << true << "Permission denied";
        QTest::newRow("read-only folder, a new file")
            << "read-only folder" << false << "Permission denied";
        QTest::newRow("read-only file") << "read-only file" << true << "Permission denied";
    }

    void aSaveThatMayNotWriteSaysWhyAndKeepsTheOldFile()
    {
        QFETCH(QString, place);
        QFETCH(bool, oldFileThere);
        QFETCH(QString, reason);
        QTemporaryDir scratch;
        const QString target = scratch.filePath("old.ms");
        const QByteArray oldText = "<!DOCTYPE MIDIRoutingSetupDocument>\n<MIDIRoutingSetup "
                                   "name=\"the old one\"/>\n";
        bool mounted = false;
        // Gives the owner full rights to the folder again, so QTemporaryDir can remove it, and
        // unmounts a tmpfs. It runs on skips and failed checks too.
        const auto restore = qScopeGuard([&] {
            QFile::setPermissions(scratch.path(),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            if (mounted)
                QProcess::execute("umount", {scratch.path()});
        });
        if (place == "read-only file system") {
            if (const QString why = mountSmallFileSystem(scratch.path()); !why.isEmpty())
                QSKIP(qPrintable(why));
            mounted = true;
            // The old file is written while the file system can still be written to.
            if (oldFileThere)
                writeFile(target, oldText);
            // Remounting read-only leaves the old file readable but nothing writable.
            QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", scratch.path()}), 0);
        } else {
            if (oldFileThere)
                writeFile(target, oldText);
            // all lets everyone read and write but grants no search right. search is added to the
            // folder separately, so the folder can always be entered.
            const QFile::Permissions all = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup |
                                           QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther;
            const QFile::Permissions readOnly =
                QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther;
            const QFile::Permissions search = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
            // With a read-only folder, the old file stays writable by everyone, so only the folder
            // stops the save. With a read-only file, the folder is writable and only the file
            // refuses.
            const bool folderReadOnly = place == "read-only folder";
            QVERIFY(
                QFile::setPermissions(scratch.path(), (folderReadOnly ? readOnly : all) | search));
            if (oldFileThere)
                QVERIFY(QFile::setPermissions(target, folderReadOnly ? all : readOnly));
        }
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(2));

        if (mounted) {
            QVERIFY(!readerWriter()->saveSetupToDisk(setup.get(), target));
        } else {
            // Permissions bind only a user without the right to pass them.
            UnprivilegedUser user;
            // Only the save runs as the other user, and the destructor switches back before the
            // checks and the guard run. If the process is still root, for want of a usable
            // account, the permissions would not bind, so the row is skipped.
            if (!user.isUnprivileged())
                QSKIP("No unprivileged user to save as.");
            QVERIFY(!readerWriter()->saveSetupToDisk(setup.get(), target));
        }
        const QString error = readerWriter()->getLastErrorString();
        // The whole message is fixed: the target in native separators, a blank line, "The file
        // could not be written: ", and the system's reason ending in a full stop.
        QCOMPARE(error, "Could not save the setup file \"" + QDir::toNativeSeparators(target) +
                            "\".\n\nThe file could not be written: " + reason + ".");
        // With no old file, the target must still not exist, and fileBytes gives an empty array
        // for it.
        QCOMPARE(fileBytes(target), oldFileThere ? oldText : QByteArray());
        QVERIFY(setup->isModified());
        QVERIFY(setup->getFilePath().isEmpty());
        // No temporary file may remain, whether or not an old file was there.
        QCOMPARE(QDir(scratch.path()).entryList(QDir::Files | QDir::NoDotAndDotDot),
                 oldFileThere ? QStringList{"old.ms"} : QStringList());
    }

    // The check a save makes before it replaces the old file reads the very
    // bytes it is about to write, with the parser, scan and budget of an
    // open. Fault guarded: it looked at the document the bytes were written
    // from, and passed bytes that never opened again.
    void aSaveIsCheckedByReadingItsOwnBytes_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("reason"); // empty: it reopens as itself
        const QByteArray doctype = "<!DOCTYPE MIDIRoutingSetupDocument>\n";
        // The smallest text in the writer's own form, used as the base of the other rows.
        const QByteArray setup = doctype + "<MIDIRoutingSetup name=\"S\">\n <MIDIRoutes/>\n"
                                           "</MIDIRoutingSetup>\n";
        // The writer's own form reopens as itself, which gives an empty reason.
        QTest::newRow("the writer's own text") << setup << QString();
        QTest::newRow("U+FFFF where the parser reads a reference")
            << QByteArray(setup).replace("<MIDIRoutes/>", "<MIDIRoutes>&\xEF\xBF\xBF;</MIDIRoutes>")
            << "Entity U+FFFF not declared.";
        // A name of 513 characters, one over the length the message gives.
        QTest::newRow("a name beyond the length")
            << QByteArray(setup).replace("\"S\"", "\"" + QByteArray(513, 'n') + "\"")
            << "A name may be at most 512 characters long: shorten it.";
        QTest::newRow("another root")
            << doctype + "<MIDIOutput/>\n"
            << "It is not a setup file: its root element is \"MIDIOutput\" instead of "
               "\"MIDIRoutingSetup\".";
        // SYSTEM points the document type at a definition outside the file.
        QTest::newRow("a definition outside the file")
            << QByteArray(setup).replace("Document>", "Document SYSTEM \"x\">")
            << "The document type refers to a definition outside the file (SYSTEM \"x\"), "
               "which setup files never do.";
        // Reads, but not as what was written.
        QTest::newRow("a name that reads back otherwise")
            << QByteArray(setup).replace("\"S\"", "'S'")
            << "Some names or values would read back changed.";
    }

    void aSaveIsCheckedByReadingItsOwnBytes()
    {
        QFETCH(QByteArray, text);
        QFETCH(QString, reason);
        // The check is called directly on the bytes, without a setup or a file, and returns the
        // reason for refusing them.
        QCOMPARE(SetupFileReaderWriter::whyTheLoaderRefuses(text), reason);
    }

    // -- Files that must not open -----------------------------------------------

    void badFilesFailWithAReasonAndTouchNothing_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<qint64>("sparseSize"); // > 0: that many zero bytes; < 0: a folder
        QTest::addColumn<QString>("reason");
        const QByteArray doctype = "<!DOCTYPE MIDIRoutingSetupDocument>\n";
        // Each row's reason is a fragment the error must contain, not the whole message.
        QTest::newRow("empty") << QByteArray() << qint64(0) << "empty";
        QTest::newRow("not XML") << QByteArray("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16) << qint64(0)
                                 << "line 1";
        QTest::newRow("plain text")
            << QByteArray("Shopping list:\n- milk\n") << qint64(0) << "line 1";
        // Fault guarded: a well-formed file of another kind opened as an
        // empty setup, and the next save overwrote it.
        QTest::newRow("foreign root") << QByteArray("<html><body><p>not a setup</p></body></html>")
                                      << qint64(0) << "\"html\"";
        QTest::newRow("foreign root with the setup doctype")
            << doctype + "<MIDIOutput name='O'/>" << qint64(0) << "\"MIDIOutput\"";
        // 200000 unclosed nested elements. The reason only has to mention nesting.
        QTest::newRow("deeply nested")
            << doctype + "<MIDIRoutingSetup>" + QByteArray("<a>").repeated(200000) << qint64(0)
            << "nested";
        // The entities would grow to 10 × 10 × 20 = 2000 characters in the name, but the reason is
        // that the internal subset declares markup at all.
        QTest::newRow("entity expansion")
            << QByteArray("<!DOCTYPE MIDIRoutingSetupDocument [<!ENTITY a "
                          "'aaaaaaaaaaaaaaaaaaaa'><!ENTITY b '&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;'>"
                          "<!ENTITY c '&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;'>]>"
                          "<MIDIRoutingSetup name='&c;'/>")
            << qint64(0) << "declares markup";
        // A file of 200 MiB of zeros made by resize, so the test writes almost nothing itself. It
        // must be refused for its size.
        QTest::newRow("200 MB") << QByteArray() << qint64(200) * 1024 * 1024 << "48 MB";
        // A folder with a setup file's name must be refused as a directory.
        QTest::newRow("a folder") << QByteArray() << qint64(-1) << "director";
    }

    void badFilesFailWithAReasonAndTouchNothing()
    {
        QFETCH(QByteArray, content);
        QFETCH(qint64, sparseSize);
        QFETCH(QString, reason);
        // The folder row uses a name of its own, because bad.ms already exists as a file from the
        // earlier rows.
        const QString file = path(sparseSize < 0 ? "folder-bad.ms" : "bad.ms");
        // mkpath also succeeds when the folder is already there, so the row can run again.
        if (sparseSize < 0)
            QVERIFY(QDir(dir.path()).mkpath("folder-bad.ms"));
        else
            writeFile(file, content);
        // Resizing the empty file extends it with zero bytes up to sparseSize.
        if (sparseSize > 0)
            QVERIFY(QFile::resize(file, sparseSize));

        // A setup with a path, no pending changes and a recorded description, so any change a
        // failed read made would show.
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(1));
        setup->setFilePath(path("mine.ms"));
        setup->setModified(false);
        const SetupDescription before = describeSetup(setup.get());
        SignalLog events(readerWriter());

        QVERIFY(!readerWriter()->readSetupFromDisk(setup.get(), file));

        // The read starts, and that is all it signals.
        QCOMPARE(events.log, QStringList{"open starting " + file});
        QCOMPARE(describeSetup(setup.get()), before);
        QCOMPARE(setup->getFilePath(), path("mine.ms"));
        QVERIFY(!setup->isModified());
        const QString error = readerWriter()->getLastErrorString();
        QVERIFY2(error.startsWith("Could not open the setup file \"" +
                                  QDir::toNativeSeparators(file) + "\".\n\n"),
                 qPrintable(error));
        QVERIFY2(error.contains(reason), qPrintable(error));
        // A refused file is reported only through the returned reason, not posted to the status
        // hub as an error.
        QVERIFY(ModelTestRig::get().errors.isEmpty());
    }

    // Every position a refusal gives is the one in the file as written,
    // whoever found the fault: the scan, the parser or the readers' budget.
    // Fault guarded: comments were left out of what the parser read with only
    // their line feeds, and the scan counted only line feeds, so in a file
    // of carriage returns a fault on line 3 was "line 1, column 38", and a
    // comment before a fault moved its column.
    void positionsAreThoseOfTheFileAsWritten_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<int>("line");
        QTest::addColumn<int>("column");

        // Each fault stands right after the '@' in its lines: a document
        // type that declares or names a definition (the scan), a name
        // beyond the length (the budget, at the end of its start tag), what
        // the parser cannot read, also after characters it reads through
        // stand-ins.
        const QString setupOpen = "<MIDIRoutingSetup name=\"S\">";
        // One character over the 512 a name may have.
        const QString longName = QString(513, QLatin1Char('n'));
        // Each entry is a fault name and the lines of its file, and exactly one of those lines
        // holds '@'.
        const QList<std::pair<const char*, QStringList>> faults = {
            {"declared markup",
             {"<!-- Plexwyn -->", "", "<!DOCTYPE MIDIRoutingSetupDocument [@<!ENTITY e \"x\">]>",
              setupOpen + "</MIDIRoutingSetup>"}},
            {"a definition outside the file",
             {"<!-- Plexwyn -->", "", "<!DOCTYPE MIDIRoutingSetupDocument @SYSTEM \"x.dtd\">",
              setupOpen + "</MIDIRoutingSetup>"}},
            {"a name beyond the length",
             {"<!DOCTYPE MIDIRoutingSetupDocument>", setupOpen, " <MIDIRoutes>",
              "  <MIDIRoute name=\"" + longName + "\"/@>", " </MIDIRoutes>",
              "</MIDIRoutingSetup>"}},
            {"a tag the parser cannot read",
             {"<!DOCTYPE MIDIRoutingSetupDocument>", setupOpen, " <MIDIRoutes>",
              "  <MIDIRoute name=\"In\" @<MIDIOutputs/>", " </MIDIRoutes>",
              "</MIDIRoutingSetup>"}},
            {"a tag the parser cannot read, after stand-ins",
             {"<!DOCTYPE MIDIRoutingSetupDocument>", setupOpen, " <MIDIRoutes>",
              QString("  <MIDIRoute name=\"") + QChar(0xE001) + QChar(1) + QChar(0xFFFF) +
                  "&#xd800;" + QChar(0xE009) + "\" @<MIDIOutputs/>",
              " </MIDIRoutes>", "</MIDIRoutingSetup>"}},
        };
        // Every file is also built with each of the three line ends, because a position must count
        // lines the same way for all of them.
        const QList<std::pair<const char*, QString>> lineEnds = {
            {"LF", "\n"}, {"CRLF", "\r\n"}, {"CR", "\r"}};
        for (const auto& [faultName, faultLines] : faults) {
            for (const auto& [endName, end] : lineEnds) {
                // Each file comes with no comment, a one-line comment or a three-line comment,
                // placed right before the fault on its line.
                for (const char* before :
                     {"", "a comment of 1,007 characters", "a comment of three lines"}) {
                    QStringList lines = faultLines;
                    // Index of the line that holds '@'.
                    const qsizetype at =
                        std::find_if(lines.cbegin(), lines.cend(),
                                     [](const QString& l) { return l.contains(u'@'); }) -
                        lines.cbegin();
                    int line = int(at) + 1;
                    int column = int(lines[at].indexOf(u'@')) + 1;
                    // The marker is removed from the file, so the fault is whatever stood right
                    // after it.
                    lines[at].remove(u'@');
                    if (before == QLatin1String("a comment of 1,007 characters")) {
                        // "<!--" (4 characters), 1000 characters and "-->" (3) make 1007
                        // characters, all on the fault's line, so the column moves by 1007.
                        const QString comment = "<!--" + QString(1000, QLatin1Char('c')) + "-->";
                        lines[at].prepend(comment);
                        column += comment.size();
                    } else if (before == QLatin1String("a comment of three lines")) {
                        // The comment ends two lines further on, and its last part, "three -->",
                        // is 9 characters long. The fault therefore moves 2 lines down and stands
                        // 9 columns further right.
                        lines[at].prepend("<!-- one" + end + "two" + end + "three -->");
                        line += 2;
                        column += 9;
                    }
                    // Lines are joined with the chosen end, the last line is ended too, and the
                    // text is written as UTF-8. Columns are counted in the QString's characters,
                    // so a character that takes several UTF-8 bytes still counts once.
                    QTest::addRow("%s, %s, %s", faultName, endName,
                                  *before ? before : "no comment")
                        << (lines.join(end) + end).toUtf8() << line << column;
                }
            }
        }
    }

    void positionsAreThoseOfTheFileAsWritten()
    {
        QFETCH(QByteArray, file);
        QFETCH(int, line);
        QFETCH(int, column);
        writeFile(path("faulty.ms"), file);
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY(!readerWriter()->readSetupFromDisk(&setup, path("faulty.ms")));
        const QString error = readerWriter()->getLastErrorString();
        // Only the end of the message is fixed: " line L, column C." with the numbers worked out
        // in the data function.
        QVERIFY2(error.endsWith(QStringLiteral(" line %1, column %2.").arg(line).arg(column)),
                 qPrintable(error));
    }

    void aFileWithADifferentDoctypeAndVersionReads()
    {
        // A different document type and a documentVersion attribute do not stop the read.
        writeFile(path("other.ms"), "<!DOCTYPE Whatever>\n<MIDIRoutingSetup name='S' "
                                    "documentVersion='7.3'><MIDIRoutes/></MIDIRoutingSetup>");
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("other.ms")));
        QCOMPARE(setup.getName(), QString("S"));
    }

    // Fault guarded: every unknown kind raised its own modal box, so a
    // crafted file could raise thousands.
    void readMessagesArePostedOnceAsASummary()
    {
        // 300 transforms cycle through 15 unknown names, followed by one known Inspector.
        QByteArray transforms;
        for (int i = 0; i < 300; ++i)
            transforms += "<MIDIDataTransform name='Unknown " + QByteArray::number(i % 15) + "'/>";
        transforms += "<MIDIDataTransform name='Inspector'/>";
        const QByteArray patch = patchXml("name='P' midiOutputPortName='Gone'", "", transforms);
        // Three patches with the same list give 900 unknown transforms and three identical port
        // errors.
        writeFile(path("many.ms"), onePatchFile(patch + patch + patch));

        MIDIRoutingSetup setup("", nullptr);
        QSignalSpy finished(readerWriter(), &SetupFileReaderWriter::setupFileOpenFinished);
        // Every error post must come after open finished. The check inside the lambda fails the
        // test if a post arrives during the read.
        connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted, this,
                [&finished] { QCOMPARE(finished.count(), 1); });
        QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("many.ms")));
        // Disconnected before finished, a local the lambda holds by reference, goes away.
        disconnect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted, this, nullptr);

        MIDIOutput* output = setup.getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0);
        QCOMPARE(output->getNumMIDIPatchTargets(), 3);
        // Unknown transforms are dropped, so each patch keeps only its Inspector.
        QCOMPARE(output->getMIDIPatchTargetAtIndex(2)->getNumMIDIDataTransforms(), 1);
        const QStringList errors = ModelTestRig::get().errors;
        // All messages arrive as one post, with parts separated by blank lines.
        QCOMPARE(errors.size(), 1);
        const QStringList parts = errors.first().split("\n\n");
        // The missing port (the same text for all three patches) comes first,
        // then the first nine kinds; the other six only counted.
        QCOMPARE(parts.first(), QString("MIDI output port \"Gone\" not found."));
        QCOMPARE(parts.at(2), QString("Invalid transform: Unknown 0"));
        QCOMPARE(parts.at(10), QString("Invalid transform: Unknown 8"));
        // Of the 15 distinct unknown names, 9 are shown and the other 6 are only counted.
        QCOMPARE(parts.last(), QString("(6 more messages like these.)"));
        QVERIFY(ModelTestRig::get().warnings.isEmpty());
    }

    // Fault guarded: a port that failed to open while a file was read posted
    // its error straight to the status hub, so its modal box ran the event
    // loop over a half-read setup that was not yet current.
    void aPortErrorPostedDuringAReadWaitsForItsEnd()
    {
        writeFile(path("port.ms"),
                  onePatchFile(patchXml("name='P' midiOutputPortName='Gone'", "", "")));
        const QString portError =
            "Unable to open output port 'Synth'\n\nThe port is not available.";
        MIDIRoutingSetup setup("", nullptr);
        QSignalSpy finished(readerWriter(), &SetupFileReaderWriter::setupFileOpenFinished);
        bool posted = false;
        // Posts the port error once, at the first progress signal, as if a port had failed partway
        // through the read. std::exchange returns the old flag and sets it.
        auto midRead =
            connect(readerWriter(), &SetupFileReaderWriter::setupFileOpenProgress, this, [&] {
                if (!std::exchange(posted, true))
                    postErrorMessage(portError);
            });
        // As in the summary test, the post must come after open finished.
        connect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted, this,
                [&finished] { QCOMPARE(finished.count(), 1); });
        QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("port.ms")));
        // Both connections are removed before the locals they capture go away.
        disconnect(midRead);
        disconnect(StatusManager::GetInstance(), &StatusManager::errorMessagePosted, this, nullptr);

        QVERIFY(posted);
        // One box, with what the readers found.
        const QStringList errors = ModelTestRig::get().errors;
        // The port error joins what the read itself found, in the one post.
        QCOMPARE(errors.size(), 1);
        QVERIFY(errors.first().contains(portError));
        QVERIFY(errors.first().contains("MIDI output port \"Gone\" not found."));

        // With no read going on, a post is shown at once.
        ModelTestRig::get().clearPosts();
        // With no read going on, the post must reach the test rig at once and unchanged.
        postErrorMessage(portError);
        QCOMPARE(ModelTestRig::get().errors, QStringList{portError});
    }

    // Fault guarded: the catcher a read installed on the status hub was never
    // removed, and took the place of one installed around the read for good.
    void aReadGivesTheStatusHubBackAsItFoundIt()
    {
        writeFile(path("quiet.ms"), withTransforms(""));
        // A static lives for the whole program, so it is cleared first. The catcher captures
        // nothing and reaches the list as a static.
        static QStringList caught;
        caught.clear();
        {
            // A catcher installed around the read, which the read's own catcher must give way back
            // to.
            StatusManager::PostCatcherScope around([](bool, const QString& message) {
                caught << message;
                return true;
            });
            MIDIRoutingSetup setup("", nullptr);
            QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("quiet.ms")));
            // Posted after the read but inside the scope, so it must reach this catcher.
            postErrorMessage("after the read");
        }
        QCOMPARE(caught, QStringList{"after the read"});
        // Once the scope has ended, posts go to the test rig again.
        postErrorMessage("after the scope");
        QCOMPARE(caught, QStringList{"after the read"});
        QCOMPARE(ModelTestRig::get().errors, QStringList{"after the scope"});
    }

    void aSingleReadMessageKeepsItsText()
    {
        // Two identical unknown transforms give a single message in its own words, with no count
        // line.
        writeFile(path("one.ms"), withTransforms("<MIDIDataTransform name='Sparkle'/>"
                                                 "<MIDIDataTransform name='Sparkle'/>"));
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY(readerWriter()->readSetupFromDisk(&setup, path("one.ms")));
        QCOMPARE(ModelTestRig::get().errors, QStringList{"Invalid transform: Sparkle"});
    }

    // -- Round trips through the file text --------------------------------------

    void namesSurviveTheFileText_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("markup") << "Piano & <Strings> \"Pad\" 'x'";
        QTest::newRow("end of a CDATA section") << "Lead ]]> and ]] > and ]]>";
        QTest::newRow("non-ASCII") << QString::fromUtf8("Flügel – Étude 東京 \U0001F3B9");
        // Line ends inside a name must come back as written, with a CRLF kept as two characters.
        QTest::newRow("tab, line feed, carriage return") << "A\tB\nC\rD\r\nE";
        QTest::newRow("raw control characters")
            << QString("Bell") + QChar(7) + "Esc" + QChar(27) + "Del" + QChar(127) + QChar(1);
        // Fault guarded: a private-use character that the loader also uses
        // for a control character came back as that control character.
        QTest::newRow("private use like the loader's mapping")
            << QString("P") + QChar(0xE001) + QChar(0xE009) + QChar(0xE01F) + QChar(0xE009) +
                   QChar(1);
        // Fault guarded: a name holding U+FFFF (a JACK program may name its
        // ports so, and a new setup takes them) saved with success, and the
        // file never opened again; a lone surrogate was written as '?'.
        QTest::newRow("U+FFFE and U+FFFF")
            << QString("A") + QChar(0xFFFF) + "B in" + QChar(0xFFFE) + QChar(0xFFFF);
        QTest::newRow("lone surrogates") << QString("Lead ") + QChar(0xD83C) + " " + QChar(0xDFB9) +
                                                QChar(0xDFB9) + QChar(0xD83C) + QChar(0xD83C) +
                                                QChar(0xDFB9);
        QTest::newRow("private use like the loader's other stand-ins")
            << QString(QChar(0xE0FE)) + QChar(0xE0FF) + QChar(0xE800) + QChar(0xEFFF) +
                   QChar(0xE7FF) + QChar(0xF000) + QChar(0xE020);
        QTest::newRow("looks like references to what XML forbids") << "&#xd800; &#xFFFF; &#1;";
        // Spaces at both ends must not be trimmed.
        QTest::newRow("spaces around") << "  spaced  ";
        // An empty name must stay empty and not fall back to a default.
        QTest::newRow("empty") << "";
        QTest::newRow("looks like an entity") << "&amp; &#x41; &lt;";
    }

    void namesSurviveTheFileText()
    {
        QFETCH(QString, name);
        // The name goes on the setup, the second input, its output and its patch, so each object
        // element's name attribute carries it.
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(2));
        setup->setName(name);
        MIDIRoute* input = setup->getMIDIRouteAtIndex(1);
        input->setName(name);
        MIDIOutput* output = input->getMIDIOutputAtIndex(0);
        output->setName(name);
        MIDIPatchTarget* patch = output->getMIDIPatchTargetAtIndex(0);
        patch->setName(name);
        // A CC Map set to the sine ramp adds a value map to the file beside the names.
        MIDIDataTransform* map = patch->createNewMIDIDataTransform("CC Map");
        map->setMappingToSineRampUp();
        // The second input is made active, so the reread setup must pick index 1 rather than the
        // default first input.
        setup->setActiveRoute(input);

        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), path("names.ms")));
        const QByteArray text = fileBytes(path("names.ms"));
        MIDIRoutingSetup reread("", nullptr);
        QVERIFY2(readerWriter()->readSetupFromDisk(&reread, path("names.ms")),
                 qPrintable(readerWriter()->getLastErrorString()));
        // Comparing descriptions checks every stored value, not only the names.
        QCOMPARE(describeSetup(&reread), describeSetup(setup.get()));
        QCOMPARE(reread.getActiveRoute(), reread.getMIDIRouteAtIndex(1));
        QVERIFY(ModelTestRig::get().errors.isEmpty());

        QVERIFY(readerWriter()->saveSetupToDisk(&reread, path("names-again.ms")));
        // Saving the reread setup must give the very same bytes, so the written form does not
        // drift from one save to the next.
        QCOMPARE(fileBytes(path("names-again.ms")), text);
    }

    // A name as a file or a payload not written by this program holds it,
    // and the name that text means. Fault guarded: a character reference to
    // one of the private-use characters the loader stands in with was read
    // as the character it stands for ("&#xE0FF;" as U+FFFF, "&#xE009;"
    // lost), and the next save or copy made the change for good. A save and
    // a reopen cannot see it: what they write reads back the same.
    void namesReadAsTheirTextMeansThem_data()
    {
        QTest::addColumn<QString>("written");
        QTest::addColumn<QString>("meant");
        // Nine characters of the private-use range. Each is written raw, as a hexadecimal
        // reference and as a decimal reference.
        const QList<std::pair<const char*, char16_t>> ownCharacters = {
            {"U+E001, stand-in of U+0001", 0xE001}, {"U+E01F, stand-in of U+001F", 0xE01F},
            {"U+E0FE, stand-in of U+FFFE", 0xE0FE}, {"U+E0FF, stand-in of U+FFFF", 0xE0FF},
            {"U+E800, stand-in of U+D800", 0xE800}, {"U+EBFF, stand-in of U+DBFF", 0xEBFF},
            {"U+EC00, stand-in of U+DC00", 0xEC00}, {"U+EFFF, stand-in of U+DFFF", 0xEFFF},
            {"U+E009, the escape", 0xE009},
        };
        for (const auto& [what, c] : ownCharacters) {
            const QString meant = QStringLiteral("A") + QChar(c) + QStringLiteral("B");
            QTest::addRow("%s, raw", what) << meant << meant;
            // For U+E0FF this gives "A&#xe0ff;B". arg with base 16 writes lowercase digits.
            QTest::addRow("%s, hexadecimal reference", what)
                << QStringLiteral("A&#x%1;B").arg(uint(c), 0, 16) << meant;
            // For U+E0FF this gives "A&#57599;B".
            QTest::addRow("%s, decimal reference", what)
                << QStringLiteral("A&#%1;B").arg(uint(c)) << meant;
        }
        QTest::newRow("the escape and a letter, as a reference")
            << "&#xE009;AB" << QString(QChar(0xE009)) + "AB";
        QTest::newRow("the escape before a stand-in, as references")
            << "&#xE009;&#xE0FF;" << QString(QChar(0xE009)) + QChar(0xE0FF);
        QTest::newRow("stand-ins and escapes, as references")
            << "1&#xE0FE;2&#xEFFF;3&#xE009;&#xE009;4&#xE01F;5"
            << QString("1") + QChar(0xE0FE) + "2" + QChar(0xEFFF) + "3" + QChar(0xE009) +
                   QChar(0xE009) + "4" + QChar(0xE01F) + "5";
        // Leading zeros do not change which character a reference means.
        QTest::newRow("a reference with leading zeros")
            << "A&#x00000000000000000000E0FF;B" << QString("A") + QChar(0xE0FF) + "B";
        // What the stand-ins are for is read as itself, too.
        QTest::newRow("U+FFFF and a lone surrogate, as references")
            << "A&#xFFFF;&#xdc00;B" << QString("A") + QChar(0xFFFF) + QChar(0xDC00) + "B";
        // A raw control character and a reference to one both stand for U+0001.
        QTest::newRow("a control character, raw and as a reference")
            << QString("A") + QChar(1) + "&#1;B" << QString("A") + QChar(1) + QChar(1) + "B";
    }

    void namesReadAsTheirTextMeansThem()
    {
        QFETCH(QString, written);
        QFETCH(QString, meant);
        // The name goes into single-quoted attributes without escaping, so any references in it
        // are left for the reader to resolve.
        const QByteArray name = written.toUtf8();
        // The same output text serves both the file and the paste payload below.
        const QByteArray output =
            outputXml("name='" + name + "' mainActivationValue='0' activationRangeValue='0'",
                      patchXml("name='" + name + "' midiOutputPortName='Synth A'"));
        const auto namesOf = [](MIDIOutput* o) {
            return QStringList{o->getName(), o->getMIDIPatchTargetAtIndex(0)->getName()};
        };
        // The names of the output and of its patch.
        const QStringList meantNames{meant, meant};

        writeFile(path("meant.ms"),
                  setupFile(inputXml("name='" + name + "' midiPortName='Keys In'", output)));
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY2(readerWriter()->readSetupFromDisk(&setup, path("meant.ms")),
                 qPrintable(readerWriter()->getLastErrorString()));
        MIDIRoute* input = setup.getMIDIRouteAtIndex(0);
        QCOMPARE(input->getName(), meant);
        QCOMPARE(namesOf(input->getMIDIOutputAtIndex(0)), meantNames);
        // And as much once saved.
        QVERIFY(readerWriter()->saveSetupToDisk(&setup, path("meant-saved.ms")));
        MIDIRoutingSetup reread("", nullptr);
        QVERIFY(readerWriter()->readSetupFromDisk(&reread, path("meant-saved.ms")));
        QCOMPARE(reread.getMIDIRouteAtIndex(0)->getName(), meant);

        MIDIRoute route("Keys In", 0, "Keys", nullptr);
        // The payload path reads the same output text under its own document type, with a
        // parentless route on the stack as its input. A null result means it was refused.
        std::unique_ptr<MIDIOutput> pasted(
            createMIDIOutputFromPayload("<!DOCTYPE MIDIOutput_XML>\n" + output, &route));
        QVERIFY(pasted);
        QCOMPARE(namesOf(pasted.get()), meantNames);
        // And as much once copied.
        std::unique_ptr<MIDIOutput> again(
            createMIDIOutputFromPayload(makeMIDIOutputPayload(pasted.get()), &route));
        // Making a payload from the pasted output and reading it again must keep the names.
        QVERIFY(again);
        QCOMPARE(namesOf(again.get()), meantNames);
        QVERIFY(ModelTestRig::get().errors.isEmpty());
    }

    void everyValueMapSurvivesTheFileText()
    {
        // Maps whose entries run over every code point 0..127 in every
        // position, control characters and escaped characters included.
        std::unique_ptr<MIDIRoutingSetup> setup(makeSetup(1));
        MIDIPatchTarget* patch =
            setup->getMIDIRouteAtIndex(0)->getMIDIOutputAtIndex(0)->getMIDIPatchTargetAtIndex(0);
        // Each shift sets entry i to (i + shift) mod 128. For example, with shift 34, entry 100
        // holds 6; shift 0 is the identity.
        for (int shift : {0, 1, 9, 10, 13, 34, 38, 60, 62, 93, 127}) {
            MIDIDataTransform* map = patch->createNewMIDIDataTransform("Velocity Map");
            for (int i = 0; i < 128; ++i)
                map->setMapValueAt(BYTE(i), BYTE((i + shift) % 128));
        }
        QVERIFY(readerWriter()->saveSetupToDisk(setup.get(), path("maps.ms")));
        MIDIRoutingSetup reread("", nullptr);
        QVERIFY(readerWriter()->readSetupFromDisk(&reread, path("maps.ms")));
        // Compares all eleven maps, one transform line each.
        QCOMPARE(describeSetup(&reread), describeSetup(setup.get()));
    }

    // -- Defaults of absent attributes and the legacy rules, one rule a row -----

    void defaultsAndLegacyRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("object");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QStringList>("errors");
        QTest::addColumn<QStringList>("warnings");
        const QStringList none;
        const QByteArray output0 = "name='O' mainActivationValue='0' activationRangeValue='0'";
        const QByteArray patchA = patchXml("name='P' midiOutputPortName='Synth A'");
        // One input with one output holding patchA, built from the given input, output and setup
        // attributes.
        auto file = [&](const QByteArray& inputAttributes, const QByteArray& outputAttributes,
                        const QByteArray& setupAttributes = "") {
            return setupFile(inputXml(inputAttributes, outputXml(outputAttributes, patchA)),
                             setupAttributes);
        };
        const QByteArray keys = "name='I' midiPortName='Keys In'";

        // Every object element.
        QTest::newRow("name absent") << file("midiPortName='Keys In'", output0) << "input 0"
                                     << QStringList{"name=[]"} << none << none;
        // Absent, the innards are shown.
        QTest::newRow("showingInnards absent")
            << file(keys, output0) << "input 0" << QStringList{"innards=1"} << none << none;
        // A value that is not a number reads as 0.
        QTest::newRow("showingInnards not a number")
            << file(keys + " showingInnards='yes'", output0) << "input 0"
            << QStringList{"innards=0"} << none << none;
        // Any number other than 0 counts as shown.
        QTest::newRow("showingInnards any other number")
            << file(keys + " showingInnards='2'", output0) << "input 0" << QStringList{"innards=1"}
            << none << none;
        // Setup.
        const QByteArray twoInputs =
            inputXml("name='A' midiPortName='Keys In'", outputXml(output0, patchA)) +
            inputXml("name='B' midiPortName='Pads In'", outputXml(output0, patchA));
        // With no activeRouteName, or one that names no input, the first input is active.
        QTest::newRow("activeRouteName absent")
            << setupFile(twoInputs) << "setup" << QStringList{"input=0"} << none << none;
        QTest::newRow("activeRouteName names no input")
            << setupFile(twoInputs, "activeRouteName='C'") << "setup" << QStringList{"input=0"}
            << none << none;
        QTest::newRow("activeRouteName names the second")
            << setupFile(twoInputs, "activeRouteName='B'") << "setup" << QStringList{"input=1"}
            << none << none;
        // Input.
        QTest::newRow("input attributes absent")
            << file("name='I'", output0) << "input 0"
            << QStringList{"port=[]", "channel=0", "method=0", "specificity=0", "colour=-1"} << none
            << none;
        // An out-of-range channel becomes index 0 and posts a warning, not an error.
        QTest::newRow("input channel out of range")
            << file(keys + " midiChannelIndex='16'", output0) << "input 0"
            << QStringList{"channel=0"} << none
            << QStringList{"Input \"I\" has an invalid MIDI channel index (16).\n\n"
                           "Using channel 1 instead."};
        // An input without outputs has none active, so its active output is -1.
        QTest::newRow("input without outputs") << setupFile(inputXml(keys, "")) << "input 0"
                                               << QStringList{"output=-1"} << none << none;
        // Output.
        QTest::newRow("isActive absent: the only output still becomes active")
            << file(keys, output0) << "input 0 output 0" << QStringList{"active=1"} << none << none;
        QTest::newRow("output colour absent") << file(keys, output0) << "input 0 output 0"
                                              << QStringList{"colour=-1"} << none << none;
        QTest::newRow("legacy keyswitch")
            << file(keys, "name='O' activeSwitchType='0' activeKeyswitch='300'")
            << "input 0 output 0" << QStringList{"main=44", "range=44"} << none << none;
        QTest::newRow("legacy program change sets the input's method")
            << file(keys + " outputActivationMethod='66'",
                    "name='O' activeSwitchType='1' activeProgramChange='5'")
            << "input 0" << QStringList{"method=1"} << none << none;
        // Fault guarded: a switch type of 2 became the method CC0.
        QTest::newRow("legacy switch type 2 is a program change")
            << file(keys, "name='O' activeSwitchType='2' activeProgramChange='5' "
                          "activeKeyswitch='9'")
            << "input 0" << QStringList{"method=1"} << none << none;
        // Fault guarded: an absent switch type reset the input's method to 0.
        QTest::newRow("legacy value without switch type leaves the method")
            << file(keys + " outputActivationMethod='66'", "name='O' activeKeyswitch='9'")
            << "input 0" << QStringList{"method=66"} << none << none;
        // Fault guarded: the stored value was dropped for legacy attributes.
        QTest::newRow("value without range")
            << file(keys, "name='O' mainActivationValue='40' activeKeyswitch='12'")
            << "input 0 output 0" << QStringList{"main=40", "range=40"} << none << none;
        // Value 72 is above range 60, and the expected pair comes back in order: main 60 and range
        // 72.
        QTest::newRow("range below the value")
            << file(keys, "name='O' mainActivationValue='72' activationRangeValue='60'")
            << "input 0 output 0" << QStringList{"main=60", "range=72"} << none << none;
        // An output without patches still reads, under its own key.
        QTest::newRow("output without patches")
            << setupFile(inputXml(keys, outputXml(output0, ""))) << "input 0 output 0"
            << QStringList{"name=[O]"} << none << none;
        // Patch.
        QTest::newRow("patch attributes absent")
            << onePatchFile(patchXml("name='P'")) << "input 0 output 0 patch 0"
            << QStringList{"muted=0", "port=[]", "channel=0", "type=0", "delay=0", "colour=-1"}
            << none << none;
        // As for inputs, an out-of-range patch channel becomes 0 with a warning.
        QTest::newRow("patch channel out of range")
            << onePatchFile(patchXml("name='P' midiChannelIndex='32'"))
            << "input 0 output 0 patch 0" << QStringList{"channel=0"} << none
            << QStringList{"Patch \"P\" has an invalid MIDI channel index (32).\n\n"
                           "Using channel 1 instead."};
        // A negative delay falls back to 0 ms with a warning.
        QTest::newRow("negative delay")
            << onePatchFile(patchXml("name='P' messageDelay='-20'")) << "input 0 output 0 patch 0"
            << QStringList{"delay=0"} << none
            << QStringList{"Patch \"P\" has a message delay of -20 ms, outside 0 to 500 ms.\n\n"
                           "Using 0 ms instead."};
        // Values that are not numbers fall back to 0 without any message.
        QTest::newRow("a number that is not one")
            << onePatchFile(patchXml("name='P' messageDelay='abc' muted='x'"))
            << "input 0 output 0 patch 0" << QStringList{"delay=0", "muted=0"} << none << none;
        // "Note Off" is given as two fragments, "name=[Note" and "Off]", because describes matches
        // space-separated words. Initializer 1 is expected to be that one, placed before the
        // file's own CC.
        QTest::newRow("legacy keyswitch initializers come first")
            << onePatchFile(patchXml("name='P' needsInitKeyswitch='1' initKeyswitch='36'",
                                     "<MIDIPatchInitializer name='CC' byte1='1' byte2='2'/>"))
            << "input 0 output 0 patch 0 initializer 1" << QStringList{"name=[Note", "Off]"} << none
            << none;
        // needsInitVolume without a value adds nothing, so the CC initializer stays at index 0.
        QTest::newRow("legacy flag without value")
            << onePatchFile(patchXml("name='P' needsInitVolume='1'",
                                     "<MIDIPatchInitializer name='CC' byte1='1' byte2='2'/>"))
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"name=[CC]"} << none << none;
        // Initializer.
        QTest::newRow("initializer bytes absent replace the kind's defaults")
            << withInitializers("<MIDIPatchInitializer name='Note On'/>")
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"bytes=0,0,0"} << none
            << none;
        // Fault guarded: a Pitch Bend without its value bent fully down.
        QTest::newRow("pitch bend value absent")
            << withInitializers("<MIDIPatchInitializer name='Pitch Bend'/>")
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"int1=8192"} << none << none;
        // Fault guarded: a value outside 14 bits wrapped to another bend.
        QTest::newRow("pitch bend value out of range")
            << withInitializers("<MIDIPatchInitializer name='Pitch Bend' int1='20000'/>"
                                "<MIDIPatchInitializer name='Pitch Bend' int1='-3'/>")
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"int1=16383"} << none
            << none;
        QTest::newRow("initializer byte over 127 keeps the default")
            << withInitializers("<MIDIPatchInitializer name='Note On' byte1='200' byte2='300'/>")
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"bytes=12,44,0"} << none
            << none;
        // The unknown initializer is dropped with an error, so the Volume after it takes index 0.
        QTest::newRow("unknown initializer")
            << withInitializers("<MIDIPatchInitializer name='Sysex'/>"
                                "<MIDIPatchInitializer name='Volume' byte2='3'/>")
            << "input 0 output 0 patch 0 initializer 0" << QStringList{"name=[Volume]"}
            << QStringList{"Invalid initializer: Sysex"} << none;
        // A nameless initializer is dropped, and the error ends after "Invalid initializer: " with
        // the empty name.
        QTest::newRow("initializer without a name")
            << withInitializers("<MIDIPatchInitializer byte1='3'/>") << "input 0 output 0 patch 0"
            << QStringList{"name=[P]"} << QStringList{"Invalid initializer: "} << none;
        // Transform.
        QTest::newRow("transform attributes absent")
            << withTransforms("<MIDIDataTransform name='Velocity To CC'/>")
            << "input 0 output 0 patch 0 transform 0"
            << QStringList{"bypass=0", "bytes=0,0,0", "int1=0", "map=identity", "position=none"}
            << none << none;
        // Any nonzero bypass reads as bypassed.
        QTest::newRow("bypass 2") << withTransforms(
                                         "<MIDIDataTransform name='Inspector' bypass='2'/>")
                                  << "input 0 output 0 patch 0 transform 0"
                                  << QStringList{"bypass=1"} << none << none;
        // "&#x9;" sets entry 0 to 9 and 'A' sets entry 1 to 65. The other 126 entries keep their
        // identity values.
        QTest::newRow("short value map")
            << withTransforms("<MIDIDataTransform name='CC Map' valueMapping='&#x9;A'/>")
            << "input 0 output 0 patch 0 transform 0"
            << QStringList{"map=9,65,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,"
                           "24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,"
                           "47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66,67,68,69,"
                           "70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,"
                           "93,94,95,96,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,"
                           "112,113,114,115,116,117,118,119,120,121,122,123,124,125,126,127"}
            << none << none;
        // U+263A and U+00E9 leave entries 0 and 1 unchanged, and 'x' sets entry 2 to 120.
        QTest::newRow("value map above U+00FF and from U+0080")
            << withTransforms(QString("<MIDIDataTransform name='CC Map' valueMapping='%1%2x'/>")
                                  .arg(QChar(0x263A))
                                  .arg(QChar(0xE9))
                                  .toUtf8())
            << "input 0 output 0 patch 0 transform 0"
            << QStringList{"map=0,1,120,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,22,23,"
                           "24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,41,42,43,44,45,46,"
                           "47,48,49,50,51,52,53,54,55,56,57,58,59,60,61,62,63,64,65,66,67,68,69,"
                           "70,71,72,73,74,75,76,77,78,79,80,81,82,83,84,85,86,87,88,89,90,91,92,"
                           "93,94,95,96,97,98,99,100,101,102,103,104,105,106,107,108,109,110,111,"
                           "112,113,114,115,116,117,118,119,120,121,122,123,124,125,126,127"}
            << none << none;
        QTest::newRow("note filter: only 127 filters")
            << withTransforms("<MIDIDataTransform name='Note Filter' valueMapping='\x7f~\x7f'/>")
            << "input 0 output 0 patch 0 transform 0" << QStringList{"map=filtered", "0", "2"}
            << none << none;
        // Only transform 0, which has an X alone, is checked, and it has no position.
        QTest::newRow("editor position needs both")
            << withTransforms("<MIDIDataTransform name='Inspector' editorPositionX='5'/>"
                              "<MIDIDataTransform name='Inspector' editorPositionX='5' "
                              "editorPositionY='-7'/>")
            << "input 0 output 0 patch 0 transform 0" << QStringList{"position=none"} << none
            << none;
        // Negative and positive values are kept as written.
        QTest::newRow("transpose octaves and semitones")
            << withTransforms("<MIDIDataTransform name='Transpose' int1='-5' int2='1'/>")
            << "input 0 output 0 patch 0 transform 0" << QStringList{"int1=-5", "int2=1"} << none
            << none;
        // Names are matched with their case: "transpose" is unknown and dropped, so the Inspector
        // takes index 0.
        QTest::newRow("unknown transform among known ones")
            << withTransforms("<MIDIDataTransform name='transpose'/>"
                              "<MIDIDataTransform name='Inspector'/>")
            << "input 0 output 0 patch 0 transform 0" << QStringList{"name=[Inspector]"}
            << QStringList{"Invalid transform: transpose"} << none;
        // Containers.
        // Only where the writer writes them: a container or a child below
        // anything else is not read (read at any depth, nested elements
        // were made once per container around them).
        QTest::newRow("containers and children only where the writer puts them")
            << onePatchFile("<MIDIPatchTarget name='P'><x><MIDIDataTransforms>"
                            "<MIDIDataTransform name='Transpose'/></MIDIDataTransforms></x>"
                            "<MIDIDataTransforms><y><MIDIDataTransform name='Transpose'/></y>"
                            "<MIDIDataTransform name='Inspector'/></MIDIDataTransforms>"
                            "</MIDIPatchTarget>")
            << "input 0 output 0 patch 0 transform 0" << QStringList{"name=[Inspector]"} << none
            << none;
        // Transforms outside their container are not read, so the patch has none.
        QTest::newRow("a missing container means no children")
            << onePatchFile("<MIDIPatchTarget name='P'><MIDIDataTransform name='Inspector'/>"
                            "</MIDIPatchTarget>")
            << "input 0 output 0 patch 0" << QStringList{"name=[P]"} << none << none;
        // Text.
        QTest::newRow("a stray Latin-1 byte reads as U+FFFD")
            << file("name='Fl\xfcgel' midiPortName='Keys In'", output0) << "input 0"
            << QStringList{QString::fromUtf8("name=[Fl\xef\xbf\xbdgel]")} << none << none;
    }

    // Reads the row's file and requires the object's key. It then requires every expected fragment
    // to stand whole in that object's line, and compares the rig's errors and warnings exactly.
    void defaultsAndLegacyRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, object);
        QFETCH(QStringList, expected);
        writeFile(path("rule.ms"), file);
        MIDIRoutingSetup setup("", nullptr);
        QVERIFY2(readerWriter()->readSetupFromDisk(&setup, path("rule.ms")),
                 qPrintable(readerWriter()->getLastErrorString()));
        const SetupDescription description = describeSetup(&setup);
        // On failure, the message lists every key the description has.
        QVERIFY2(description.contains(object),
                 qPrintable(QStringList(description.keys()).join('\n')));
        QString missing;
        // On failure, the message names the first missing fragment and the whole line it was
        // looked for in.
        QVERIFY2(describes(description.value(object), expected, &missing),
                 qPrintable(QString("%1 in: %2").arg(missing, description.value(object))));
        QTEST(ModelTestRig::get().errors, "errors");
        QTEST(ModelTestRig::get().warnings, "warnings");
    }

    // -- The current-setup holder reads through the reader ------------------------

    void theHolderReadsFilesAndTellsWhyNot()
    {
        MIDIRoutingSetupManager* holder = MIDIRoutingSetupManager::GetInstance();
        std::unique_ptr<MIDIRoutingSetup> source(makeSetup(2));
        QVERIFY(readerWriter()->saveSetupToDisk(source.get(), path("held.ms")));

        // The setup read through the holder becomes the current one, read unmodified and with its
        // path.
        MIDIRoutingSetup* setup = holder->createNewRoutingSetup(true, path("held.ms"));
        QCOMPARE(holder->getCurrentRoutingSetup(), setup);
        QCOMPARE(setup->getNumMIDIRoutes(), 2);
        QCOMPARE(setup->getFilePath(), path("held.ms"));
        QVERIFY(!setup->isModified());
        QVERIFY(ModelTestRig::get().errors.isEmpty());

        writeFile(path("broken.ms"), "<MIDIRoutingSetup><MIDIRoutes>");
        // A file that fails to read still gives a setup, empty, named "no name" and without a
        // path. Its error is posted once, and the current setup stays the one read before.
        MIDIRoutingSetup* empty = holder->createNewRoutingSetup(false, path("broken.ms"));
        QCOMPARE(empty->getName(), QString("no name"));
        QVERIFY(empty->isEmpty());
        QCOMPARE(empty->getFilePath(), QString());
        QCOMPARE(ModelTestRig::get().errors.size(), 1);
        QVERIFY(ModelTestRig::get().errors.first().startsWith(
            "Could not open the setup file \"" + QDir::toNativeSeparators(path("broken.ms"))));
        QCOMPARE(holder->getCurrentRoutingSetup(), setup);
        // The test deletes the empty setup itself, then clears the current one through the holder.
        delete empty;
        holder->clearCurrentRoutingSetup(true);
    }
};

// Builds the application object the test needs and runs every private slot of the class in order.
QTEST_MAIN(SetupFileReaderWriterTest)
#include "SetupFileReaderWriterTest.moc"
