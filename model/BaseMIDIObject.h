#pragma once

#include "midi/MIDITypes.h"
#include "midi/RoutingLock.h"
#include "midi/TurnOffBurst.h"

#include <QDomDocument>
#include <QDomElement>
#include <QList>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <algorithm>
#include <array>
#include <atomic>
#include <optional>

// Base of every object a setup is made of. Gives each a name, a modified flag
// and an expanded-view flag, and the three virtual operations through which
// an object writes and reads its own XML element.
//
// The modified flags of a setup form one tree: a container connects each
// child's modifiedChangedTo(bool) to a slot that raises its own flag, so a
// change anywhere rises to the setup; a container's setModified(false)
// clears its children first. Only the GUI thread touches these fields.
class BaseMIDIObject : public QObject
{
    Q_OBJECT

public:
    BaseMIDIObject(QString name, QObject* parent);
    ~BaseMIDIObject() override;

    virtual QString getObjTypeName();
    virtual QDomElement toDomElement(QDomDocument& doc);
    virtual void initFromDomElement(const QDomElement& elem);

    QString getName() const { return name; }
    bool isModified() const { return modified; }
    bool isShowingInnards() const { return showingInnards; }

signals:
    void nameChanged();
    void nameChangedTo(QString newName);
    void modifiedChanged();
    void modifiedChangedTo(bool modified);
    void showingInnardsChanged();
    void showingInnardsChangedTo(bool showing);

public slots:
    void setName(QString newName);
    virtual void setModified(bool modified);
    void showInnards(bool show);

protected:
    // Whether the signal has a receiver now. The engine raises its activity
    // and received signals on every pass, where an emission nobody hears
    // would cost more than the rest of the pass: it asks first. Any thread.
    // A receiver that goes away without disconnecting still counts, which
    // only costs an emission.
    template <auto Signal> bool isListenedTo() const
    {
        static const int index = QMetaMethod::fromSignal(Signal).methodIndex();
        return index < 0 || index >= int(receiverCounts.size()) ||
               receiverCounts[size_t(index)].load(std::memory_order_relaxed) > 0;
    }

    // What the containers share: the setup's inputs, an input's outputs, an
    // output's patches, a patch's initializers and transforms. GUI thread.

    // Makes this the child's parent and appends it, under the routing lock
    // (the engine walks the list and reads the parents), with alsoUnderLock
    // run in the same locked step; then connects the child's modified flag to
    // the container's relay slot, which raises the container's. False, with
    // nothing done, for null or a child already in the list.
    template <typename T, typename Owner, typename AlsoUnderLock>
    bool _adoptChild(QList<T*>& list, T* child, void (Owner::*relay)(bool),
                     AlsoUnderLock alsoUnderLock)
    {
        if (!child || list.contains(child))
            return false;
        {
            RoutingLock::Locker lock;
            Q_ASSERT(RoutingLock::isHeldByCurrentThread());
            child->setParent(this);
            list.append(child);
            alsoUnderLock();
        }
        connect(child, &BaseMIDIObject::modifiedChangedTo, static_cast<Owner*>(this), relay);
        return true;
    }
    template <typename T, typename Owner>
    bool _adoptChild(QList<T*>& list, T* child, void (Owner::*relay)(bool))
    {
        return _adoptChild(list, child, relay, [] {});
    }

    // The stretch of the list from `from` to its end; the whole list when
    // `from` is null or not in it. A copy, so the list may change while the
    // caller walks the stretch.
    template <typename T> static QList<T*> _listFrom(const QList<T*>& list, T* from)
    {
        return list.mid(std::max<qsizetype>(0, list.indexOf(from)));
    }

    // Moves the item to newIndex under the routing lock. False, with nothing
    // done, when the item is not in the list, newIndex is not 0..count-1 or
    // the item is there already.
    template <typename T> static bool _moveWithinList(QList<T*>& list, T* item, int newIndex)
    {
        const qsizetype index = list.indexOf(item);
        if (index < 0 || newIndex < 0 || newIndex >= list.size() || index == newIndex)
            return false;
        RoutingLock::Locker lock;
        Q_ASSERT(RoutingLock::isHeldByCurrentThread());
        list.move(index, newIndex);
        return true;
    }

    // Removes the item and every later one, through removeOne at the item's
    // index while the list is longer than that index. With firstAlone, the
    // first item is removed alone: "from here on" on a container's first
    // child means that child, not the whole list. Stops should removeOne
    // refuse, rather than try again for ever.
    template <typename T, typename RemoveOne>
    static void _removeOnwards(const QList<T*>& list, T* item, bool firstAlone, RemoveOne removeOne)
    {
        const qsizetype index = list.indexOf(item);
        if (index < 0)
            return;
        // What each removal turns off leaves in one burst.
        TurnOffBurst burst;
        if (index == 0 && firstAlone) {
            removeOne(item);
            return;
        }
        while (list.size() > index) {
            const qsizetype before = list.size();
            removeOne(list.at(index));
            if (list.size() >= before)
                return;
        }
    }

    // The colour label rule of inputs, outputs and patches, each of which
    // declares colorLabelChangedTo(int) and colorLabelCleared() and keeps its
    // own index (-1: none). Setting acts unless that label is set already, so
    // -1 on an object without a label still announces both signals.
    template <typename Labelled>
    static void _setColorLabel(Labelled* object, int& labelIndex, int newIndex)
    {
        if (labelIndex >= 0 && newIndex == labelIndex)
            return;
        labelIndex = newIndex;
        emit object->colorLabelChangedTo(newIndex);
        if (newIndex < 0)
            emit object->colorLabelCleared();
        object->setModified(true);
    }
    template <typename Labelled> static void _clearColorLabel(Labelled* object, int& labelIndex)
    {
        if (labelIndex < 0)
            return;
        labelIndex = -1;
        emit object->colorLabelCleared();
        object->setModified(true);
    }

    // The channel index stored under attrName: 0..15 or AnyMIDIChannel. Any
    // other value comes from a damaged or hand-edited file: it is not
    // returned, and a warning naming this object as kindName says that
    // keptChannelText is used instead. GUI thread, while an element is read.
    std::optional<BYTE> _readChannelIndexAttribute(const QDomElement& elem, const QString& attrName,
                                                   const QString& kindName,
                                                   const QString& keptChannelText) const;

    // The thread making or breaking the connection.
    void connectNotify(const QMetaMethod& signal) override;
    void disconnectNotify(const QMetaMethod& signal) override;

private:
    // Receivers per signal, by method index.
    std::array<std::atomic<quint16>, 96> receiverCounts{};
    QString name;
    bool modified = false;
    bool showingInnards = true;
};

// The children an element reader takes, as the writer writes them: the
// elements tagged childTag directly inside elem's first child tagged
// containerTag, in document order. Containers and children anywhere else
// below elem are not read, so no element is made twice.
QList<QDomElement> childElementsIn(const QDomElement& elem, const QString& containerTag,
                                   const QString& childTag);
// The elements tagged tag directly inside elem, in document order.
QList<QDomElement> directChildElements(const QDomElement& elem, const QString& tag);
