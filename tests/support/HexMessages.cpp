/*
 * Converts between space-separated hex text and MIDI byte vectors.
 */
#include "support/HexMessages.h"

#include <QStringList>

midiMessage_t messageFromHex(const QString& text)
{
    midiMessage_t message;
    // A token that is not valid hex parses as zero.
    for (const QString& byte : text.split(u' ', Qt::SkipEmptyParts))
        message.push_back(BYTE(byte.toUInt(nullptr, 16)));
    return message;
}

QString hexFromMessage(const midiMessage_t& message)
{
    QStringList bytes;
    for (BYTE b : message)
        bytes << QString("%1").arg(b, 2, 16, QChar('0')).toUpper();
    return bytes.join(u' ');
}
