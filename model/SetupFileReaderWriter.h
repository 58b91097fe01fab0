#pragma once

#include "model/SetupXml.h"

#include <QDomDocument>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class MIDIRoutingSetup;
class QSaveFile;

// The one place where setup files (".ms") are read and written. Reports the
// start, the progress (one step per input) and the end of each operation,
// for the main window's progress dialog.
//
// A read is all or nothing: the file is loaded and checked to be a setup
// before the setup is touched. A save goes through a temporary file that
// replaces the old one only once everything is written, so a failed save
// leaves the old file as it was. Neither posts a message about its own
// failure: it returns false and keeps the reason for the caller to show.
// Messages that the element readers raise while a file is read (unknown
// kinds, missing ports) are posted together once the read is complete, or
// handed to the caller's ReadMessageCollector when it keeps one.
//
// GUI thread only; the progress signals are emitted directly from inside
// the operation.
class SetupFileReaderWriter : public QObject
{
    Q_OBJECT

public:
    // Made on first call, never deleted.
    static SetupFileReaderWriter* GetInstance();

    // An empty filePath means the setup's own path. On success the setup
    // holds what the file holds, its path is the path read (made absolute)
    // and nothing in it is modified. On failure the setup is untouched; no
    // signal at all when nothing is at the path. Only a regular file is
    // read (a folder, a pipe or a device is refused before it is opened).
    bool readSetupFromDisk(MIDIRoutingSetup* setup, const QString& filePath);
    // An empty filePath means the setup's own path. On success the setup's
    // path is the path written (made absolute) and nothing in it is
    // modified. On failure the file at the path, the setup's path and its
    // modified flags are as they were; what is at the path when it is not a
    // regular file (a folder, a pipe, a device) is never replaced.
    bool saveSetupToDisk(MIDIRoutingSetup* setup, const QString& filePath);

    // Why the last operation failed, ready to show: the file and the reason
    // (where the text stops being a setup, with line and column, or what
    // the system said). Empty after a success.
    QString getLastErrorString() const { return lastErrorString; }

    // Why a setup file of exactly these bytes would not open again as
    // itself: the bytes are read by the same parser, scan and budget an
    // open uses, and what they load must write back to the same bytes.
    // Empty when it would. A save checks what it is about to write with
    // it, before the old file is replaced, so nothing is saved that would
    // not open again, or would open as something else.
    static QString whyTheLoaderRefuses(const QByteArray& text);

    // Seam for tests: makes the save file a save writes through, so a test
    // can supply one that fails part way. An empty function restores the
    // plain QSaveFile.
    using SaveFileFactory = std::function<std::unique_ptr<QSaveFile>(const QString& filePath)>;
    void setSaveFileFactory(SaveFileFactory factory);

signals:
    void setupFileOpenStarting(QString filePath);
    void setupFileOpenProgress(int currentProgressStep, int numProgressSteps);
    void setupFileOpenFinished();
    void setupFileSaveStarting(QString filePath);
    void setupFileSaveProgress(int currentProgressStep, int numProgressSteps);
    void setupFileSaveFinished();

private slots:
    void _openProgressUpdatedSLOT(int currStep, int numSteps);
    void _saveProgressUpdatedSLOT(int currStep, int numSteps);

private:
    SetupFileReaderWriter();

    // Everything that makes a text a setup file that opens: the parser and
    // the scan (`parse`, with the limits files are opened with), the root
    // of a setup, and the readers' budget. Both an open and a save's check
    // load through it. Refused, the result holds no document, the reason
    // alone and the reason with where in the text, when there is a where.
    static SetupXmlParseResult
    _loadSetup(const std::function<SetupXmlParseResult(const SetupXmlLimits&)>& parse);

    bool _failOpening(const QString& filePath, const QString& reason);
    bool _failSaving(const QString& filePath, const QString& reason);
    // "failure: reason." when the system gave a reason, else "failure.".
    static QString _withSystemReason(const QString& failure, const QString& systemReason);

    QString lastErrorString;
    SaveFileFactory saveFileFactory;
};
