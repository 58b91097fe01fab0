/*
 * Defines the six initializer kinds over the base's byte1, byte2 and int1 parameters. Each
 * constructor names its kind to the base and sets its defaults, and the description turns the
 * parameters into a label. getInitializationMessage refills the object's own initializationMessage
 * and returns its address, so the pointer stays valid as long as the initializer, and each call
 * overwrites the message.
 */
#include "processing/InitializerImplementations.h"

#include "midi/MIDIUtils.h"
#include "model/MIDIPatchTarget.h"
#include "model/SetupXml.h"

#include <algorithm>

NoteOnInitializer::NoteOnInitializer(QObject* parent)
    : MIDIPatchInitializer(QStringLiteral("Note On"), parent)
{
    byte1 = 12;
    byte2 = 127;
}

// The note name comes from byte1; with the defaults, the description reads the name of note 12
// followed by ", Velocity 127".
QString NoteOnInitializer::getDescriptionString()
{
    return QLatin1String(getMIDINoteName(byte1)) + QStringLiteral(", Velocity ") +
           QString::number(byte2);
}

midiMessage_t* NoteOnInitializer::getInitializationMessage()
{
    setNoteOnMessage(&initializationMessage, byte1, byte2);
    return &initializationMessage;
}

NoteOffInitializer::NoteOffInitializer(QObject* parent)
    : MIDIPatchInitializer(QStringLiteral("Note Off"), parent)
{
    // This default is replaced once, at construction, by the note of the parent patch's first
    // "Note On" initializer; later changes to that note are not followed.
    byte1 = 12;
    // Any other kind of parent is simply not a patch.
    if (MIDIPatchTarget* patch = getParentMIDIPatchTarget()) {
        if (MIDIPatchInitializer* noteOn =
                patch->getFirstMIDIPatchInitializerOfType(QStringLiteral("Note On")))
            byte1 = noteOn->getByte1();
    }
}

QString NoteOffInitializer::getDescriptionString()
{
    return QStringLiteral("Turn Off ") + QLatin1String(getMIDINoteName(byte1));
}

midiMessage_t* NoteOffInitializer::getInitializationMessage()
{
    // Velocity is fixed at 127; only the note can be set.
    setNoteOffMessage(&initializationMessage, byte1, 127);
    return &initializationMessage;
}

ProgChgInitializer::ProgChgInitializer(QObject* parent)
    : MIDIPatchInitializer(QStringLiteral("Program Change"), parent)
{
    byte1 = 0;
}

QString ProgChgInitializer::getDescriptionString()
{
    // Shown 1-based while stored 0-based: a byte1 of 0 reads "PC# 1".
    return QStringLiteral("PC# ") + QString::number(int(byte1) + 1);
}

midiMessage_t* ProgChgInitializer::getInitializationMessage()
{
    setProgramChangeMessage(&initializationMessage, byte1);
    return &initializationMessage;
}

VolumeInitializer::VolumeInitializer(QObject* parent)
    : MIDIPatchInitializer(QStringLiteral("Volume"), parent)
{
    byte1 = 7;
    byte2 = 127;
}

QString VolumeInitializer::getDescriptionString()
{
    return QStringLiteral("Volume: ") + QString::number(byte2);
}

midiMessage_t* VolumeInitializer::getInitializationMessage()
{
    setControlChangeMessage(&initializationMessage);
    setControlNumberAndValue(&initializationMessage, byte1, byte2);
    return &initializationMessage;
}

CCInitializer::CCInitializer(QObject* parent) : MIDIPatchInitializer(QStringLiteral("CC"), parent)
{
    byte1 = 11;
    byte2 = 127;
}

QString CCInitializer::getDescriptionString()
{
    return QStringLiteral("CC") + QString::number(byte1) + QStringLiteral(", Value ") +
           QString::number(byte2);
}

midiMessage_t* CCInitializer::getInitializationMessage()
{
    setControlChangeMessage(&initializationMessage);
    setControlNumberAndValue(&initializationMessage, byte1, byte2);
    return &initializationMessage;
}

PitchBendInitializer::PitchBendInitializer(QObject* parent)
    : MIDIPatchInitializer(QStringLiteral("Pitch Bend"), parent)
{
    int1 = 8192;
}

void PitchBendInitializer::initFromDomElement(const QDomElement& elem)
{
    // A missing value would bend fully down at every activation, and one
    // outside the 14 bits of the message would wrap to some other bend.
    const std::optional<int> stored = readOptionalIntAttribute(elem, QStringLiteral("int1"));
    MIDIPatchInitializer::initFromDomElement(elem);
    setInt1(stored ? std::clamp(*stored, 0, 16383) : 8192);
}

QString PitchBendInitializer::getDescriptionString()
{
    return QStringLiteral("Pitch Bend: ") + QString::number(int1);
}

midiMessage_t* PitchBendInitializer::getInitializationMessage()
{
    setPitchBendMessage(&initializationMessage);
    setPitchBendValue(&initializationMessage, pitchBendValue_t(int1));
    return &initializationMessage;
}
