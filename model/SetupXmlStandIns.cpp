#include "model/SetupXmlStandIns.h"

#include <QDomNamedNodeMap>

#include <algorithm>

namespace SetupXmlStandIns {

namespace {

bool isStandIn(char32_t code)
{
    if (code >= ControlBase && code < ControlBase + 0x20)
        return isForbidden(code - ControlBase);
    return code == NonCharacterBase + 0xFE || code == NonCharacterBase + 0xFF ||
           (code >= SurrogateBase && code <= LastOfBlock);
}

char16_t forbiddenOf(char16_t standIn)
{
    if (standIn >= SurrogateBase)
        return char16_t(0xD800 + (standIn - SurrogateBase));
    if (standIn >= NonCharacterBase + 0xFE)
        return char16_t(0xFF00 + (standIn - NonCharacterBase));
    return char16_t(standIn - ControlBase);
}

bool holdsStandIns(const QString& text)
{
    return std::any_of(text.cbegin(), text.cend(),
                       [](QChar c) { return isInBlock(c.unicode()) && needsEscape(c.unicode()); });
}

} // namespace

char16_t standInFor(char32_t forbidden)
{
    if (forbidden >= 0xD800 && forbidden <= 0xDFFF)
        return char16_t(SurrogateBase + (forbidden - 0xD800));
    if (forbidden >= 0xFFFE)
        return char16_t(NonCharacterBase + (forbidden - 0xFF00));
    return char16_t(ControlBase + forbidden);
}

bool needsEscape(char32_t code)
{
    return code == Escape || isStandIn(code);
}

QString restored(const QString& text)
{
    if (!holdsStandIns(text))
        return text;
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // An escape takes the next character as itself and skips over it; an escape at the very
        // end, with nothing after it, falls through and is kept.
        if (c == Escape && i + 1 < text.size())
            result.append(text[++i]);
        else if (isStandIn(c))
            result.append(QChar(forbiddenOf(c)));
        else
            result.append(text[i]);
    }
    return result;
}

// Iterative: depth is the caller's limit.
void restoreDocument(QDomDocument& doc)
{
    QDomNode node = doc.firstChild();
    while (!node.isNull()) {
        if (node.isElement()) {
            QDomElement elem = node.toElement();
            const QDomNamedNodeMap attributes = elem.attributes();
            // Attributes are not among an element's children, so the walk below never reaches
            // them; they are restored here instead.
            for (int i = 0; i < attributes.count(); ++i) {
                QDomAttr attr = attributes.item(i).toAttr();
                if (holdsStandIns(attr.value()))
                    attr.setValue(restored(attr.value()));
            }
        } else if (node.isCharacterData()) {
            QDomCharacterData data = node.toCharacterData();
            if (holdsStandIns(data.data()))
                data.setData(restored(data.data()));
        }
        if (node.hasChildNodes()) {
            node = node.firstChild();
            continue;
        }
        // With no child, climb until some ancestor has a next sibling; the document node's parent
        // is null, which ends the walk.
        while (!node.isNull() && node.nextSibling().isNull())
            node = node.parentNode();
        if (!node.isNull())
            node = node.nextSibling();
    }
}

} // namespace SetupXmlStandIns
