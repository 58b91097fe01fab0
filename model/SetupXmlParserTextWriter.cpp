/*
 * Encodes the parser's text as UTF-8 while the scan hands pieces over: runs kept as they are go
 * through a stateless Qt encoder straight into the buffer, single put characters are encoded by
 * hand, and takeUtf8 hands the buffer over afterwards.
 */
#include "model/SetupXmlParserTextWriter.h"

SetupXmlParserTextWriter::SetupXmlParserTextWriter(QStringView text) : SetupXmlParserText(text)
{
    _written.reserve(text.size());
}

QByteArray SetupXmlParserTextWriter::takeUtf8()
{
    return std::move(_written);
}

void SetupXmlParserTextWriter::putAsIs(qsizetype from, qsizetype to)
{
    const QStringView piece = text().sliced(from, to - from);
    const qsizetype size = _written.size();
    // Grows to the most the piece may take, encodes into it, then cuts back to the bytes written;
    // capacity at least doubles, so many short pieces stay cheap.
    const qsizetype most = size + _encoder.requiredSpace(piece.size());
    if (most > _written.capacity())
        _written.reserve(qMax(most, 2 * _written.capacity()));
    _written.resize(most);
    char* const end = _encoder.appendToBuffer(_written.data() + size, piece);
    _written.truncate(end - _written.constData());
}

void SetupXmlParserTextWriter::put(char16_t c, qsizetype)
{
    // Never a surrogate, so one to three bytes suffice: U+00E9 gives C3 A9.
    if (c < 0x80) {
        _written.append(char(c));
    } else if (c < 0x800) {
        _written.append(char(0xC0 | (c >> 6)));
        _written.append(char(0x80 | (c & 0x3F)));
    } else {
        _written.append(char(0xE0 | (c >> 12)));
        _written.append(char(0x80 | ((c >> 6) & 0x3F)));
        _written.append(char(0x80 | (c & 0x3F)));
    }
}
