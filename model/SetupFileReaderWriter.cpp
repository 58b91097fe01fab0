#include "model/SetupFileReaderWriter.h"

#include "midi/ProgressReporter.h"
#include "model/MIDIRoutingSetup.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupXml.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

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
    if (path.isEmpty() || !QFile::exists(path))
        return _failOpening(path, QStringLiteral("The file does not exist."));

    emit setupFileOpenStarting(path);
    const SetupXmlParseResult loaded = readSetupXmlFile(path);
    if (!loaded.isValid())
        return _failOpening(path, loaded.errorMessage);
    // A well-formed file of some other kind would otherwise open as an
    // empty setup, and the next save would overwrite it.
    if (!isSetupDocument(loaded.document)) {
        return _failOpening(path, QStringLiteral("It is not a setup file: its root element is "
                                                 "\"%1\" instead of \"%2\".")
                                      .arg(loaded.document.documentElement().tagName(),
                                           QLatin1String(SetupRootTagName)));
    }

    // Messages from the element readers wait until the read is complete.
    ReadMessageCollector messages;
    {
        ProgressReporter reporter;
        connect(&reporter, &ProgressReporter::progressUpdated, this,
                &SetupFileReaderWriter::_openProgressUpdatedSLOT);
        setup->initFromDomElement(loaded.document.documentElement(), &reporter);
    }
    emit setupFileOpenFinished();
    setup->setFilePath(path);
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
    // The text goes to a temporary file beside the target, which replaces
    // the target only when every byte is written: a full disk or an error
    // part way never leaves a half-written setup where the old one was.
    std::unique_ptr<QSaveFile> file =
        saveFileFactory ? saveFileFactory(path) : std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return _failSaving(path, file->errorString());
    if (file->write(text) != text.size()) {
        QString reason = file->errorString();
        if (reason.isEmpty() || reason == QLatin1String("Unknown error"))
            reason = QStringLiteral("The file could not be written.");
        file->cancelWriting();
        return _failSaving(path, reason);
    }
    if (!file->commit())
        return _failSaving(path, file->errorString());

    emit setupFileSaveFinished();
    setup->setFilePath(path);
    setup->setModified(false);
    return true;
}

bool SetupFileReaderWriter::_failOpening(const QString& filePath, const QString& reason)
{
    lastErrorString = QStringLiteral("Could not open the setup file \"%1\".\n\n%2")
                          .arg(QDir::toNativeSeparators(filePath), reason);
    return false;
}

bool SetupFileReaderWriter::_failSaving(const QString& filePath, const QString& reason)
{
    lastErrorString = QStringLiteral("Could not save the setup file \"%1\".\n\n%2")
                          .arg(QDir::toNativeSeparators(filePath), reason);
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
