#pragma once

// The text Qt's parser reads, made from a document's text piece by piece as
// the structure scan hands it over:
//
//  - comments and processing instructions are left out (they carry nothing
//    the readers look at, and a file may be padded with them to the byte
//    limit, which cost QDom the padding several times over); their line
//    breaks stay;
//  - every line break is a line feed, as the parser would make it anyway;
//  - the characters XML forbids, raw or (outside CDATA sections) as
//    character references, are stood in for (SetupXmlStandIns).
//
// It is written as UTF-8, straight away: a decoded copy of a file at the
// byte limit beside the decoded file itself took twice the bytes again.
// So the parser's lines are the document's lines, but not its columns. The
// same class, told a line and column the parser gave, walks the same pieces
// and finds which character of the document the parser was at: the loader
// reports every position in the document as written.

#include "model/SetupXmlScanner.h"

#include <QByteArray>
#include <QStringEncoder>
#include <QStringView>

class SetupXmlParserText : public SetupXmlScanner::Reader
{
public:
    // Writes the text the parser reads from `text`.
    explicit SetupXmlParserText(QStringView text);

    // What was written, as UTF-8, which the parser reads; the writer is
    // empty afterwards.
    QByteArray takeUtf8();

    // The position in `text` of the character that the parser puts at
    // `line` and `column` (as QXmlStreamReader counts them) when it reads
    // what this class makes of `text`. The end of the line or of the text
    // when there is no such character.
    static qsizetype positionInText(QStringView text, int line, int column);

    void read(qsizetype from, qsizetype to, bool cdata) override;
    void skip(qsizetype from, qsizetype to) override;

private:
    SetupXmlParserText(QStringView text, int line, int column);

    // The characters [from, to) of the text, as they are.
    void _putAsIs(qsizetype from, qsizetype to);
    // One character in place of the one at `source`.
    void _put(char16_t c, qsizetype source);
    // A reference at `at` to a character XML forbids: its end and the code.
    bool _forbiddenReference(qsizetype at, qsizetype to, qsizetype* end, char32_t* code) const;

    QStringView _text;
    QByteArray _written;
    QStringEncoder _encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
    // Finding: the position sought, where the parser is, what was found.
    bool _finding = false;
    int _line = 1;
    int _column = 0;
    int _soughtLine = 0;
    int _soughtColumn = 0;
    qsizetype _found = -1;
};
