#pragma once

// The text layer of setup files (".ms") and of the clipboard payloads that
// carry setup elements. The model classes build and read QDom elements; this
// family turns those documents into bytes and back:
//
//  - parseSetupXml() / readSetupXmlFile(): one tolerant, bounded loader for
//    files and clipboard payloads. Value maps are stored with raw control
//    characters that XML 1.0 forbids, names may hold other characters it
//    forbids, and older files may hold stray Latin-1 bytes; all of it loads
//    (SetupXmlStandIns). Hostile input (huge, deeply nested, a document type
//    that declares anything or names a definition outside the file, more
//    nodes of any kind than a setup has, more than the parser's document
//    may take) is refused with a reason before the DOM is built
//    (SetupXmlLimits, SetupXmlScanner). Every position a message gives is
//    one in the document as written.
//  - read...Attribute(): the attribute readers every element reader uses.
//  - serializeSetupXml(): the writer, with one fixed attribute order per
//    element tag, so saving the same setup twice gives the same bytes (QDom's
//    own attribute order changes from run to run); it writes every text a
//    QString holds so that it loads again as itself.

#include "model/SetupXmlLimits.h"
#include "model/SetupXmlScanner.h"

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <functional>
#include <optional>

constexpr char SetupDocumentTypeName[] = "MIDIRoutingSetupDocument";
constexpr char SetupRootTagName[] = "MIDIRoutingSetup";

// A place in a document as written: lines end at a line feed, a carriage
// return or both together; a column counts UTF-16 units from 1.
struct SetupXmlPosition
{
    int line = 0; // 0: nowhere in particular
    int column = 0;
};

struct SetupXmlParseResult
{
    QDomDocument document; // null unless the document was accepted
    QString errorMessage;  // the reason, with line and column where there is one
    QString errorReason;   // the reason alone
    int errorLine = 0;     // 0 when the reason has no position
    int errorColumn = 0;
    // Refused for a size beyond the limits, not for a fault in the text.
    bool exceedsLimit = false;
    SetupXmlOutline outline;
    // Gives the bytes the document was loaded from once more, so that a
    // position the parser gave (a node's line and column) can be told as it
    // stands in them: a file is read again rather than kept. Let it go once
    // no position is needed any more.
    std::function<QByteArray()> source;

    bool isValid() const { return errorMessage.isEmpty(); }
    // Where the parser's line and column (of a node of `document`) stand in
    // the document as written.
    SetupXmlPosition positionAsWritten(int line, int column) const;
};

// Loads a setup file's bytes or a clipboard payload. Honours a byte-order
// mark (UTF-8, UTF-16, UTF-32) or a declared encoding; otherwise decodes
// UTF-8, turning each undecodable byte into U+FFFD. Characters that XML 1.0
// forbids (raw control characters, U+FFFE, U+FFFF, references to those and
// to surrogates) are carried through the parser in a private-use form and
// given back before the document is returned: the document holds every
// text exactly as written. Parses without namespace processing;
// whitespace-only text, comments and processing instructions are dropped.
// Does not look at the root tag. A character a message would show as
// nothing is named by its code ("U+FFFF").
SetupXmlParseResult parseSetupXml(QByteArray data, const SetupXmlLimits& limits = SetupXmlLimits());

// Reads at most limits.maxBytes + 1 bytes of the file (so a huge file or an
// endless device is refused without being read whole), then parseSetupXml().
// The error message gives the reason only; callers add the file's name.
SetupXmlParseResult readSetupXmlFile(const QString& filePath,
                                     const SetupXmlLimits& limits = SetupXmlLimits());

// A refusal for a limit, in two sentences: the limit (and what to do),
// then where the document goes past it (left out when line is 0).
QString describeLimitRefusal(QString limit, int line, int column);

bool hasRootElement(const QDomDocument& doc, const QString& tagName);
bool isSetupDocument(const QDomDocument& doc); // root tag is MIDIRoutingSetup

// The exact text of a setup file or payload, as UTF-8: no XML declaration,
// the DOCTYPE line when the document has a type name, one element per line
// indented one space per level, attributes in the fixed order of their
// element tag (unknown ones after them, sorted by name), control characters,
// U+FFFE and U+FFFF written raw, a surrogate that is not half of a pair as
// a character reference (UTF-8 has no form for it).
QByteArray serializeSetupXml(const QDomDocument& doc);
// Whether serializeSetupXml(doc) would give exactly `text`, found without
// holding a second text of that size.
bool serializesTo(const QDomDocument& doc, const QByteArray& text);

// Attribute readers. A present value that is empty or not a decimal integer
// reads as 0; only an absent attribute gives the absent value.
QString readStringAttribute(const QDomElement& elem, const QString& attrName,
                            const QString& absentValue = QString());
int readIntAttribute(const QDomElement& elem, const QString& attrName, int absentValue = 0);
bool readFlagAttribute(const QDomElement& elem, const QString& attrName, bool absentValue = false);
quint8 readByteAttribute(const QDomElement& elem, const QString& attrName,
                         quint8 absentValue = 0); // the low 8 bits of the integer

// The same, with "absent" as std::nullopt, for values that must stay as they
// are when the attribute is missing.
std::optional<QString> readOptionalStringAttribute(const QDomElement& elem,
                                                   const QString& attrName);
std::optional<int> readOptionalIntAttribute(const QDomElement& elem, const QString& attrName);
std::optional<bool> readOptionalFlagAttribute(const QDomElement& elem, const QString& attrName);
std::optional<quint8> readOptionalByteAttribute(const QDomElement& elem, const QString& attrName);
