#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QMetaMethod>
#include <QObject>
#include <QString>

#include <array>
#include <atomic>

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

// The first descendant element of elem (any depth, document order) whose tag
// is tagName; a null element when there is none.
QDomElement getFirstElementWithTagName(const QDomElement& elem, const QString& tagName);
