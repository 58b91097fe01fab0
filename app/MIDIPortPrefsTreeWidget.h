#pragma once

#include "model/MIDIPortChannelUsageMole.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

// A port table of the preferences dialog: one row per MIDI port of one kind,
// in port index order, with the port's system name, a "Use" box and its
// display name, edited in place. It reads the port directory once, when it
// is built, and only collects the user's choices; the dialog checks them and
// hands them to the port directory on OK. GUI thread only.
class MIDIPortPrefsTreeWidget : public QTreeWidget
{
    Q_OBJECT

public:
    enum Column
    {
        PortNameColumn = 0,
        UseColumn = 1,
        DisplayNameColumn = 2
    };

    // The column-0 names of the rows whose "Use" box is unticked, in row order.
    QStringList getPortsToNotUse() const;
    // Port name to display name for every row; of two rows with one port
    // name the later one's display name stays.
    QMap<QString, QString> getPortAliases() const;

protected:
    MIDIPortPrefsTreeWidget(MIDIPortType portType, QWidget* parent);

    void contextMenuEvent(QContextMenuEvent* event) override;

    // Fills the rows from the port directory; run once by each table.
    void _initFromPortInfo();
    bool _resetDisplayNamesOfSelected();

private:
    MIDIPortType portType;
};
