#pragma once

// Characters a name or a value map may hold that XML 1.0 does not allow in
// a document, and how the loader carries them through the parser.
//
// Which they are: the control characters other than tab, line feed and
// carriage return (every value map holds them), U+FFFE and U+FFFF (a port
// may be named with them: any local JACK program names its own ports), and
// surrogates that are not half of a pair (a QString holds what it is given).
// Setup files carry the first two kinds raw and a lone surrogate as a
// character reference, since UTF-8 cannot carry it; Qt's parser refuses all
// of them. So the parser is handed a private-use stand-in for each, and the
// loaded document gets the characters themselves back before anyone reads
// it. A text may hold a stand-in character of its own: the loader escapes
// those (and the escape character) with a leading escape character, so that
// every text maps back to exactly itself.

#include <QDomDocument>
#include <QString>

namespace SetupXmlStandIns {

// The escape before a stand-in character the text holds as itself: the
// stand-in of tab, which never needs one.
constexpr char16_t Escape = 0xE009;

// A code point that XML 1.0 does not allow in a document.
bool isForbidden(char32_t code);
// The private-use character the parser reads in place of a forbidden code
// point (a control character, U+FFFE, U+FFFF or a surrogate).
char16_t standInFor(char32_t forbidden);
// A character that the text the parser reads holds only as a stand-in, or
// escaped: a stand-in or the escape.
bool needsEscape(char16_t c);

// The characters themselves in place of their stand-ins, and an escaped
// character as itself.
QString restored(const QString& text);
// Gives every attribute value and every piece of character data of a
// parsed document its own characters back.
void restoreDocument(QDomDocument& doc);

} // namespace SetupXmlStandIns
