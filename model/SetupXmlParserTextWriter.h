#pragma once

// Writes the text the parser reads (SetupXmlParserText) as UTF-8, straight
// away: a decoded copy of a file at the byte limit beside the decoded file
// itself took twice the bytes again.

#include "model/SetupXmlParserText.h"

#include <QByteArray>
#include <QStringEncoder>

class SetupXmlParserTextWriter final : public SetupXmlParserText
{
public:
    explicit SetupXmlParserTextWriter(QStringView text);

    // What was written, which the parser reads; the writer is empty
    // afterwards.
    QByteArray takeUtf8();

protected:
    void putAsIs(qsizetype from, qsizetype to) override;
    void put(char16_t c, qsizetype source) override;

private:
    QByteArray _written;
    QStringEncoder _encoder{QStringEncoder::Utf8, QStringEncoder::Flag::Stateless};
};
