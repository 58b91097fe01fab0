/*
 * Holds three byte parameters in 0..127 and one int, saves and reloads them as XML attributes, and
 * hands out one message buffer that subclasses fill. Each setter stores its field under the
 * routing lock, then, after releasing it, marks the object modified and emits the value signal
 * followed by messageDeliveryRequested. getInitializationMessageInto copies the buffer under the
 * same lock for senders on any thread.
 */
#include "model/MIDIPatchInitializer.h"

#include "midi/MIDIUtils.h"
#include "midi/RoutingLock.h"
#include "model/MIDIPatchTarget.h"
#include "model/SetupXml.h"

MIDIPatchInitializer::MIDIPatchInitializer(QString typeName, QObject* parent)
    : BaseMIDIObject(std::move(typeName), parent)
{
    // Room for a three-byte message, so filling the buffer later need not allocate.
    initializationMessage.reserve(3);
}

MIDIPatchInitializer::~MIDIPatchInitializer() = default;

QString MIDIPatchInitializer::getObjTypeName()
{
    return QStringLiteral("MIDIPatchInitializer");
}

QDomElement MIDIPatchInitializer::toDomElement(QDomDocument& doc)
{
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    elem.setAttribute(QStringLiteral("byte1"), int(byte1));
    elem.setAttribute(QStringLiteral("byte2"), int(byte2));
    elem.setAttribute(QStringLiteral("byte3"), int(byte3));
    elem.setAttribute(QStringLiteral("int1"), int1);
    return elem;
}

void MIDIPatchInitializer::initFromDomElement(const QDomElement& elem)
{
    BaseMIDIObject::initFromDomElement(elem);
    // A missing byte attribute reads as 0 and replaces the kind's default.
    setByte1(readByteAttribute(elem, QStringLiteral("byte1")));
    setByte2(readByteAttribute(elem, QStringLiteral("byte2")));
    setByte3(readByteAttribute(elem, QStringLiteral("byte3")));
    setInt1(readIntAttribute(elem, QStringLiteral("int1")));
}

QString MIDIPatchInitializer::getDescriptionString()
{
    return getName();
}

midiMessage_t* MIDIPatchInitializer::getInitializationMessage()
{
    return &initializationMessage;
}

void MIDIPatchInitializer::getInitializationMessageInto(midiMessage_t* destination)
{
    // The lock keeps an activation on another thread from refilling the buffer while it is copied;
    // the virtual call builds the kind's message.
    RoutingLock::Locker locker;
    copyMIDIMessage(getInitializationMessage(), destination);
}

MIDIPatchTarget* MIDIPatchInitializer::getParentMIDIPatchTarget() const
{
    return qobject_cast<MIDIPatchTarget*>(parent());
}

void MIDIPatchInitializer::_setByte(BYTE& field, BYTE newVal,
                                    void (MIDIPatchInitializer::*changedSignal)(BYTE))
{
    // Out-of-range values leave everything as it was: no store, no modified flag, no signals (200
    // is dropped, 127 is kept).
    if (newVal > 127)
        return;
    midiMessage_t* message = nullptr;
    {
        RoutingLock::Locker locker;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        field = newVal;
        message = getInitializationMessage();
    }
    setModified(true);
    emit(this->*changedSignal)(newVal);
    emit messageDeliveryRequested(message);
}

void MIDIPatchInitializer::setByte1(BYTE newVal)
{
    _setByte(byte1, newVal, &MIDIPatchInitializer::byte1ValueChangedTo);
}

void MIDIPatchInitializer::setByte2(BYTE newVal)
{
    _setByte(byte2, newVal, &MIDIPatchInitializer::byte2ValueChangedTo);
}

void MIDIPatchInitializer::setByte3(BYTE newVal)
{
    _setByte(byte3, newVal, &MIDIPatchInitializer::byte3ValueChangedTo);
}

void MIDIPatchInitializer::setInt1(int newVal)
{
    midiMessage_t* message = nullptr;
    {
        RoutingLock::Locker locker;
        // Checked under the lock; an unchanged value returns before marking modified or emitting,
        // unlike the byte setters.
        if (newVal == int1)
            return;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        int1 = newVal;
        message = getInitializationMessage();
    }
    setModified(true);
    emit int1ValueChangedTo(newVal);
    emit messageDeliveryRequested(message);
}
