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
//    nodes of any kind than a setup has) is refused with a reason before
//    the DOM is built (SetupXmlScanner). Every position a message gives is
//    one in the document as written.
//  - read...Attribute(): the attribute readers every element reader uses.
//  - serializeSetupXml(): the writer, with one fixed attribute order per
//    element tag, so saving the same setup twice gives the same bytes (QDom's
//    own attribute order changes from run to run); it writes every text a
//    QString holds so that it loads again as itself.

#include <QByteArray>
#include <QDomDocument>
#include <QDomElement>
#include <QString>

#include <functional>
#include <optional>

constexpr char SetupDocumentTypeName[] = "MIDIRoutingSetupDocument";
constexpr char SetupRootTagName[] = "MIDIRoutingSetup";

// Bounds on what the loader accepts. The text-level ones (bytes, depth,
// attributes, nodes) are the structure scan's, checked before QDom sees
// the text; the rest bound what a document makes, and are counted by the
// element readers' own classes (SetupReadBudget) before anything is built.
// The defaults leave wide room above the largest real setup (nine element
// levels, at most fourteen attributes per element, a few megabytes; the
// limits below on what a document makes take at most some 60,000 elements
// and 220,000 attributes) while keeping a hostile document from costing
// more than seconds and a few hundred megabytes inside QDom, which spends
// some hundreds of bytes per node. Tests inject small values.
struct SetupXmlLimits
{
    // A setup at the object limits with every name at the length limit, in
    // letters of any script (three bytes each at most), comes to some 40 MB.
    // Names full of the characters the writer spends most on ('"' is
    // written "&quot;"), or port names as long as JACK gives, could take one
    // beyond this; SetupFileReaderWriter checks what it is about to write
    // with the loader's own check, and does not save what would not open.
    qint64 maxBytes = 48 * 1024 * 1024;
    int maxDepth = 16;
    int maxAttributesPerElement = 64;
    // Every node the parser makes: elements, pieces of text, CDATA
    // sections, entity references. A setup has elements only.
    qint64 maxNodes = 100000;
    qint64 maxAttributes = 300000;
    // The characters of one attribute value, text or CDATA section (a name
    // or a value map takes a few thousand at most, written): the parser
    // takes twice as long over one long token as over many short ones.
    qint64 maxValueLength = 256 * 1024;

    // What a document may make. The element readers build all of it, and
    // the setup view shows an input with all it holds at once, so these keep
    // what opens within seconds and a few hundred megabytes, far above any
    // setup made by hand:
    // inputs of a setup, outputs of an input, patches of an output,
    // initializers or transforms of a patch;
    int maxItemsPerList = 1000;
    // every input, output, patch, initializer and transform together;
    qint64 maxObjects = 20000;
    // the outputs, patches, initializers and transforms of one input (or of
    // one clipboard payload, which goes into one input): room for an output
    // for each of 128 programs, each of eight patches with two initializers
    // and six transforms (9,344 objects);
    qint64 maxObjectsPerInput = 10000;
    // the outputs and patches of one input, each of which the setup view
    // shows as a widget of its own, which costs far more than an
    // initializer or a transform in a patch's strip: room for the 1,152 of
    // the bank of programs above, and for an input of as many outputs as a
    // list may hold, each with its patch;
    qint64 maxOutputsAndPatchesPerInput = 2000;
    // the characters of a name (UTF-16 units, as the name is held): an
    // object's, a port's, the active input's (a JACK port's full name has
    // at most 320); each label that shows one measures it whole, several
    // times over.
    int maxNameLength = 512;
};

// What the structure scan saw of a document, also of one that a limit
// refused, so that a refused clipboard payload can still be named.
struct SetupXmlOutline
{
    QString rootTagName;
    QString rootName;           // the root's name attribute, as far as a menu shows it
    qint64 numRootChildren = 0; // elements directly below the root
};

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
