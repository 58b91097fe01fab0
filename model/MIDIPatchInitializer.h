#pragma once

#include "midi/MIDITypes.h"
#include "model/BaseMIDIObject.h"

class MIDIPatchTarget;

// Base of every initializer kind: one short message that a patch sends when
// its output becomes active, and again whenever a parameter is set while that
// output is active. Four generic parameters take their meaning from the kind;
// the kind builds the message from them on channel index 0.
//
// Threads: the setters, loading and the signals belong to the GUI thread.
// The activation steps call getInitializationMessage() on whichever thread
// activates the output (a receive thread or the GUI thread), always with the
// routing lock held. The setters therefore store the parameters and refill
// the message buffer under the routing lock, release it, and only then emit.
class MIDIPatchInitializer : public BaseMIDIObject
{
    Q_OBJECT

public:
    MIDIPatchInitializer(QString typeName, QObject* parent);
    ~MIDIPatchInitializer() override;

    QString getObjTypeName() override;
    QDomElement toDomElement(QDomDocument& doc) override;
    void initFromDomElement(const QDomElement& elem) override;

    // The object's name; kinds describe their message.
    virtual QString getDescriptionString();

    // Refills the message buffer from the parameters (channel index 0) and
    // returns it. The base leaves it empty. The pointer stays valid while the
    // initializer lives; the next call refills the same buffer. Callers on a
    // thread other than the GUI thread must hold the routing lock.
    virtual midiMessage_t* getInitializationMessage();

    // Any thread: builds the message under the routing lock into a buffer the
    // caller owns, so a sender never shares the initializer's own buffer with
    // a concurrent edit or activation.
    void getInitializationMessageInto(midiMessage_t* destination);

    BYTE getByte1() const { return byte1; }
    BYTE getByte2() const { return byte2; }
    BYTE getByte3() const { return byte3; }
    int getInt1() const { return int1; }

    // The QObject parent when it is a patch; null otherwise.
    MIDIPatchTarget* getParentMIDIPatchTarget() const;

public slots:
    // Values above 127 are ignored. Any other value is stored even when equal,
    // marks the initializer modified and emits the value signal and then
    // messageDeliveryRequested, so re-setting a value sends it again.
    void setByte1(BYTE newVal);
    void setByte2(BYTE newVal);
    void setByte3(BYTE newVal);
    // Acts only on a change; any int is accepted.
    void setInt1(int newVal);

signals:
    void messageDeliveryRequested(midiMessage_t* message);
    void byte1ValueChangedTo(BYTE newVal);
    void byte2ValueChangedTo(BYTE newVal);
    void byte3ValueChangedTo(BYTE newVal);
    void int1ValueChangedTo(int newVal);

protected:
    // The kinds' constructors store their defaults directly (no signal, not
    // modified); everything else goes through the setters.
    BYTE byte1 = 0;
    BYTE byte2 = 0;
    BYTE byte3 = 0;
    int int1 = 0;
    midiMessage_t initializationMessage;

private:
    void _setByte(BYTE& field, BYTE newVal, void (MIDIPatchInitializer::*changedSignal)(BYTE));
};
