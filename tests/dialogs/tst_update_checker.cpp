/*
 * Tests the update checker against a loopback HTTP server that replays a canned reply, and tests
 * its static helpers for the server host, the URLs and the texts shown to the user. Each request
 * test builds a CannedHttpServer, points an UpdateChecker at its URL and starts the check.
 * QSignalSpy then waits for exactly one of updateCheckFinished or updateCheckError. Preferences
 * are cleared before each test, so a stored server host never carries over to the next row. The
 * rows cover version comparison, note collection, rejected documents, size limits, HTTP errors,
 * stalls, refused connections and addresses that are not web addresses.
 */
#include "app/ProductInfo.h"
#include "app/UpdateChecker.h"
#include "midi/AppPrefs.h"

#include "CannedHttpServer.h"

#include <QNetworkProxy>
#include <QSignalSpy>
#include <QTest>

namespace {

// Appended to the server URL. The request test checks that the GET line carries this path
// verbatim.
const QString UpdateInfoPath = QStringLiteral("/software/products/Plexwyn/update_info_mac.xml");

// The expected result of a data row, stored in the test data as an int.
enum Outcome
{
    UpToDate,
    UpdateAvailable,
    Failure
};

QByteArray ok(const QByteArray& body)
{
    // A reply with status 200 that carries body as given.
    return CannedHttpServer::response("200 OK", body);
}

// Entities that would expand to gigabytes if a parser followed them.
QByteArray entityBomb()
{
    // Entity a is ten characters, and each of b to k is ten references to the one before. So &k;
    // stands for 10^11 characters, and the row expects the unreadable-document error.
    QByteArray doc = "<?xml version=\"1.0\"?>\n<!DOCTYPE r [\n<!ENTITY a \"aaaaaaaaaa\">\n";
    QByteArray previous = "a";
    // 'b' to 'k' is ten letters, so ten levels are built.
    for (char name = 'b'; name <= 'k'; ++name) {
        doc += "<!ENTITY " + QByteArray(1, name) + " \"";
        for (int i = 0; i < 10; ++i) {
            doc += "&" + previous + ";";
        }
        doc += "\">\n";
        previous = QByteArray(1, name);
    }
    doc += "]>\n<r version=\"&k;\"/>\n";
    return doc;
}

} // namespace

class TestUpdateChecker : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Clears stored preferences, including the update server host that the URL tests set.
        removeAllPrefValues();
        // The replies come from the loopback server only, never via a proxy.
        QNetworkProxy::setApplicationProxy(QNetworkProxy::NoProxy);
    }
    void init() { removeAllPrefValues(); }

    void theReplyDecidesTheAnswer_data()
    {
        // version and details are checked only on success. errorText is checked only on failure,
        // where the emitted text need only contain it.
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("outcome");
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("errorText");

        const QString unreadable = "The update information from the server could not be read.";
        const QString tooLarge = "The update information from the server is too large.";

        QTest::newRow("same version") << ok("<product name=\"Plexwyn\" version=\"2.0.1\"/>")
                                      << int(UpToDate) << "2.0.1" << QStringList() << QString();
        QTest::newRow("newer version with notes in document order")
            << ok("<product name=\"Plexwyn\" version=\"2.1.0\">"
                  "<update note=\"Faster start\"/><update note=\"New transform\"/>"
                  "<update note=\"Fixes\"/></product>")
            << int(UpdateAvailable) << "2.1.0"
            << QStringList{"Faster start", "New transform", "Fixes"} << QString();
        QTest::newRow("older version also counts")
            << ok("<product version=\"1.9\"/>") << int(UpdateAvailable) << "1.9" << QStringList()
            << QString();
        QTest::newRow("versions compare as exact strings")
            << ok("<product version=\"2.0.1.0\"/>") << int(UpdateAvailable) << "2.0.1.0"
            << QStringList() << QString();
        // The version comes from the root element, whatever its name. Update elements are
        // collected from any depth in document order, and a missing note gives an empty string.
        QTest::newRow("any root tag, updates at any depth, note missing")
            << ok("<info version=\"3\"><group><update note=\"a\"/><update/></group>"
                  "<update note=\"b\"/></info>")
            << int(UpdateAvailable) << "3" << QStringList{"a", "", "b"} << QString();
        // Entities are decoded once into plain note text, and the result is not read as markup.
        QTest::newRow("markup in a note is kept as text")
            << ok("<p version=\"3\"><update note=\"&lt;b&gt;bold&lt;/b&gt; &amp; more\"/></p>")
            << int(UpdateAvailable) << "3" << QStringList{"<b>bold</b> & more"} << QString();

        // Each malformed, incomplete or empty document fails with the same unreadable-document
        // text.
        QTest::newRow("not well-formed")
            << ok("<product version=\"2.1\"><update note=\"x\"></product>") << int(Failure)
            << QString() << QStringList() << unreadable;
        QTest::newRow("no version attribute")
            << ok("<product name=\"Plexwyn\"><update note=\"x\"/></product>") << int(Failure)
            << QString() << QStringList() << unreadable;
        QTest::newRow("empty version") << ok("<product version=\"\"/>") << int(Failure) << QString()
                                       << QStringList() << unreadable;
        QTest::newRow("empty body")
            << ok(QByteArray()) << int(Failure) << QString() << QStringList() << unreadable;
        QTest::newRow("a web page instead")
            << ok("<!DOCTYPE html><html><body><p>Moved<br></body></html>") << int(Failure)
            << QString() << QStringList() << unreadable;
        QTest::newRow("entity expansion")
            << ok(entityBomb()) << int(Failure) << QString() << QStringList() << unreadable;
        // A body of over 1 MiB (1048576 spaces plus the tags) fails with the too-large text in
        // both the announced and the unannounced form.
        QTest::newRow("huge, announced")
            << ok("<product version=\"9\">" + QByteArray(1024 * 1024, ' ') + "</product>")
            << int(Failure) << QString() << QStringList() << tooLarge;
        QTest::newRow("huge, unannounced")
            << CannedHttpServer::response(
                   "200 OK",
                   "<product version=\"9\">" + QByteArray(1024 * 1024, ' ') + "</product>", false)
            << int(Failure) << QString() << QStringList() << tooLarge;
        // HTTP errors report the reason phrase of the status line, and the test checks only that
        // the text contains it.
        QTest::newRow("not found")
            << CannedHttpServer::response("404 Not Found", "<html>nothing here</html>")
            << int(Failure) << QString() << QStringList() << "Not Found";
        QTest::newRow("server error")
            << CannedHttpServer::response("500 Internal Server Error", "oops") << int(Failure)
            << QString() << QStringList() << "Internal Server Error";
    }
    void theReplyDecidesTheAnswer()
    {
        QFETCH(QByteArray, reply);
        QFETCH(int, outcome);
        QFETCH(QString, version);
        QFETCH(QStringList, details);
        QFETCH(QString, errorText);

        CannedHttpServer server;
        server.reply = reply;
        // ApplicationVersion is the running version that the reply's version is compared with.
        UpdateChecker checker(ApplicationVersion, server.url(UpdateInfoPath), nullptr);
        QSignalSpy finished(&checker, &UpdateChecker::updateCheckFinished);
        QSignalSpy failed(&checker, &UpdateChecker::updateCheckError);
        checker.startUpdateCheck();

        // Polls the sum of both spies, so a wrong signal fails in the branch below instead of
        // timing out.
        QTRY_COMPARE_WITH_TIMEOUT(finished.count() + failed.count(), 1, 10000);
        if (outcome == Failure) {
            QCOMPARE(failed.count(), 1);
            const QString text = failed.at(0).at(0).toString();
            QVERIFY2(text.contains(errorText), qPrintable(text));
            // The stored failure text equals the emitted one.
            QCOMPARE(checker.getWhatWentWrong(), text);
        } else {
            QCOMPARE(finished.count(), 1);
            QCOMPARE(finished.at(0).at(0).toBool(), outcome == UpdateAvailable);
            QCOMPARE(checker.isUpdateAvailable(), outcome == UpdateAvailable);
            QCOMPARE(checker.getUpdateVersionInfo(), version);
            QCOMPARE(checker.getUpdateDetails(), details);
        }
        // One answer per request, however the reply ends.
        QTest::qWait(50);
        QCOMPARE(finished.count() + failed.count(), 1);
    }

    void theRequestIsOneGetOfTheUpdateDocument()
    {
        CannedHttpServer server;
        server.reply = ok("<product version=\"2.0.1\"/>");
        UpdateChecker checker(ApplicationVersion, server.url(UpdateInfoPath), nullptr);
        QSignalSpy finished(&checker, &UpdateChecker::updateCheckFinished);
        checker.startUpdateCheck();
        // The second start on the same checker must not send a second request.
        checker.startUpdateCheck(); // a checker serves one request
        QVERIFY(finished.wait(10000));
        // The pause gives a second request, if one were sent, time to reach the server before the
        // count.
        QTest::qWait(50);
        QCOMPARE(server.requests.size(), 1);
        QVERIFY(server.requests.first().startsWith("GET " + UpdateInfoPath.toLatin1() +
                                                   " HTTP/1.1\r\n"));
    }

    void aServerThatStallsEndsInATimeOut_data()
    {
        QTest::addColumn<qsizetype>("bytesSent");
        QTest::newRow("nothing at all") << qsizetype(0);
        // The 90-byte row stops partway through the reply, so a response that has already begun
        // must still end in a time-out.
        QTest::newRow("headers, then part of the body") << qsizetype(90);
    }
    void aServerThatStallsEndsInATimeOut()
    {
        QFETCH(qsizetype, bytesSent);
        CannedHttpServer server;
        server.reply = ok("<product version=\"3.0\"><update note=\"a\"/></product>");
        server.stallAfterBytes = bytesSent;
        UpdateChecker checker(ApplicationVersion, server.url(UpdateInfoPath), nullptr);
        // The 300 ms time-out keeps the test short, and the 10 s wait below only bounds a hang.
        checker.setTimeOut(300);
        QSignalSpy failed(&checker, &UpdateChecker::updateCheckError);
        checker.startUpdateCheck();
        QVERIFY(failed.wait(10000));
        QCOMPARE(failed.at(0).at(0).toString(),
                 QString("The update server did not answer in time."));
    }

    void aRefusedConnectionReportsTheNetworkError()
    {
        quint16 closedPort = 0;
        {
            // The server is destroyed at the end of this block, which frees its port, so
            // connecting to it fails. Only a non-empty text is checked, because its wording comes
            // from the network stack.
            CannedHttpServer server;
            closedPort = server.serverPort();
        }
        UpdateChecker checker(
            ApplicationVersion,
            QStringLiteral("http://127.0.0.1:%1%2").arg(closedPort).arg(UpdateInfoPath), nullptr);
        QSignalSpy failed(&checker, &UpdateChecker::updateCheckError);
        checker.startUpdateCheck();
        QVERIFY(failed.wait(10000));
        QVERIFY(!failed.at(0).at(0).toString().isEmpty());
    }

    void onlyWebAddressesAreFetched_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("local file") << "file:///etc/hostname";
        QTest::newRow("resource") << "qrc:/icons/plexwyn_32x32.png";
        QTest::newRow("data") << "data:text/xml,<p version='9'/>";
        QTest::newRow("no host") << "https:///software/products/Plexwyn/update_info_mac.xml";
        QTest::newRow("not an address") << "update info";
    }
    // Other schemes, a URL with no host and plain text all fail with the same text and no finished
    // signal.
    void onlyWebAddressesAreFetched()
    {
        QFETCH(QString, address);
        UpdateChecker checker(ApplicationVersion, address, nullptr);
        QSignalSpy finished(&checker, &UpdateChecker::updateCheckFinished);
        QSignalSpy failed(&checker, &UpdateChecker::updateCheckError);
        checker.startUpdateCheck();
        QCOMPARE(failed.count(), 0); // answered from the event loop, like a request
        QVERIFY(failed.wait(5000));
        QCOMPARE(failed.at(0).at(0).toString(),
                 QString("The update information address is not valid."));
        QCOMPARE(finished.count(), 0);
    }

    void addressesUseHttpsOnTheHostFromThePreferences_data()
    {
        QTest::addColumn<QVariant>("storedHost");
        QTest::addColumn<QString>("expectedHost");

        // A stored host is trimmed and used when it is a bare host, optionally with a port. Empty
        // text, a scheme, path, user, query or inner blank falls back to the standard host.
        const QString standard = "www.halvornsoftware.com";
        QTest::newRow("default") << QVariant() << standard;
        QTest::newRow("mirror") << QVariant("updates.example.org") << "updates.example.org";
        QTest::newRow("mirror with port")
            << QVariant("updates.example.org:8443") << "updates.example.org:8443";
        QTest::newRow("blanks around")
            << QVariant(" updates.example.org ") << "updates.example.org";
        QTest::newRow("empty") << QVariant("") << standard;
        QTest::newRow("with a scheme") << QVariant("http://updates.example.org") << standard;
        QTest::newRow("with a path") << QVariant("updates.example.org/x") << standard;
        QTest::newRow("with a user") << QVariant("me@updates.example.org") << standard;
        QTest::newRow("with a query") << QVariant("updates.example.org?x=1") << standard;
        QTest::newRow("with blanks inside") << QVariant("updates example.org") << standard;
    }
    void addressesUseHttpsOnTheHostFromThePreferences()
    {
        QFETCH(QVariant, storedHost);
        QFETCH(QString, expectedHost);
        // The default row stores nothing, so the getter reads an absent preference.
        if (storedHost.isValid()) {
            setStringPrefValue(PrefKeys::UpdateServerHost, storedHost.toString());
        }
        QCOMPARE(UpdateChecker::getUpdateServerHost(), expectedHost);
        // Both URLs use https on the chosen host, each with a fixed path.
        QCOMPARE(UpdateChecker::getUpdateInfoURL(), "https://" + expectedHost + UpdateInfoPath);
        QCOMPARE(UpdateChecker::getDownloadsURL(),
                 "https://" + expectedHost + "/software/products/Plexwyn/downloads");
    }

    void theAnswerShowsTheServersTextsAsPlainText_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QStringList>("details");
        QTest::addColumn<QString>("expected");

        // The version and each note from the server are HTML-escaped into the message, with
        // control characters filtered. The downloads paragraph is appended after them with the
        // given address.
        const QString link =
            "<p align=\"center\"><a href=\"https://h/downloads\"><b><font size=\"+1\">Go To "
            "Downloads</font></b></a><br><font size=\"-1\">(quit Plexwyn before "
            "installing)</font></p>";
        // With no notes, the Details paragraph and its list are left out entirely.
        QTest::newRow("no notes") << "2.1" << QStringList()
                                  << "<p><b>Plexwyn version 2.1 is now available.</b></p>\n" + link;
        QTest::newRow("notes in order")
            << "2.1" << QStringList{"One", "Two"}
            << "<p><b>Plexwyn version 2.1 is now available.</b></p><p>Details:\n<ul>\n"
               "  <li>&nbsp;One</li>\n  <li>&nbsp;Two</li>\n</ul>\n</p>\n" +
                   link;
        QTest::newRow("markup from the server is escaped")
            << "<i>9</i>" << QStringList{"<img src=\"x\">", "a & b"}
            << "<p><b>Plexwyn version &lt;i&gt;9&lt;/i&gt; is now available.</b></p><p>"
               "Details:\n<ul>\n  <li>&nbsp;&lt;img src=&quot;x&quot;&gt;</li>\n"
               "  <li>&nbsp;a &amp; b</li>\n</ul>\n</p>\n" +
                   link;
        // "\u202Eevil" showed as "live": the marks that reorder text and
        // other control characters are dropped, a line break shows as a space.
        QTest::newRow("control characters are dropped")
            << QString::fromUtf16(u"2.1\u202E")
            << QStringList{QString::fromUtf16(u"\u202Eevil"),
                           QString::fromUtf16(u"a\ab\u2066c\u2069\u200F"),
                           QString::fromUtf16(u"two\nlines")}
            << "<p><b>Plexwyn version 2.1 is now available.</b></p><p>Details:\n<ul>\n"
               "  <li>&nbsp;evil</li>\n  <li>&nbsp;abc</li>\n  <li>&nbsp;two lines</li>\n"
               "</ul>\n</p>\n" +
                   link;
    }
    void theAnswerShowsTheServersTextsAsPlainText()
    {
        QFETCH(QString, version);
        QFETCH(QStringList, details);
        QFETCH(QString, expected);
        // A static helper, so no checker or network is involved.
        QCOMPARE(UpdateChecker::makeUpdateAvailableText(version, details, "https://h/downloads"),
                 expected);
    }

    void theFailureTextWrapsTheReason()
    {
        // The reason sits between two fixed lines. It goes through the same control-character
        // filtering, so the text-reordering mark is removed rather than shown.
        QCOMPARE(UpdateChecker::makeUpdateErrorText("Host not found"),
                 QString("Unable to retrieve update information:\n\nHost not found\n\n"
                         "Check your network connection and try again."));
        // The reason can carry the server's own words.
        QCOMPARE(UpdateChecker::makeUpdateErrorText(QString::fromUtf16(u"Not \u202Ednuof")),
                 QString("Unable to retrieve update information:\n\nNot dnuof\n\n"
                         "Check your network connection and try again."));
    }
};

QTEST_MAIN(TestUpdateChecker)
#include "tst_update_checker.moc"
