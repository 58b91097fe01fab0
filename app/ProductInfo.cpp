/*
 * Builds the About box's HTML paragraph from the product name, version, release date and the
 * update checker's product page address.
 */
#include "app/ProductInfo.h"

#include "app/UpdateChecker.h"

QString getAboutBoxText()
{
    const QString productPage = UpdateChecker::getProductPageURL();
    // The address is HTML-escaped both in the link target and in its visible text.
    return QStringLiteral("<p>") + ProductName +
           QStringLiteral(" routes live MIDI from your controllers to your instruments,<br>"
                          "switching sounds and reshaping messages while you play.") +
           QStringLiteral("<br><br>Version ") + ApplicationVersion + QStringLiteral(" - ") +
           ApplicationReleaseDate + QStringLiteral("<br><br><a href=\"") +
           productPage.toHtmlEscaped() + QStringLiteral("\">") + productPage.toHtmlEscaped() +
           QStringLiteral("</a></p>");
}
