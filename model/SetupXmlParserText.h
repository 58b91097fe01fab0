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
//    character references, are stood in for, and a stand-in the text holds
//    of its own, raw or as a reference, is escaped (SetupXmlStandIns).
//
// This class decides what each piece becomes; what is done with it is its
// subclasses': SetupXmlParserTextWriter writes it for the parser, and
// SetupXmlPositionFinder finds where in the document a position the parser
// gave lies.

#include "model/SetupXmlScanner.h"

#include <QStringView>

class SetupXmlParserText : public SetupXmlScanner::Reader
{
public:
    void read(qsizetype from, qsizetype to, bool cdata) final;
    void skip(qsizetype from, qsizetype to) final;

protected:
    explicit SetupXmlParserText(QStringView text) : _text(text) {}

    // The characters [from, to) of the text, as they are; never between the
    // halves of a pair.
    virtual void putAsIs(qsizetype from, qsizetype to) = 0;
    // One character in place of the one (or the reference) at `source`: a
    // line feed, a stand-in, the escape or a character the escape goes
    // before; never a surrogate.
    virtual void put(char16_t c, qsizetype source) = 0;

    QStringView text() const { return _text; }

private:
    QStringView _text;
};
