/*
 * Fetches the update document once and turns it into one answer. The constructor ties the network
 * manager's finished signal to _replyFinishedSLOT, and startUpdateCheck checks the address, sends
 * the GET and starts the timer. The data-arrived and time-out slots only record abortReason and
 * abort the reply. The abort comes back through _replyFinishedSLOT, which checks the reason, the
 * network error, the size and the parsed document in that order. The answered flag lets exactly
 * one of the two signals go out.
 */
#include "app/UpdateChecker.h"

#include "app/ProductInfo.h"
#include "midi/AppPrefs.h"
#include "model/SetupXml.h"

#include <QDomDocument>
#include <QDomElement>
#include <QDomNodeList>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>

namespace {

// Each path starts with a slash because addressOnServer joins it straight after the host.
const QString UpdateInfoPath = QStringLiteral("/software/products/Plexwyn/update_info_mac.xml");
const QString DownloadsPath = QStringLiteral("/software/products/Plexwyn/downloads");
const QString ProductPagePath = QStringLiteral("/software/products/Plexwyn/");
constexpr int MaxRedirects = 5;

// A host name or address, optionally with a port: nothing else may ride in
// the preference (no scheme, user, path or query).
bool isPlainHost(const QString& text)
{
    // The character test comes first: setAuthority would read "user@host" as user info plus a
    // host, and "/", "?" and "#" end an authority. So "example.org:8443" passes and
    // "example.org/x" does not.
    if (text.isEmpty() || text.contains(QLatin1Char('/')) || text.contains(QLatin1Char('@')) ||
        text.contains(QLatin1Char('?')) || text.contains(QLatin1Char('#'))) {
        return false;
    }
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setAuthority(text, QUrl::StrictMode);
    // StrictMode marks a malformed authority invalid; ":8443" parses with an empty host and is
    // refused too.
    return url.isValid() && !url.host().isEmpty() && url.userInfo().isEmpty();
}

// Text from the server, fit to be shown: the marks that reorder text
// (bidirectional embeddings, overrides and isolates, which would show
// "\u202Eevil" as "live") and other control characters are taken out; a
// line or paragraph break becomes a space.
QString withoutControlCharacters(const QString& text)
{
    QString shown;
    shown.reserve(text.size());
    for (const QChar c : text) {
        const char16_t code = c.unicode();
        const bool bidiControl = code == 0x061C || code == 0x200E || code == 0x200F ||
                                 (code >= 0x202A && code <= 0x202E) ||
                                 (code >= 0x2066 && code <= 0x2069);
        // Breaks are tested first: tab, newline and carriage return are also Other_Control and
        // would otherwise be dropped, running words together; "a\nb" becomes "a b".
        if (code == u'\t' || code == u'\n' || code == u'\r' || code == 0x2028 || code == 0x2029) {
            shown += QLatin1Char(' ');
        } else if (!bidiControl && c.category() != QChar::Other_Control) {
            shown += c;
        }
    }
    return shown;
}

QString addressOnServer(const QString& path)
{
    // The host preference is read on every call, so a changed preference affects the next address
    // built.
    return QStringLiteral("https://") + UpdateChecker::getUpdateServerHost() + path;
}

} // namespace

UpdateChecker::UpdateChecker(QString currentVersion, QString updateInfoURL, QObject* parent)
    : QObject(parent), currentVersion(std::move(currentVersion)),
      updateInfoURL(std::move(updateInfoURL)), networkAccessManager(new QNetworkAccessManager(this))
{
    connect(networkAccessManager, &QNetworkAccessManager::finished, this,
            &UpdateChecker::_replyFinishedSLOT);
}

QString UpdateChecker::getUpdateServerHost()
{
    // Trimmed before the check, so " example.org " is accepted as "example.org".
    const QString host = getStringPrefValue(QString::fromLatin1(PrefKeys::UpdateServerHost),
                                            QString::fromLatin1(PrefDefaults::UpdateServerHost))
                             .trimmed();
    return isPlainHost(host) ? host : QString::fromLatin1(PrefDefaults::UpdateServerHost);
}

QString UpdateChecker::getUpdateInfoURL()
{
    return addressOnServer(UpdateInfoPath);
}

QString UpdateChecker::getDownloadsURL()
{
    return addressOnServer(DownloadsPath);
}

QString UpdateChecker::getProductPageURL()
{
    return addressOnServer(ProductPagePath);
}

void UpdateChecker::startUpdateCheck()
{
    if (started) {
        return;
    }
    started = true;

    const QUrl url(updateInfoURL);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() ||
        (scheme != QLatin1String("https") && scheme != QLatin1String("http"))) {
        // Answer from the event loop, as a request would.
        QTimer::singleShot(0, this, [this] {
            _answerWithError(QStringLiteral("The update information address is not valid."));
        });
        return;
    }

    QNetworkRequest request(url);
    // This policy follows redirects but refuses one that goes from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    reply = networkAccessManager->get(request);
    // Nothing reads the reply until it finishes, so bytesAvailable grows with the whole body;
    // metaDataChanged lets a too-large Content-Length abort the reply before any body arrives.
    connect(reply, &QNetworkReply::metaDataChanged, this, &UpdateChecker::_replyDataArrivedSLOT);
    connect(reply, &QNetworkReply::readyRead, this, &UpdateChecker::_replyDataArrivedSLOT);

    timeOutTimer = new QTimer(this);
    timeOutTimer->setSingleShot(true);
    connect(timeOutTimer, &QTimer::timeout, this, &UpdateChecker::_timedOutSLOT);
    timeOutTimer->start(timeOutMs);
}

bool UpdateChecker::isUpdateAvailable() const
{
    return updateVersion != currentVersion;
}

void UpdateChecker::_replyDataArrivedSLOT()
{
    // Before the start there is no reply, and after an abort any further data is ignored.
    if (!reply || abortReason != AbortReason::None) {
        return;
    }
    const QVariant announced = reply->header(QNetworkRequest::ContentLengthHeader);
    // With the 64 KiB default, a Content-Length of 70000 aborts at once; a reply without that
    // header is caught once 65537 bytes have come in.
    if ((announced.isValid() && announced.toLongLong() > maxReplyBytes) ||
        reply->bytesAvailable() > maxReplyBytes) {
        _abortReply(AbortReason::TooLarge);
    }
}

void UpdateChecker::_timedOutSLOT()
{
    if (reply && !reply->isFinished()) {
        _abortReply(AbortReason::TimedOut);
    }
}

void UpdateChecker::_abortReply(AbortReason reason)
{
    // The reason is recorded before the abort because the finished signal it brings can reach
    // _replyFinishedSLOT, which reads the reason, before abort returns.
    abortReason = reason;
    // Emits finished, which ends in _replyFinishedSLOT.
    reply->abort();
}

void UpdateChecker::_replyFinishedSLOT(QNetworkReply* finishedReply)
{
    // Only the one request's reply counts, and only until an answer has been given.
    if (finishedReply != reply || answered) {
        return;
    }
    if (timeOutTimer) {
        timeOutTimer->stop();
    }

    // The abort reason is checked before error(): an aborted reply reports a cancelled operation,
    // and that text would hide why it was aborted.
    switch (abortReason) {
    case AbortReason::TooLarge:
        _answerWithError(QStringLiteral("The update information from the server is too large."));
        return;
    case AbortReason::TimedOut:
        _answerWithError(QStringLiteral("The update server did not answer in time."));
        return;
    case AbortReason::None:
        break;
    }

    if (finishedReply->error() != QNetworkReply::NoError) {
        _answerWithError(finishedReply->errorString());
        return;
    }

    // Reading one byte past the bound tells a reply of exactly maxReplyBytes, which passes, from a
    // longer one.
    const QByteArray bytes = finishedReply->read(maxReplyBytes + 1);
    if (bytes.size() > maxReplyBytes) {
        _answerWithError(QStringLiteral("The update information from the server is too large."));
        return;
    }
    if (!_parseVersionInfoFromReply(bytes)) {
        _answerWithError(
            QStringLiteral("The update information from the server could not be read."));
        return;
    }
    // The flag is set before emitting, so a receiver that causes another finish gets no second
    // answer.
    answered = true;
    emit updateCheckFinished(isUpdateAvailable());
}

void UpdateChecker::_answerWithError(const QString& text)
{
    if (answered) {
        return;
    }
    answered = true;
    whatWentWrong = text;
    emit updateCheckError(whatWentWrong);
}

bool UpdateChecker::_parseVersionInfoFromReply(const QByteArray& bytes)
{
    updateVersion.clear();
    updateDetails.clear();

    // These bounds suit a small document of one root and its update elements; the byte bound is
    // the same as the reply bound.
    SetupXmlLimits limits;
    limits.maxBytes = maxReplyBytes;
    limits.maxDepth = 16;
    limits.maxAttributesPerElement = 16;
    limits.maxNodes = 10000;
    limits.maxAttributes = 20000;
    const SetupXmlParseResult parsed = parseSetupXml(bytes, limits);
    if (!parsed.isValid()) {
        return false;
    }
    const QDomElement root = parsed.document.documentElement();
    if (root.isNull()) {
        return false;
    }
    // A document without a version names no version: it says nothing about
    // updates, so it must not be reported as one.
    updateVersion = root.attribute(QStringLiteral("version"));
    if (updateVersion.isEmpty()) {
        return false;
    }
    // elementsByTagName finds update elements at any depth; one without a note attribute adds an
    // empty string.
    const QDomNodeList updates = root.elementsByTagName(QStringLiteral("update"));
    for (int i = 0; i < updates.count(); ++i) {
        updateDetails.append(updates.at(i).toElement().attribute(QStringLiteral("note")));
    }
    return true;
}

QString UpdateChecker::makeUpdateAvailableText(const QString& version, const QStringList& details,
                                               const QString& downloadsURL)
{
    QString text = QStringLiteral("<p><b>") + ProductName + QStringLiteral(" version ") +
                   withoutControlCharacters(version).toHtmlEscaped() +
                   QStringLiteral(" is now available.</b>");
    if (!details.isEmpty()) {
        text += QStringLiteral("</p><p>Details:\n<ul>\n");
        for (const QString& note : details) {
            text += QStringLiteral("  <li>&nbsp;") +
                    withoutControlCharacters(note).toHtmlEscaped() + QStringLiteral("</li>\n");
        }
        text += QStringLiteral("</ul>\n");
    }
    text += QStringLiteral("</p>\n");
    // Only the address is escaped here, for its place inside the href attribute.
    text += QStringLiteral("<p align=\"center\"><a href=\"") + downloadsURL.toHtmlEscaped() +
            QStringLiteral("\"><b><font size=\"+1\">Go To Downloads</font></b></a><br>"
                           "<font size=\"-1\">(quit ") +
            ProductName + QStringLiteral(" before installing)</font></p>");
    return text;
}

QString UpdateChecker::makeUpdateErrorText(const QString& whatWentWrong)
{
    // The result is plain text, so the reason loses its control characters but is not escaped.
    return QStringLiteral("Unable to retrieve update information:\n\n") +
           withoutControlCharacters(whatWentWrong) +
           QStringLiteral("\n\nCheck your network connection and try again.");
}
