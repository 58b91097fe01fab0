#pragma once

#include "midi/StatusManager.h"

#include <QSet>
#include <QString>
#include <QStringList>

// Gathers the errors and warnings that the element readers raise while one
// setup file or clipboard payload is read, and posts them together at the
// end: a file that names a thousand unknown kinds, or a missing port in every
// patch, gives one message box instead of one per element. Identical texts
// are posted once; several distinct ones go out as one summary.
//
// Posting opens modal boxes in the main window, so collecting also keeps
// them out of the middle of a read, those posted straight to the status hub
// (by the port manager) included. GUI thread only. Collectors nest: the
// innermost one collects, and hands what it holds to the one around it.
class ReadMessageCollector
{
public:
    ReadMessageCollector();
    // Posts whatever is still held.
    ~ReadMessageCollector();
    ReadMessageCollector(const ReadMessageCollector&) = delete;
    ReadMessageCollector& operator=(const ReadMessageCollector&) = delete;

    // Posts the errors as one error message and the warnings as one warning
    // message, then holds nothing.
    void postCollected();

    // For the element readers and the setters they call: held by the active
    // collector, posted at once when there is none.
    static void postError(const QString& message);
    static void postWarning(const QString& message);

    // A summary lists this many texts, then counts the rest.
    static constexpr int MaxListedMessages = 10;

private:
    static bool _catchPost(bool isError, const QString& message);

    // Distinct texts in the order of their first post; only the first few
    // are kept, the rest only counted, so a hostile file costs little.
    struct Held
    {
        QStringList listed;
        QSet<QString> seen;

        void add(const QString& message);
        bool isEmpty() const { return seen.isEmpty(); }
        QString summary() const;
    };

    // Catches what reaches the status hub directly, for this collector's
    // life only.
    StatusManager::PostCatcherScope catcherScope;
    Held errors;
    Held warnings;
    ReadMessageCollector* outer = nullptr;
};
