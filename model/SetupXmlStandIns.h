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
// it. A text may hold a stand-in character of its own, raw or as a
// character reference: the loader escapes those (and the escape character)
// with a leading escape character, so that every text maps back to exactly
// what it means.

#include <QDomDocument>
#include <QString>

namespace SetupXmlStandIns {

// Stand-ins, all private use: U+E000 + code for a control character (tab,
// line feed and carriage return excepted, so U+E009 is free for the
// escape), U+E0FE and U+E0FF for U+FFFE and U+FFFF, and U+E800 + offset for
// the surrogates U+D800..U+DFFF.
constexpr char16_t ControlBase = 0xE000;
constexpr char16_t NonCharacterBase = 0xE000; // + 0xFE, + 0xFF
constexpr char16_t SurrogateBase = 0xE800;
// The escape before a stand-in character the text holds as itself: the
// stand-in of tab, which never needs one.
constexpr char16_t Escape = ControlBase + u'\t';
// The block every stand-in and the escape are taken from: a character
// outside it is never read as another.
constexpr char16_t FirstOfBlock = ControlBase;
constexpr char16_t LastOfBlock = SurrogateBase + (0xDFFF - 0xD800);

// A code point that XML 1.0 does not allow in a document.
constexpr bool isForbidden(char32_t code)
{
    return (code < 0x20 && code != 0x09 && code != 0x0A && code != 0x0D) ||
           (code >= 0xD800 && code <= 0xDFFF) || code == 0xFFFE || code == 0xFFFF;
}

constexpr bool isInBlock(char32_t code)
{
    return code >= FirstOfBlock && code <= LastOfBlock;
}

// The private-use character the parser reads in place of a forbidden code
// point (a control character, U+FFFE, U+FFFF or a surrogate).
char16_t standInFor(char32_t forbidden);
// A code point that the text the parser reads holds only as a stand-in, or
// escaped: a stand-in or the escape.
bool needsEscape(char32_t code);

// The characters themselves in place of their stand-ins, and an escaped
// character as itself.
QString restored(const QString& text);
// Gives every attribute value and every piece of character data of a
// parsed document its own characters back.
void restoreDocument(QDomDocument& doc);

} // namespace SetupXmlStandIns
