#pragma once

// The structure scan: a linear pass over a document's text that checks the
// text-level bounds of SetupXmlLimits before QDom sees the text. QDom's
// cost grows with the square of the nesting depth and of the number of
// attributes in one element, its serializer recurses once per level, and it
// spends a kilobyte and more on an element; a document type with
// declarations of its own, or one that names a definition outside the
// file, makes the parser add what the text does not show (declared
// entities expand, declared attribute defaults land on every element they
// name, and references to entities nobody declared become nodes of their
// own). The scan refuses those, counts every node the parser will make
// (elements, text, CDATA sections), and reckons the memory the parser's
// document will take from what the text holds.
//
// It knows nothing of what the element readers make of a document: they
// count that themselves (SetupReadBudget). On a well-formed document it
// follows XML's own tokens; on a malformed one it may miscount after the
// first fault, where the parser stops anyway.
//
// As it goes it hands every piece of the text, in order, to a Reader
// (SetupXmlParserText), which writes the text the parser reads or finds
// where in the document a position in that text lies.

#include "model/SetupXmlLimits.h"

#include <QString>
#include <QStringView>

#include <optional>

// What the structure scan saw of a document, also of one that a limit
// refused, so that a refused clipboard payload can still be named.
struct SetupXmlOutline
{
    QString rootTagName;        // as far as a tag may be long, and a character more
    QString rootName;           // the root's name attribute, as far as a menu shows it
    qint64 numRootChildren = 0; // elements directly below the root
};

class SetupXmlScanner
{
public:
    struct Problem
    {
        QString reason;
        qsizetype position;
        bool exceedsLimit; // a bound on size, not a fault in the text
    };

    class Reader
    {
    public:
        virtual ~Reader() = default;
        // A piece the parser reads; `cdata`: a CDATA section, whose text
        // holds no references.
        virtual void read(qsizetype from, qsizetype to, bool cdata) = 0;
        // A piece the readers never look at (a comment, a processing
        // instruction), left out of what the parser reads.
        virtual void skip(qsizetype from, qsizetype to) = 0;
    };

    SetupXmlScanner(QStringView text, const SetupXmlLimits& limits);

    // The first problem, if any. Past a bound the scan goes on to the end,
    // so that the outline of a refused document is whole; a fault in the
    // text ends it. The reader gets the pieces up to the first problem.
    std::optional<Problem> scan(Reader* reader = nullptr);

    const SetupXmlOutline& outline() const { return _outline; }

    // Line and column of a position, as the parser counts them: a line ends
    // at a line feed, a carriage return or both together; a column is the
    // number of UTF-16 units up to and including the one at `position`.
    static void locate(QStringView text, qsizetype position, int* line, int* column);

    // The code point a character reference names, from its text between '&'
    // and ';' ("#x41" or "#65", with any number of leading zeros); false for
    // an entity's name and for anything the parser does not take as a
    // character reference.
    static bool characterReferenceCode(QStringView reference, char32_t* code);

    // What the parser builds, in bytes as Qt 6's DOM holds it on a 64-bit
    // system (measured): an element; the table of an element's attributes,
    // made with its first one; an attribute; a piece of text or a CDATA
    // section; and each character of a name, a value or a text.
    static constexpr qint64 ElementBytes = 272;
    static constexpr qint64 AttributeTableBytes = 1760;
    static constexpr qint64 AttributeBytes = 448;
    static constexpr qint64 TextBytes = 208;
    static constexpr qint64 CharacterBytes = 2;

private:
    // What one start tag holds.
    struct StartTag
    {
        qsizetype end = 0; // just past its '>', or the end of the text
        int attributes = 0;
        QStringView nameValue; // the value of its "name" attribute, as written
        qsizetype longestValueAt = -1;
        qsizetype longestValueLength = 0;
        qsizetype longestNameAt = -1; // of the element's and its attributes' names
        qsizetype longestNameLength = 0;
        qint64 builtBytes = 0; // what the parser builds of the element
    };

    void _read(qsizetype from, qsizetype to, bool cdata = false);
    void _skip(qsizetype from, qsizetype to);
    void _scanText(qsizetype from, qsizetype to);
    void _countNode(qsizetype at);
    void _checkValue(qsizetype at, qsizetype length);
    void _chargeBuilt(qsizetype at, qint64 bytes);
    bool _at(qsizetype pos, QStringView token) const;
    qsizetype _skipPast(qsizetype from, QStringView terminator) const;
    qsizetype _scanDocumentType(qsizetype from);
    qsizetype _scanInternalSubset(qsizetype from);
    StartTag _readStartTag(qsizetype open) const;
    QString _shownName(QStringView raw) const;
    QStringView _tagNameAt(qsizetype from) const;
    qsizetype _scanStartTag(qsizetype open);
    void _checkStartTag(qsizetype open, const StartTag& tag);
    void _fail(qsizetype position, const QString& reason, bool exceedsLimit = true);

    QStringView _text;
    const SetupXmlLimits& _limits;
    Reader* _reader = nullptr;
    int _depth = 0;
    qint64 _elements = 0;
    qint64 _nodes = 0;
    qint64 _attributes = 0;
    qint64 _builtBytes = 0;
    // Character data since the last node other than text, and whether it
    // holds more than white space: the parser makes one node of it, also
    // across the comments left out of what it reads.
    qsizetype _textLength = 0;
    bool _inText = false;
    SetupXmlOutline _outline;
    std::optional<Problem> _problem;
};
