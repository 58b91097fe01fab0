#pragma once

#include "midi/MIDITypes.h"
#include "model/MIDIPortChannelUsageMole.h"
#include "widgets/ShrinkableTextMenuButton.h"

#include <QString>

// The menu button with which the user picks one MIDI port and one channel,
// for an input (input ports) or a patch (output ports). It shows the port's
// display name and the channel; each press opens a menu built afresh, with a
// sub-menu of "Any" and the channels 1..16 for every usable port. The current
// choice carries the side's icon, and ports and channels that the current
// setup already uses are set in a larger bold italic font.
//
// It never touches the model: the owner tells it what to show
// (setMIDIPortNameAndChannel, indicatePortOpen) and applies the choices it
// reports, with the keyboard modifiers held, through portAndChannelChangedTo.
// GUI thread only.
class MIDIPortChannelSelector : public ShrinkableTextMenuButton
{
    Q_OBJECT

public:
    MIDIPortChannelSelector(MIDIPortType portType, QWidget* parent = nullptr);

    // Stores both values as given (neither is checked against the port list
    // or the channel range) and shows them. With emitSignal, announces them
    // with the modifiers, also when nothing changed. The tool tip and the
    // font stay as they are until indicatePortOpen.
    void setMIDIPortNameAndChannel(const QString& portName, BYTE channelIdx,
                                   Qt::KeyboardModifiers modifiers, bool emitSignal);
    // A port that is set but not open shows in italics, and the tool tip
    // says so.
    void indicatePortOpen(bool open);

signals:
    // An empty port name means no port; channel 127 means any channel.
    void portAndChannelChangedTo(QString portName, BYTE channelIdx,
                                 Qt::KeyboardModifiers modifiers);

private slots:
    void _doMenuSLOT();
    void _inputPortAliasedToSLOT(QString portName, QString aliasedTo);
    void _outputPortAliasedToSLOT(QString portName, QString aliasedTo);

private:
    QString _getPortDisplayName(const QString& portName);
    void _setTextFromCurrentData();
    void _setToolTip(bool open);

    MIDIPortType portType;
    QString portName;
    BYTE channelIdx = 0;
};
