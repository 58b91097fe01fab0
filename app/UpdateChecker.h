#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// Asks the maker's update server, with one GET request, for the small XML
// document that names the newest version and its notes, and compares that
// version with the program's own. Serves exactly one request: the answer
// comes back as updateCheckFinished (a readable document arrived) or
// updateCheckError (anything else), once.
//
// The reply is outside input and is treated as such: the request goes over
// HTTPS to the host kept in the preferences (only http and https addresses
// are fetched at all); the reply is cut off past a size bound and the whole
// request past a time bound; the document goes through the bounded setup
// loader, which refuses entity tricks and deep or huge documents; a document
// without a usable version is an error, not an update. The texts taken from
// it are only ever shown as plain text (see makeUpdateAvailableText).
// Nothing is downloaded besides the document, and nothing is opened or run.
//
// GUI thread only.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    static constexpr qint64 DefaultMaxReplyBytes = 64 * 1024;
    static constexpr int DefaultTimeOutMs = 20000;

    UpdateChecker(QString currentVersion, QString updateInfoURL, QObject* parent);

    // Sends the request (once; later calls do nothing).
    void startUpdateCheck();

    // An update is available when the document's version differs from ours,
    // exactly, as strings: an older version on the server counts too.
    bool isUpdateAvailable() const;
    QString getUpdateVersionInfo() const { return updateVersion; }
    QStringList getUpdateDetails() const { return updateDetails; }
    QString getWhatWentWrong() const { return whatWentWrong; }

    // The bounds on the reply; set before startUpdateCheck.
    void setMaxReplyBytes(qint64 maxBytes) { maxReplyBytes = maxBytes; }
    void setTimeOut(int milliseconds) { timeOutMs = milliseconds; }

    // The update server's host (the preference UpdateServerHost, its default
    // when the stored value is not a plain host) and the addresses on it.
    static QString getUpdateServerHost();
    static QString getUpdateInfoURL();
    static QString getDownloadsURL();
    static QString getProductPageURL();

    // The rich text of the "update available" answer. The version and the
    // notes come from the server and are escaped: they show as written,
    // never as markup, and without control characters (no mark that
    // reorders the text is obeyed).
    static QString makeUpdateAvailableText(const QString& version, const QStringList& details,
                                           const QString& downloadsURL);
    // The plain text of the failure answer; the reason may carry the
    // server's words, so control characters go as above.
    static QString makeUpdateErrorText(const QString& whatWentWrong);

signals:
    void updateCheckFinished(bool updateIsAvailable);
    void updateCheckError(QString whatWentWrong);

private slots:
    void _replyFinishedSLOT(QNetworkReply* reply);
    void _replyDataArrivedSLOT();
    void _timedOutSLOT();

private:
    enum class AbortReason
    {
        None,
        TooLarge,
        TimedOut
    };

    bool _parseVersionInfoFromReply(const QByteArray& bytes);
    void _abortReply(AbortReason reason);
    void _answerWithError(const QString& text);

    QString currentVersion;
    QString updateInfoURL;
    QNetworkAccessManager* networkAccessManager = nullptr;
    QString whatWentWrong;
    QString updateVersion;
    QStringList updateDetails;

    QNetworkReply* reply = nullptr;
    QTimer* timeOutTimer = nullptr;
    qint64 maxReplyBytes = DefaultMaxReplyBytes;
    int timeOutMs = DefaultTimeOutMs;
    AbortReason abortReason = AbortReason::None;
    bool started = false;
    bool answered = false;
};
