#pragma once

// The structure scan: a linear pass over a document's text that checks the
// text-level bounds of SetupXmlLimits before QDom sees the text. QDom's
// cost grows with the square of the nesting depth and of the number of
// attributes in one element, its serializer recurses once per level, and it
// spends about a kilobyte per node; a document type with declarations of its
// own, or one that names a definition outside the file, makes the parser
// add what the text does not show (declared entities expand, declared
// attribute defaults land on every element they name, and references to
// entities nobody declared become nodes of their own). The scan finds all of
// that first, and counts every node the parser will make: elements, text,
// CDATA sections, entity references.
//
// It knows nothing of what the element readers make of a document: they
// count that themselves (SetupReadBudget). On a well-formed document it
// follows XML's own tokens; on a malformed one it may miscount after the
// first fault, where the parser stops anyway.
//
// As it goes it hands every piece of the text, in order, to a Reader, which
// writes the text the parser reads or finds where in the document a
// position in that text lies (SetupXmlParserText).

#include "model/SetupXml.h"

#include <QString>
#include <QStringView>

#include <optional>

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

private:
    void _read(qsizetype from, qsizetype to, bool cdata = false);
    void _skip(qsizetype from, qsizetype to);
    void _scanText(qsizetype from, qsizetype to);
    void _countNode(qsizetype at);
    void _checkValue(qsizetype at, qsizetype length);
    bool _at(qsizetype pos, QStringView token) const;
    qsizetype _skipPast(qsizetype from, QStringView terminator) const;
    qsizetype _scanDocumentType(qsizetype from);
    qsizetype _scanInternalSubset(qsizetype from);
    qsizetype _skipStartTag(qsizetype from, int* attributes, QStringView* nameValue,
                            qsizetype* longestValueAt) const;
    QString _shownName(QStringView raw) const;
    qsizetype _valueEnd(qsizetype start) const;
    QStringView _tagNameAt(qsizetype from) const;
    qsizetype _scanStartTag(qsizetype open);
    void _checkStartTag(qsizetype open, int attributes, qsizetype longestValueAt);
    void _fail(qsizetype position, const QString& reason, bool exceedsLimit = true);

    QStringView _text;
    const SetupXmlLimits& _limits;
    Reader* _reader = nullptr;
    int _depth = 0;
    qint64 _elements = 0;
    qint64 _nodes = 0;
    qint64 _attributes = 0;
    // Character data since the last node other than text, and whether it
    // holds more than white space: the parser makes one node of it, also
    // across the comments left out of what it reads.
    qsizetype _textLength = 0;
    bool _inText = false;
    SetupXmlOutline _outline;
    std::optional<Problem> _problem;
};
