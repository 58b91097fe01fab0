#pragma once

#include "model/BaseMIDIObject.h"

#include <QList>
#include <QString>

class MIDIRoute;
class ProgressReporter;

// The document the user edits and saves: an ordered list of inputs, one of
// which may be the active input (shown in the view and played by the
// on-screen keyboard; every input routes its own port whatever the active
// one), and the file it was last read from or saved to.
//
// Threads and locking (see docs/architecture.md): every operation runs on
// the GUI thread except setActiveRoute, which an input also calls inside an
// engine pass (a Note On of note 21, on a receive thread). The input list
// and the active input are changed under the routing lock; signals are
// emitted after it is released. getActiveRoute takes the lock.
class SetupReadBudget;

class MIDIRoutingSetup : public BaseMIDIObject
{
    Q_OBJECT

public:
    MIDIRoutingSetup(QString name, QObject* parent);
    ~MIDIRoutingSetup() override;

    QString getObjTypeName() override;
    using BaseMIDIObject::initFromDomElement;
    using BaseMIDIObject::toDomElement;
    // The file forms. The reporter gets one step per input; never null.
    QDomElement toDomElement(QDomDocument& doc, ProgressReporter* reporter);
    virtual void initFromDomElement(const QDomElement& elem, ProgressReporter* reporter);
    // Charges what initFromDomElement makes of the element (every input and
    // all it holds, the names), before anything is made. A file is read
    // only when this stays within the budget.
    static void chargeElement(const QDomElement& elem, SetupReadBudget& budget);

    int getNumMIDIRoutes() const { return int(midiRoutes.size()); }
    bool isEmpty() const { return midiRoutes.isEmpty(); }
    MIDIRoute* getMIDIRouteAtIndex(int index) const { return midiRoutes.at(index); }
    int getIndexOfMIDIRoute(MIDIRoute* route) const { return int(midiRoutes.indexOf(route)); }
    bool hasMIDIRoute(MIDIRoute* route) const { return midiRoutes.contains(route); }
    MIDIRoute* getMIDIRouteNamed(const QString& name) const;
    bool hasMIDIRouteNamed(const QString& name) const;
    MIDIRoute* getActiveRoute() const;
    bool hasActiveRoute() const { return getActiveRoute() != nullptr; }
    QString getFilePath() const { return filePath; }
    bool hasBeenSaved() const { return !filePath.isEmpty(); }
    // Only the file reader and writer call it.
    void setFilePath(QString filePath);
    // GUI thread. For a new setup that is to replace the current one: its
    // inputs receive nothing until the current-setup holder makes it
    // current, so the two never route side by side (while it is read, or
    // while a message about the read waits for the user).
    void holdRoutingUntilCurrent() { routingHeld = true; }

    void addMIDIRoute(MIDIRoute* route);
    void removeMIDIRoute(MIDIRoute* route, bool deleteIt);
    void removeMIDIRoutesFrom(MIDIRoute* route, bool deleteIt);
    void moveMIDIRouteToIndex(MIDIRoute* route, int index);
    // Null, with the reason posted, when the setup has no room for what
    // they make (SetupCapacity).
    MIDIRoute* duplicateMIDIRoute(MIDIRoute* route);
    MIDIRoute* createNewMIDIRoute(bool requestNameEdit);

    // No test for an unchanged input. Any thread (see above).
    void setActiveRoute(MIDIRoute* route);

    void setColorLabelsForRoutes(int colorLabelIndex, MIDIRoute* from);
    void clearColorLabelsForRoutes(MIDIRoute* from);
    void setAllInputPortsTo(const QString& portName);
    void setInputPortAndIncrementChannelFrom(MIDIRoute* from, const QString& portName, int channel);
    void showInnardsOfAllRoutes(bool show);
    void showInnardsOfActiveRoute(bool show);
    // -1 as old channel: any; as new channel: keep. Return the inputs,
    // respectively patches, that matched, unchanged ones included.
    int rerouteInputPort(const QString& oldPortName, int oldChannel, const QString& newPortName,
                         int newChannel);
    int rerouteOutputPort(const QString& oldPortName, int oldChannel, const QString& newPortName,
                          int newChannel);

signals:
    void midiRouteAdded(MIDIRoute* midiRoute);
    void midiRouteRemoved(MIDIRoute* midiRoute);
    void midiRouteMovedTo(MIDIRoute* midiRoute, int newIndex);
    // Also emitted on a receive thread (note 21): connect widgets queued.
    void activeRouteChangedTo(MIDIRoute* activeRoute);
    void filePathChangedTo(QString newFilePath);

public slots:
    void setModified(bool modified) override;
    void activateRouteBeforeCurrent();
    void activateRouteAfterCurrent();

private slots:
    void _midiRouteModifiedChangedToSLOT(bool modified);

private:
    friend class MIDIRoutingSetupManager;

    // GUI thread: stops every input receiving, so a setup that is being
    // given up routes nothing more while it waits for its deletion.
    void _stopRouting();
    // GUI thread: ends holdRoutingUntilCurrent; every input starts receiving.
    void _releaseRouting();

    MIDIRoute* activeRoute = nullptr;
    QList<MIDIRoute*> midiRoutes;
    QString filePath;
    bool routingHeld = false;
};
