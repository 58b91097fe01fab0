/*
 * Implements the shared base of the transforms: it saves and loads the bypass flag, the five
 * parameters, the value map and the editor position as XML, runs the default pass walk, and
 * provides the GUI-side setters. Every setter follows one order: store under the routing lock,
 * leave the lock, then mark the object modified and emit. Whole-map operations fill a 128-entry
 * int array and hand it to _storeMapValues, which treats any entry outside 0..127 as keep. During
 * a pass, _reportHandled and _reportLastValue update relaxed atomics for the editors and emit only
 * when a listener is connected.
 */
#include "model/MIDIDataTransform.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/RoutingLock.h"
#include "model/GeneratedMessagePool.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIMEUtils.h"
#include "model/SetupXml.h"

#include <cmath>

namespace {

// Any value outside 0..127 makes _storeMapValues keep that entry; this one marks the entries a
// string does not cover.
constexpr int KeepEntry = -1;
constexpr double Pi = 3.14159265358979323846;

} // namespace

MIDIDataTransform::MIDIDataTransform(QString typeName, QObject* parent)
    : BaseMIDIObject(std::move(typeName), parent)
{
    // Goes through _storeMapValues, so even construction takes the routing lock, marks the object
    // modified and emits for all 128 indices.
    setMappingToDefault();
}

MIDIDataTransform::~MIDIDataTransform() = default;

QString MIDIDataTransform::getObjTypeName()
{
    return QStringLiteral("MIDIDataTransform");
}

QDomElement MIDIDataTransform::toDomElement(QDomDocument& doc)
{
    QDomElement elem = BaseMIDIObject::toDomElement(doc);
    elem.setAttribute(QStringLiteral("bypass"), isBypassed() ? 1 : 0);
    elem.setAttribute(QStringLiteral("byte1"), int(getByte1()));
    elem.setAttribute(QStringLiteral("byte2"), int(getByte2()));
    elem.setAttribute(QStringLiteral("byte3"), int(getByte3()));
    elem.setAttribute(QStringLiteral("int1"), getInt1());
    elem.setAttribute(QStringLiteral("int2"), getInt2());
    // A 128-character string whose code points are the entries, U+0000 and control characters
    // included.
    elem.setAttribute(QStringLiteral("valueMapping"), getMapValuesAsString());
    // Coordinates are written only once a position has been set, so an editor that was never
    // placed saves none.
    if (editorPositionValid) {
        elem.setAttribute(QStringLiteral("editorPositionX"), editorPosition.x());
        elem.setAttribute(QStringLiteral("editorPositionY"), editorPosition.y());
    }
    return elem;
}

void MIDIDataTransform::initFromDomElement(const QDomElement& elem)
{
    BaseMIDIObject::initFromDomElement(elem);
    setBypassed(readFlagAttribute(elem, QStringLiteral("bypass")));
    // Low 8 bits; a result above 127 is ignored by the setter.
    setByte1(readByteAttribute(elem, QStringLiteral("byte1")));
    setByte2(readByteAttribute(elem, QStringLiteral("byte2")));
    setByte3(readByteAttribute(elem, QStringLiteral("byte3")));
    setInt1(readIntAttribute(elem, QStringLiteral("int1")));
    // A missing int2 leaves the kind's default in place, whereas int1 is always set from what
    // readIntAttribute returns.
    if (const std::optional<int> octaves = readOptionalIntAttribute(elem, QStringLiteral("int2")))
        setInt2(*octaves);
    setMapValuesFromString(readStringAttribute(elem, QStringLiteral("valueMapping")));
    const std::optional<int> x = readOptionalIntAttribute(elem, QStringLiteral("editorPositionX"));
    const std::optional<int> y = readOptionalIntAttribute(elem, QStringLiteral("editorPositionY"));
    // Both coordinates are needed; a lone one is ignored and the position stays unset.
    if (x && y)
        setEditorPosition(QPoint(*x, *y));
}

bool MIDIDataTransform::hasEditableParameters()
{
    return true;
}

QString MIDIDataTransform::getDescriptionString()
{
    return _withBypassSuffix(getName());
}

void MIDIDataTransform::transformWhatYouCan(midiMessageList_t* messageList)
{
    // Without a pool the walk offers every entry; the size is re-read on each step, so messages
    // appended during the walk are offered too.
    if (!generatedMessages) {
        for (size_t i = 0; i < messageList->size(); ++i)
            transformThisIfYouCan((*messageList)[i], messageList);
        return;
    }
    // Frees all the buffers taken in the previous pass before any can be taken in this one.
    generatedMessages->startPass();
    for (size_t i = 0; i < messageList->size(); ++i) {
        midiMessage_t* message = (*messageList)[i];
        // Skips only this transform's own pool buffers, so a CC Copy onto its own number is not
        // offered what it just appended, while messages other transforms generated still are.
        if (!generatedMessages->owns(message))
            transformThisIfYouCan(message, messageList);
    }
}

void MIDIDataTransform::transformThisIfYouCan(midiMessage_t*, midiMessageList_t*) {}

BYTE MIDIDataTransform::getMapValueAt(BYTE index) const
{
    return index < 128 ? valueMap[index] : 0;
}

QString MIDIDataTransform::getMapValuesAsString() const
{
    // Starts with 128 null characters, each then overwritten by its entry's code.
    QString text(128, QChar());
    for (int i = 0; i < 128; ++i)
        text[i] = QChar(ushort(valueMap[i]));
    return text;
}

MIDIPatchTarget* MIDIDataTransform::getParentMIDIPatchTarget() const
{
    return qobject_cast<MIDIPatchTarget*>(parent());
}

MIDIOutput* MIDIDataTransform::getParentMIDIOutput() const
{
    // Two levels up: the transform's parent patch, then that patch's parent, which must be an
    // output.
    if (MIDIPatchTarget* patch = getParentMIDIPatchTarget())
        return qobject_cast<MIDIOutput*>(patch->parent());
    return nullptr;
}

void MIDIDataTransform::setMapValueAt(BYTE index, BYTE value)
{
    // Out-of-range input returns before the lock is taken, with no signal and no modified flag.
    if (index > 127 || value > 127)
        return;
    {
        // The locker's scope ends before setModified and emit, so no slot runs while the routing
        // lock is held.
        RoutingLock::Locker locker;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        valueMap[index] = value;
    }
    setModified(true);
    emit mapValueChangedTo(index, value);
}

void MIDIDataTransform::setMapValuesFromString(const QString& mapString)
{
    // Prefilled with KeepEntry, so indices past the string's end stay unchanged.
    std::array<int, 128> values;
    values.fill(KeepEntry);
    // At most 128 characters are read; any further ones are ignored.
    const int count = int(std::min<qsizetype>(mapString.size(), 128));
    for (int i = 0; i < count; ++i) {
        // toLatin1() gives 0 above U+00FF, which sets the entry to 0; codes
        // 128..255 leave the entry alone.
        const uchar code = uchar(mapString.at(i).toLatin1());
        if (code <= 127)
            values[i] = code;
    }
    _storeMapValues(values);
}

void MIDIDataTransform::setEditorPosition(const QPoint& position)
{
    editorPosition = position;
    editorPositionValid = true;
}

void MIDIDataTransform::toggleBypass()
{
    setBypassed(!isBypassed());
}

void MIDIDataTransform::setBypassed(bool bypass)
{
    {
        RoutingLock::Locker locker;
        // An unchanged value returns here; the locker's destructor releases the lock and nothing
        // is marked modified or emitted.
        if (bypass == isBypassed())
            return;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        bypassed.store(bypass, std::memory_order_relaxed);
        // Runs with the lock still held, so a kind forgets its paired notes before any pass sees
        // the new flag.
        _bypassStateChanged();
    }
    setModified(true);
    emit bypassChangedTo(bypass);
}

template <typename T>
void MIDIDataTransform::_setParameter(std::atomic<T>& field, T newVal,
                                      void (MIDIDataTransform::*changedSignal)(T))
{
    {
        RoutingLock::Locker locker;
        // The same early return as for bypass: an equal value changes nothing and emits nothing.
        if (field.load(std::memory_order_relaxed) == newVal)
            return;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        field.store(newVal, std::memory_order_relaxed);
    }
    setModified(true);
    // Raises whichever change signal the caller passed, with the new value.
    emit(this->*changedSignal)(newVal);
}

void MIDIDataTransform::_setByte(std::atomic<BYTE>& field, BYTE newVal,
                                 void (MIDIDataTransform::*changedSignal)(BYTE))
{
    // Bytes above 127, such as 200 from a file's low 8 bits, are dropped before any lock.
    if (newVal <= 127)
        _setParameter(field, newVal, changedSignal);
}

void MIDIDataTransform::setByte1(BYTE newVal)
{
    _setByte(byte1, newVal, &MIDIDataTransform::byte1ValueChangedTo);
}

void MIDIDataTransform::setByte2(BYTE newVal)
{
    _setByte(byte2, newVal, &MIDIDataTransform::byte2ValueChangedTo);
}

void MIDIDataTransform::setByte3(BYTE newVal)
{
    _setByte(byte3, newVal, &MIDIDataTransform::byte3ValueChangedTo);
}

void MIDIDataTransform::setInt1(int newVal)
{
    _setParameter(int1, newVal, &MIDIDataTransform::int1ValueChangedTo);
}

void MIDIDataTransform::setInt2(int newVal)
{
    _setParameter(int2, newVal, &MIDIDataTransform::int2ValueChangedTo);
}

void MIDIDataTransform::_storeMapValues(const std::array<int, 128>& values)
{
    bool stored = false;
    {
        RoutingLock::Locker locker;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        for (int i = 0; i < 128; ++i) {
            // KeepEntry and any other value outside 0..127 leave the entry as it was.
            if (values[i] >= 0 && values[i] <= 127) {
                valueMap[i] = BYTE(values[i]);
                stored = true;
            }
        }
    }
    // When nothing was stored, such as from a string made only of codes 128..255, the object is
    // not marked modified and no signal is emitted.
    if (!stored)
        return;
    setModified(true);
    // Emits after the lock is released, once per stored index, in ascending order.
    for (int i = 0; i < 128; ++i)
        if (values[i] >= 0 && values[i] <= 127)
            emit mapValueChangedTo(BYTE(i), BYTE(values[i]));
}

void MIDIDataTransform::setMappingToDefault()
{
    std::array<int, 128> values;
    for (int i = 0; i < 128; ++i)
        values[i] = i;
    _storeMapValues(values);
}

void MIDIDataTransform::setMappingToSineRampUp()
{
    std::array<int, 128> values;
    // Rises from 0 to 127 along a quarter sine: i=0 gives 0, i=64 gives floor(127 times 0.7115) =
    // 90, and i=127 gives sin(pi/2), so 127.
    for (int i = 0; i < 128; ++i)
        values[i] = int(std::floor(127.0 * std::sin(double(i) * Pi / 254.0)));
    _storeMapValues(values);
}

void MIDIDataTransform::reverseMapping()
{
    std::array<int, 128> values;
    // Reads the old map completely before storing, so entry 0 takes the former 127 without either
    // half overwriting the other.
    for (int i = 0; i < 128; ++i)
        values[i] = valueMap[127 - i];
    _storeMapValues(values);
}

void MIDIDataTransform::invertMapping()
{
    std::array<int, 128> values;
    // 127 minus an entry of 0..127 stays within 0..127, so every entry is stored.
    for (int i = 0; i < 128; ++i)
        values[i] = 127 - valueMap[i];
    _storeMapValues(values);
}

void MIDIDataTransform::setAllMappingValuesToMax()
{
    std::array<int, 128> values;
    values.fill(127);
    _storeMapValues(values);
}

void MIDIDataTransform::setAllMappingValuesToMin()
{
    std::array<int, 128> values;
    values.fill(0);
    _storeMapValues(values);
}

void MIDIDataTransform::copyValueMapToClipboard()
{
    putValueMapInClipboardAsString(getMapValuesAsString());
}

void MIDIDataTransform::pasteValueMapFromClipboard()
{
    // Anything on the clipboard that is not a value map leaves the map untouched.
    if (doesClipboardHaveValueMap())
        setMapValuesFromString(getValueMapFromClipboardAsString());
}

QString MIDIDataTransform::_withBypassSuffix(const QString& description) const
{
    return isBypassed() ? description + QStringLiteral(" (bypassed)") : description;
}

void MIDIDataTransform::_reportHandled()
{
    // A relaxed increment is enough, since the editor only checks whether the count has moved.
    activityCount.fetch_add(1, std::memory_order_relaxed);
    LiveDisplayNotifier::requestNotice();
    // Checks for a connected slot first, because an emission nobody hears costs more than the
    // pass.
    if (isListenedTo<&MIDIDataTransform::handledAMessage>())
        emit handledAMessage();
}

void MIDIDataTransform::_reportLastValue(unsigned char lastVal)
{
    // Only passes write it, one at a time (routing lock).
    quint32 count = (lastValueReport.load(std::memory_order_relaxed) >> 8) + 1;
    // On wrap, for example from 0xFFFFFF to 0x1000000, the masked count would be 0; jumping to 1
    // keeps a value of 0 from producing the report 0, which means none.
    if ((count & 0xFFFFFF) == 0)
        count = 1;
    // Packs the 24-bit count above the 8-bit value in a single store, so a reader never sees a
    // value from one report and a count from another.
    lastValueReport.store(((count & 0xFFFFFF) << 8) | lastVal, std::memory_order_relaxed);
    LiveDisplayNotifier::requestNotice();
    if (isListenedTo<&MIDIDataTransform::lastValueReceived>())
        emit lastValueReceived(lastVal);
}
