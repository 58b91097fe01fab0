#pragma once

#include <QDomDocument>
#include <QDomElement>
#include <QObject>
#include <QString>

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

private:
    QString name;
    bool modified = false;
    bool showingInnards = true;
};

// The first descendant element of elem (any depth, document order) whose tag
// is tagName; a null element when there is none.
QDomElement getFirstElementWithTagName(const QDomElement& elem, const QString& tagName);
