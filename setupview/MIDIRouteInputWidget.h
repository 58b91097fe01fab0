#pragma once

#include "midi/MIDITypes.h"
#include "setupview/ColorLabeledItemFrame.h"

#include <QPointer>

class ActivityIndicator;
class MIDIObjNameLabel;
class MIDIPortChannelSelector;
class MIDIRoute;
class NoWheelComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QVBoxLayout;
class VisibilityToggler;

// One input of the setup in the input list: its name and activity light,
// its port and channel, and the activation method and specificity with which
// it switches its outputs. A left press makes the input the active one (and
// still reaches the list, which may drag the item); the context menu
// duplicates, pastes an output into, colours, describes and removes it; the
// port selector and the colour menus apply the modifier-key bulk operations.
// The item keeps no state of its own: it shows the input's values as the
// input signals them.
//
// GUI thread only. The input's active-state notices may come from a
// receive thread; they arrive queued, and the item then reads the input's
// state rather than trusting what the notice carried. Its activity light
// reads the input's activity count on LiveDisplayNotifier's notice, once
// per event-loop turn.
class MIDIRouteInputWidget : public ColorLabeledItemFrame
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 295;
    static constexpr int OpenHeight = 85;
    static constexpr int ClosedHeight = 33;

    MIDIRouteInputWidget(MIDIRoute* route, QWidget* parent);

    // Null once the input has been deleted.
    MIDIRoute* getMIDIRoute() const { return route; }

    QMenu* buildContextMenu() override;

public slots:
    void showInnards(bool show);

signals:
    void showAllInnardsRequested(bool show);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private slots:
    // GUI thread, always queued: the input emits these on receive threads.
    void _midiRouteReceivedInputSLOT();
    void _midiRouteActiveChangedToSLOT();

    void _midiRoutePortChangedToSLOT();
    void _midiRouteChannelChangedToSLOT();
    void _showInnardsSLOT(bool show);
    void _midiRouteColorLabelChangedToSLOT();
    void _midiRouteColorLabelClearedSLOT();
    void _portChanSelDataToSLOT(const QString& portName, BYTE channel,
                                Qt::KeyboardModifiers modifiers);
    void _activationMethodComboActicatedSLOT(int index);
    void _activationSpecificityComboActicatedSLOT(int index);
    void _showAllInnardsSLOT(bool show);
    void _duplicateTriggeredSLOT();
    void _addOutputTriggeredSLOT();
    void _copyOutputDescriptionsToClipboardActivatedSLOT();
    void _removeTriggeredSLOT();
    void _removeThisMIDIRouteSLOT();
    void _removeFromThisMIDIRouteOnSLOT();

private:
    void _buildUI();
    void _makeConnections();
    void _setWidgetValuesFromData();
    void _setPaletteBasedOnActiveState(bool active);
    int _colorLabelIndex() const override;
    bool _isObjectGone() const override;
    void _setColorLabelFromMenu(int colorChoiceIndex) override;
    void _clearColorLabelFromMenu() override;

    // The model outlives the item in every ordinary path (the list drops the
    // item before the input is deleted later); the guard covers a queued
    // notice that arrives after both deletions were posted.
    QPointer<MIDIRoute> route;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* titleRowLayout = nullptr;
    QHBoxLayout* portRowLayout = nullptr;
    QHBoxLayout* activationRowLayout = nullptr;
    VisibilityToggler* visibilityToggler = nullptr;
    MIDIObjNameLabel* nameLabel = nullptr;
    ActivityIndicator* activityIndicator = nullptr;
    QLabel* inputIconLabel = nullptr;
    MIDIPortChannelSelector* portChannelSelector = nullptr;
    QLabel* activationIconLabel = nullptr;
    NoWheelComboBox* activationMethodCombo = nullptr;
    NoWheelComboBox* activationSpecificityCombo = nullptr;
};
