#include "model/SetupXmlPositionFinder.h"

#include <limits>

SetupXmlPositionFinder::SetupXmlPositionFinder(QStringView text, int line, int column)
    : SetupXmlParserText(text), _soughtLine(line), _soughtColumn(column)
{
}

qsizetype SetupXmlPositionFinder::positionInText(QStringView text, int line, int column)
{
    // The document passed the scan with the caller's limits; none may stop
    // this one before the end.
    SetupXmlLimits unbounded;
    constexpr qint64 Most = std::numeric_limits<qint64>::max();
    constexpr int MostInt = std::numeric_limits<int>::max();
    unbounded.maxBytes = Most;
    unbounded.maxDepth = MostInt;
    unbounded.maxAttributesPerElement = MostInt;
    unbounded.maxNodes = Most;
    unbounded.maxAttributes = Most;
    unbounded.maxValueLength = Most;
    unbounded.maxMarkupNameLength = MostInt;
    unbounded.maxBuiltBytes = Most;
    SetupXmlScanner scanner(text, unbounded);
    SetupXmlPositionFinder finder(text, line, column);
    scanner.scan(&finder);
    return finder._found >= 0 ? finder._found : text.size();
}

void SetupXmlPositionFinder::putAsIs(qsizetype from, qsizetype to)
{
    for (qsizetype i = from; i < to && _found < 0; ++i)
        put(text()[i].unicode(), i);
}

// The parser counts a line feed as the end of its line, and each other
// character as the next column.
void SetupXmlPositionFinder::put(char16_t c, qsizetype source)
{
    if (_found >= 0)
        return;
    if (c == u'\n') {
        if (_line == _soughtLine)
            _found = source;
        ++_line;
        _column = 0;
    } else if (++_column == _soughtColumn && _line == _soughtLine) {
        _found = source;
    }
}
