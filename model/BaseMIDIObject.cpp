/*
 * Supplies the behaviour all setup objects share. It writes and reads the name and expanded-view
 * flag as element attributes, and its setters check for change before emitting their plain and
 * valued signals. It also checks channel indices while reading and keeps the per-signal receiver
 * counts that isListenedTo reads.
 */
#include "model/BaseMIDIObject.h"

#include "midi/ShownName.h"
#include "model/ReadMessageCollector.h"
#include "model/SetupXml.h"

BaseMIDIObject::BaseMIDIObject(QString name, QObject* parent)
    : QObject(parent), name(std::move(name))
{
}

BaseMIDIObject::~BaseMIDIObject() = default;

QString BaseMIDIObject::getObjTypeName()
{
    return QStringLiteral("BaseMIDIObject");
}

QDomElement BaseMIDIObject::toDomElement(QDomDocument& doc)
{
    // The tag comes from the virtual getObjTypeName, so a subclass that overrides it writes its
    // own element name.
    QDomElement elem = doc.createElement(getObjTypeName());
    elem.setAttribute(QStringLiteral("name"), name);
    elem.setAttribute(QStringLiteral("showingInnards"), showingInnards ? 1 : 0);
    return elem;
}

void BaseMIDIObject::initFromDomElement(const QDomElement& elem)
{
    // Going through the setters means a name that differs from the current one emits nameChanged
    // and nameChangedTo and marks the object modified.
    setName(readStringAttribute(elem, QStringLiteral("name")));
    showInnards(readFlagAttribute(elem, QStringLiteral("showingInnards"), true));
}

void BaseMIDIObject::setName(QString newName)
{
    if (newName == name)
        return;
    name = newName;
    emit nameChanged();
    emit nameChangedTo(newName);
    setModified(true);
}

void BaseMIDIObject::setModified(bool newModified)
{
    if (newModified == modified)
        return;
    modified = newModified;
    emit modifiedChanged();
    emit modifiedChangedTo(newModified);
}

void BaseMIDIObject::showInnards(bool show)
{
    if (show == showingInnards)
        return;
    showingInnards = show;
    emit showingInnardsChanged();
    emit showingInnardsChangedTo(show);
}

std::optional<BYTE> BaseMIDIObject::_readChannelIndexAttribute(const QDomElement& elem,
                                                               const QString& attrName,
                                                               const QString& kindName,
                                                               const QString& keptChannelText) const
{
    const int stored = readIntAttribute(elem, attrName, 0);
    // The attribute is read with 0 as its default. A stored 9 comes back as 9, while 16 gives
    // nullopt and posts the warning unless it equals AnyMIDIChannel.
    if ((stored >= 0 && stored <= 15) || stored == AnyMIDIChannel)
        return BYTE(stored);
    ReadMessageCollector::postWarning(
        QStringLiteral("%1 \"%2\" has an invalid MIDI channel index (%3).\n\n"
                       "Using %4 instead.")
            .arg(kindName, shownName(name), QString::number(stored), keptChannelText));
    return std::nullopt;
}

QList<QDomElement> childElementsIn(const QDomElement& elem, const QString& containerTag,
                                   const QString& childTag)
{
    // When the container is missing, its null element has no children either, so the result is an
    // empty list.
    return directChildElements(elem.firstChildElement(containerTag), childTag);
}

QList<QDomElement> directChildElements(const QDomElement& elem, const QString& tag)
{
    QList<QDomElement> children;
    for (QDomElement child = elem.firstChildElement(tag); !child.isNull();
         child = child.nextSiblingElement(tag))
        children.append(child);
    return children;
}

void BaseMIDIObject::connectNotify(const QMetaMethod& signal)
{
    const int index = signal.methodIndex();
    // Signals whose index falls past the 96 slots are not counted; isListenedTo treats them as
    // always listened to.
    if (index >= 0 && index < int(receiverCounts.size()))
        receiverCounts[size_t(index)].fetch_add(1, std::memory_order_relaxed);
}

void BaseMIDIObject::disconnectNotify(const QMetaMethod& signal)
{
    // An invalid method stands for every signal at once: the counts stay.
    const int index = signal.methodIndex();
    if (!signal.isValid() || index < 0 || index >= int(receiverCounts.size()))
        return;
    std::atomic<quint16>& count = receiverCounts[size_t(index)];
    quint16 now = count.load(std::memory_order_relaxed);
    // A compare-exchange loop is used in place of fetch_sub so that a count already at zero stays
    // at zero instead of wrapping to 65535. A failed exchange reloads now and tries again.
    while (now > 0 &&
           !count.compare_exchange_weak(now, quint16(now - 1), std::memory_order_relaxed)) {
    }
}
