#pragma once

// Finds where in a document a position the parser gave lies. The parser
// reads the text SetupXmlParserText makes of the document: its lines are
// the document's, but not its columns (comments are left out, references
// to forbidden characters become one character, a carriage return and line
// feed one line feed). This walks the same pieces, counting as the parser
// counts, until it reaches the line and column sought.

#include "model/SetupXmlParserText.h"

class SetupXmlPositionFinder final : public SetupXmlParserText
{
public:
    // The position in `text` of the character that the parser puts at
    // `line` and `column` (as QXmlStreamReader counts them) when it reads
    // what SetupXmlParserText makes of `text`. The end of the line or of
    // the text when there is no such character.
    static qsizetype positionInText(QStringView text, int line, int column);

protected:
    void putAsIs(qsizetype from, qsizetype to) override;
    void put(char16_t c, qsizetype source) override;

private:
    SetupXmlPositionFinder(QStringView text, int line, int column);

    int _line = 1;
    int _column = 0;
    int _soughtLine = 0;
    int _soughtColumn = 0;
    qsizetype _found = -1;
};
