/*
 * Tests the about box's layout, its text and what its links do. LinkCatcher is registered through
 * QDesktopServices as the handler for https URLs, so an activated link is recorded instead of
 * opening a browser. bodyLabelOf finds the body label by its exact text. The tests check a fixed
 * size, a bold name label scaled to the icon, one centred OK button, the order of the text, and
 * that a link leaves the box open until OK accepts it.
 */
#include "app/AboutBox.h"
#include "app/ProductInfo.h"
#include "midi/AppPrefs.h"
#include "widgets/ApplicationLook.h"
#include "widgets/DropShadowLabel.h"

#include <QDesktopServices>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QUrl>

// Stands in for the desktop's web browser.
class LinkCatcher : public QObject
{
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened.append(url); }
};

class TestAboutBox : public QObject
{
    Q_OBJECT

private:
    // Returns the first child label whose text equals the given text, or nullptr if there is none.
    static QLabel* bodyLabelOf(AboutBox& box, const QString& text)
    {
        for (QLabel* label : box.findChildren<QLabel*>()) {
            if (label->text() == text) {
                return label;
            }
        }
        return nullptr;
    }

private slots:
    void initTestCase()
    {
        // Saved preference values are removed before any test, so no earlier state reaches the
        // box.
        removeAllPrefValues();
        styleTheApplication();
    }

    void theBoxShowsIconNameAndTextAndCannotBeResized()
    {
        const QPixmap icon(QStringLiteral(":/icons/plexwyn_32x32.png"));
        QVERIFY(!icon.isNull());
        const QString text = getAboutBoxText();
        AboutBox box(ProductName, icon, text, nullptr);

        QCOMPARE(box.windowTitle(), QString("About Plexwyn"));
        // Equal minimum and maximum sizes mean the box cannot be resized.
        QCOMPARE(box.minimumSize(), box.maximumSize());

        auto* name = box.findChild<DropShadowLabel*>();
        QVERIFY(name);
        QCOMPARE(name->text(), QString("Plexwyn"));
        QVERIFY(name->font().bold());
        QCOMPARE(name->font().pixelSize(), 21); // two thirds of a 32-pixel icon

        QLabel* body = bodyLabelOf(box, text);
        QVERIFY(body);
        QCOMPARE(body->textFormat(), Qt::RichText);
        // With external links off, the label only emits linkActivated, and opening the link is
        // left to the box; the last test follows that path.
        QVERIFY(!body->openExternalLinks());

        auto* buttons = box.findChild<QDialogButtonBox*>();
        QVERIFY(buttons->centerButtons());
        QCOMPARE(buttons->buttons().size(), 1);
        QVERIFY(buttons->button(QDialogButtonBox::Ok));
    }

    void theTextNamesTheVersionAfterTheDescription()
    {
        const QString text = getAboutBoxText();
        QVERIFY(text.startsWith("<p>"));
        QVERIFY(text.contains("<br>"));
        QVERIFY(text.contains("<br><br>Version 2.0.1 - " + ApplicationReleaseDate));
        QCOMPARE(ApplicationVersion, QString("2.0.1"));
    }

    void aLinkOpensThroughTheDesktopAndTheBoxStaysOpen()
    {
        LinkCatcher browser;
        // QDesktopServices calls the slot named "open" for https URLs until the handler is unset
        // at the end of the test.
        QDesktopServices::setUrlHandler("https", &browser, "open");

        const QString text = getAboutBoxText();
        AboutBox box(ProductName, QPixmap(QStringLiteral(":/icons/plexwyn_32x32.png")), text,
                     nullptr);
        box.show();
        QSignalSpy finished(&box, &QDialog::finished);

        QLabel* body = bodyLabelOf(box, text);
        // Emitting the label's signal directly stands in for a click on the link.
        emit body->linkActivated("https://www.halvornsoftware.com/software/products/Plexwyn/");
        QCOMPARE(browser.opened.size(), 1);
        QCOMPARE(browser.opened.first(),
                 QUrl("https://www.halvornsoftware.com/software/products/Plexwyn/"));
        QVERIFY(box.isVisible());
        // The link must not end the dialog: finished has not been emitted.
        QCOMPARE(finished.count(), 0);

        box.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        QCOMPARE(finished.count(), 1);
        // OK ends the dialog as accepted and hides it.
        QCOMPARE(box.result(), int(QDialog::Accepted));
        QVERIFY(!box.isVisible());

        QDesktopServices::unsetUrlHandler("https");
    }
};

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
