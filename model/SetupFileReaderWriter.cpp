#include "model/SetupFileReaderWriter.h"

#include "midi/FileUtils.h"
#include "midi/ProgressReporter.h"
#include "midi/ShownName.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupCapacity.h"
#include "model/SetupReadBudget.h"
#include "model/SetupXml.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {
// Why the save file could not be opened, in the system's words. For an
// existing file the process may not write, QSaveFile says only that, in a
// text of its own; the system's reason ("Permission denied", "Read-only file
// system") comes from trying the file itself, in a way that neither creates,
// truncates nor writes it.
QString whyNotOpened(const QString& path, const QSaveFile& file)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isWritable()) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly))
            return probe.errorString();
    }
    return file.errorString();
}
} // namespace

SetupFileReaderWriter* SetupFileReaderWriter::GetInstance()
{
    static SetupFileReaderWriter* instance = new SetupFileReaderWriter;
    return instance;
}

SetupFileReaderWriter::SetupFileReaderWriter() : QObject(nullptr) {}

void SetupFileReaderWriter::setSaveFileFactory(SaveFileFactory factory)
{
    saveFileFactory = std::move(factory);
}

bool SetupFileReaderWriter::readSetupFromDisk(MIDIRoutingSetup* setup, const QString& filePath)
{
    const QString path = filePath.isEmpty() ? setup->getFilePath() : filePath;
    lastErrorString.clear();
    if (path.isEmpty() || !QFile::exists(path)) {
        return _failOpening(path,
                            QFileInfo(path).isSymLink()
                                ? QStringLiteral("It is a link to a file that does not exist.")
                                : QStringLiteral("The file does not exist."));
    }

    emit setupFileOpenStarting(path);
    // Opening a named pipe blocks until something writes to it, and a device
    // may never end: only a regular file is read.
    const QString notAFile = whyNotARegularFile(path);
    if (!notAFile.isEmpty())
        return _failOpening(path, notAFile);
    SetupXmlParseResult loaded = _loadSetup(
        [&path](const SetupXmlLimits& limits) { return readSetupXmlFile(path, limits); });
    if (!loaded.isValid())
        return _failOpening(path, loaded.errorMessage);
    loaded.source = nullptr;

    // Messages from the element readers wait until the read is complete.
    ReadMessageCollector messages;
    {
        ProgressReporter reporter;
        connect(&reporter, &ProgressReporter::progressUpdated, this,
                &SetupFileReaderWriter::_openProgressUpdatedSLOT);
        setup->initFromDomElement(loaded.document.documentElement(), &reporter);
    }
    emit setupFileOpenFinished();
    // Absolute, so that the working folder changing later cannot make the
    // setup's file another one.
    setup->setFilePath(getAbsoluteFilePath(path));
    setup->setModified(false);
    messages.postCollected();
    return true;
}

bool SetupFileReaderWriter::saveSetupToDisk(MIDIRoutingSetup* setup, const QString& filePath)
{
    const QString path = filePath.isEmpty() ? setup->getFilePath() : filePath;
    lastErrorString.clear();
    emit setupFileSaveStarting(path);

    QDomDocument doc{QString::fromLatin1(SetupDocumentTypeName)};
    {
        ProgressReporter reporter;
        connect(&reporter, &ProgressReporter::progressUpdated, this,
                &SetupFileReaderWriter::_saveProgressUpdatedSLOT);
        QDomElement root = setup->toDomElement(doc, &reporter);
        root.setAttribute(QStringLiteral("documentVersion"), QStringLiteral("1.0"));
        doc.appendChild(root);
    }
    const QByteArray text = serializeSetupXml(doc);

    if (path.isEmpty())
        return _failSaving(path, QStringLiteral("No file name was given."));
    // A file the loader refuses would never open again, and would have
    // replaced the one that did: what is about to be written is read back
    // by the loader first.
    doc = QDomDocument();
    const QString wouldNotOpen = whyTheLoaderRefuses(text);
    if (!wouldNotOpen.isEmpty()) {
        return _failSaving(path, QStringLiteral("It would not open again. %1").arg(wouldNotOpen));
    }
    // The save would put a file in the place of a pipe or a device node (or
    // try to write into it): only a regular file is replaced.
    const QString notAFile = whyNotARegularFile(path);
    if (!notAFile.isEmpty())
        return _failSaving(path, notAFile);
    // The text goes to a temporary file beside the target, which replaces
    // the target only when every byte is written: a full disk or an error
    // part way never leaves a half-written setup where the old one was.
    std::unique_ptr<QSaveFile> file =
        saveFileFactory ? saveFileFactory(path) : std::make_unique<QSaveFile>(path);
    // Unbuffered: a buffered rest that the disk refused when it was flushed
    // went unnoticed, and the commit put an empty or cut file in the old
    // one's place.
    if (!file->open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return _failSaving(path, _withSystemReason(QStringLiteral("The file could not be written"),
                                                   whyNotOpened(path, *file)));
    }
    // A short write is followed by another, which fails with the system's
    // reason (a full disk first takes what still fits, without one).
    qint64 written = 0;
    while (written < text.size()) {
        const qint64 count = file->write(text.constData() + written, text.size() - written);
        if (count <= 0)
            break;
        written += count;
    }
    if (written != text.size()) {
        const QString reason =
            _withSystemReason(QStringLiteral("The file could not be written"), file->errorString());
        file->cancelWriting();
        return _failSaving(path, reason);
    }
    if (!file->commit()) {
        return _failSaving(path, _withSystemReason(QStringLiteral("The file could not be saved"),
                                                   file->errorString()));
    }

    emit setupFileSaveFinished();
    setup->setFilePath(getAbsoluteFilePath(path));
    setup->setModified(false);
    return true;
}

QString SetupFileReaderWriter::whyTheLoaderRefuses(const QByteArray& text)
{
    const SetupXmlParseResult loaded =
        _loadSetup([&text](const SetupXmlLimits& limits) { return parseSetupXml(text, limits); });
    // Where in the text a limit is passed means nothing to the user.
    if (!loaded.isValid())
        return loaded.errorReason;
    if (!serializesTo(loaded.document, text))
        return QStringLiteral("Some names or values would read back changed.");
    return QString();
}

SetupXmlParseResult SetupFileReaderWriter::_loadSetup(
    const std::function<SetupXmlParseResult(const SetupXmlLimits&)>& parse)
{
    const SetupXmlLimits& limits = SetupCapacity::limits();
    SetupXmlParseResult loaded = parse(limits);
    if (!loaded.isValid())
        return loaded;
    // A well-formed file of some other kind would otherwise open as an
    // empty setup, and the next save would overwrite it.
    if (!isSetupDocument(loaded.document)) {
        loaded.errorReason = QStringLiteral("It is not a setup file: its root element is \"%1\" "
                                            "instead of \"%2\".")
                                 .arg(shownName(loaded.document.documentElement().tagName()),
                                      QLatin1String(SetupRootTagName));
        loaded.errorMessage = loaded.errorReason;
        loaded.document = QDomDocument();
        return loaded;
    }
    // More than a setup may hold is refused before anything of it is made.
    SetupReadBudget budget(limits);
    MIDIRoutingSetup::chargeElement(loaded.document.documentElement(), budget);
    if (budget.isRefused()) {
        // Where the text passes the limit is found in it once more; the
        // document it made is not needed for that.
        loaded.document = QDomDocument();
        loaded.errorReason = budget.refusedLimit();
        loaded.errorMessage = budget.refusal(loaded);
        loaded.exceedsLimit = true;
    }
    return loaded;
}

bool SetupFileReaderWriter::_failOpening(const QString& filePath, const QString& reason)
{
    lastErrorString = QStringLiteral("Could not open the setup file \"%1\".\n\n%2")
                          .arg(shownFilePath(filePath), reason);
    return false;
}

QString SetupFileReaderWriter::_withSystemReason(const QString& failure,
                                                 const QString& systemReason)
{
    if (systemReason.isEmpty() || systemReason == QLatin1String("Unknown error"))
        return failure + QLatin1Char('.');
    return failure + QStringLiteral(": ") + systemReason + QLatin1Char('.');
}

bool SetupFileReaderWriter::_failSaving(const QString& filePath, const QString& reason)
{
    lastErrorString = QStringLiteral("Could not save the setup file \"%1\".\n\n%2")
                          .arg(shownFilePath(filePath), reason);
    return false;
}

void SetupFileReaderWriter::_openProgressUpdatedSLOT(int currStep, int numSteps)
{
    emit setupFileOpenProgress(currStep, numSteps);
}

void SetupFileReaderWriter::_saveProgressUpdatedSLOT(int currStep, int numSteps)
{
    emit setupFileSaveProgress(currStep, numSteps);
}
