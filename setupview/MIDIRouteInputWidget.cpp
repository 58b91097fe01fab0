/*
 * Shows one input of a routing setup as a fixed-width item. A title row holds the open/close
 * toggle, the name and the activity light; while the item is open, a port/channel row and an
 * activation row show below it. The controls are filled from the route when the item is built, and
 * filled again whenever the route reports a new port or channel. Gestures write straight into the
 * route, or with modifier keys into its parent setup, and the controls then follow the route's
 * signals. The palette shows whether the input is the setup's active one, and inactive inputs get
 * a hover palette. Removals go through the event loop because they delete the item.
 */
#include "setupview/MIDIRouteInputWidget.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/MIDIPortIOManager.h"
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIMEUtils.h"
#include "setupview/ModifierKeys.h"
#include "setupview/SharedComboModel.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/MenuItemText.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/PlainTextToolTip.h"
#include "widgets/VisibilityToggler.h"

#include <QBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

namespace {

// Shared fixed height of the port/channel selector and both activation combos.
constexpr int ComboHeight = 21;

} // namespace

MIDIRouteInputWidget::MIDIRouteInputWidget(MIDIRoute* route, QWidget* parent)
    : ColorLabeledItemFrame(parent), route(route)
{
    // Starts at the open size; showInnards below sets the height the route asks for.
    setFixedSize(ItemWidth, OpenHeight);
    _buildUI();
    // Restores the route's saved open state; the slot writes the same value back into the route.
    showInnards(route->isShowingInnards());
    _setWidgetValuesFromData();
    _setPaletteBasedOnActiveState(route->isActive());
    // Connected once the controls hold the route's values. A combo's activated signal fires only
    // on a user's choice, so the setCurrentIndex calls never write back to the route.
    _makeConnections();
}

void MIDIRouteInputWidget::_buildUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(11, 5, 5, 5);
    mainLayout->setSpacing(5);
    titleRowLayout = new QHBoxLayout;
    portRowLayout = new QHBoxLayout;
    activationRowLayout = new QHBoxLayout;
    mainLayout->addLayout(titleRowLayout);
    mainLayout->addLayout(portRowLayout);
    mainLayout->addLayout(activationRowLayout);

    visibilityToggler = new VisibilityToggler(this);
    visibilityToggler->setObjectName(QStringLiteral("visibilityToggler"));
    visibilityToggler->setWhatsThis(QStringLiteral(
        "<b>Contents visibility toggle.</b>  Click to toggle the visibility of the MIDI port "
        "selection and activation method/specifity controls.<b>Shift+click</b> to toggle "
        "visibility of inside controls for all inputs."));

    nameLabel = new MIDIObjNameLabel(route, this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setUnelidedToolTip(QStringLiteral("MIDI Input Name"));
    nameLabel->setWhatsThis(
        QStringLiteral("<b>MIDI input name.</b>  Click to show outputs.  Double click to rename."));
    QFont nameFont = getTitleFont();
    nameFont.setBold(true);
    nameLabel->setFont(nameFont);

    activityIndicator = new ActivityIndicator(this);
    activityIndicator->setObjectName(QStringLiteral("activityIndicator"));
    activityIndicator->setFixedSize(12, 12);
    activityIndicator->setToolTip(QStringLiteral("MIDI Activity Indicator"));
    activityIndicator->setWhatsThis(QStringLiteral(
        "<b>MIDI input activity indicator.</b>  Blinks when this input receives MIDI data."));

    titleRowLayout->addWidget(visibilityToggler, 0, Qt::AlignVCenter);
    titleRowLayout->addWidget(nameLabel, 1, Qt::AlignVCenter);
    titleRowLayout->addWidget(activityIndicator, 0, Qt::AlignVCenter);

    inputIconLabel = new QLabel(this);
    inputIconLabel->setObjectName(QStringLiteral("inputIconLabel"));
    inputIconLabel->setPixmap(QPixmap(QStringLiteral(":/icons/midi_input_12x12.png")));
    inputIconLabel->setToolTip(QStringLiteral("Input"));

    portChannelSelector = new MIDIPortChannelSelector(MIDIInputPortType, this);
    portChannelSelector->setObjectName(QStringLiteral("portChannelSelector"));
    portChannelSelector->setFixedHeight(ComboHeight);
    portChannelSelector->setFocusPolicy(Qt::NoFocus);
    portChannelSelector->setWhatsThis(QStringLiteral(
        "<b>MIDI input port/channel selector.</b>  Used to select the MIDI input port/channel "
        "for this MIDI input.<br><br>When a selection is made with modifier keys "
        "pressed:<br><br><b>Alt</b>: Set all inputs to use the chosen MIDI input port "
        "(preserving channels).<br><b>Ctrl</b>: Perform current-to-chosen port rerouting for "
        "all inputs (preserving channels).<br><b>Ctrl+Alt</b>: Set all inputs to use the "
        "chosen MIDI input port and increment all following channels."));

    portRowLayout->addWidget(inputIconLabel, 0, Qt::AlignVCenter);
    portRowLayout->addWidget(portChannelSelector, 1, Qt::AlignVCenter);

    activationIconLabel = new QLabel(this);
    activationIconLabel->setObjectName(QStringLiteral("activationIconLabel"));
    const QPixmap activationPixmap(QStringLiteral(":/icons/output_activation_12x12.png"));
    activationIconLabel->setPixmap(activationPixmap);
    activationIconLabel->setFixedSize(activationPixmap.size());

    activationMethodCombo = new NoWheelComboBox(this);
    activationMethodCombo->setObjectName(QStringLiteral("activationMethodCombo"));
    activationMethodCombo->setToolTip(QStringLiteral("Activation Method"));
    activationMethodCombo->setWhatsThis(
        QStringLiteral("<b>Activation method selector.</b>  Used to choose what type of MIDI "
                       "message will switch the active output."));
    // The combo index is stored unchanged as the method number: 0 is Note On, 1 is Program Change,
    // and controller n sits at 2 + n. So CC7 is index 9 and CC119 is index 121.
    QStringList methods = {QStringLiteral("Note On"), QStringLiteral("Program Change")};
    for (int controller = 0; controller < 120; ++controller) {
        methods << QStringLiteral("CC") + QString::number(controller);
    }
    activationMethodCombo->setModel(sharedComboModel(methods));

    activationSpecificityCombo = new NoWheelComboBox(this);
    activationSpecificityCombo->setObjectName(QStringLiteral("activationSpecificityCombo"));
    activationSpecificityCombo->setToolTip(QStringLiteral("Activation Specificity"));
    activationSpecificityCombo->setWhatsThis(
        QStringLiteral("<b>Activation specificity selector.</b>  Used to choose between "
                       "activating an output by a specific value or over a range of values."));
    // Likewise, index 0 is Value and index 1 is Range, stored unchanged as the specificity.
    activationSpecificityCombo->setModel(
        sharedComboModel({QStringLiteral("Value"), QStringLiteral("Range")}));

    for (NoWheelComboBox* combo : {activationMethodCombo, activationSpecificityCombo}) {
        combo->setFixedHeight(ComboHeight);
        combo->setFocusPolicy(Qt::NoFocus);
    }

    activationRowLayout->addWidget(activationIconLabel, 0, Qt::AlignVCenter);
    activationRowLayout->addWidget(activationMethodCombo, 1, Qt::AlignVCenter);
    activationRowLayout->addWidget(activationSpecificityCombo, 1, Qt::AlignVCenter);
}

void MIDIRouteInputWidget::_makeConnections()
{
    MIDIRoute* r = route;
    // The light follows the input's activity count, looked at once per
    // event-loop turn in which passes recorded something (a notice on the
    // GUI thread), never once per message.
    activityIndicator->showActivityCount(r->getActivityCount());
    // One global notifier: every input item's slot runs on each notice, and each re-reads its own
    // route's count whichever input received the data.
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &MIDIRouteInputWidget::_midiRouteReceivedInputSLOT);
    connect(r, &MIDIRoute::midiPortNameChangedTo, this,
            &MIDIRouteInputWidget::_midiRoutePortChangedToSLOT);
    connect(r, &MIDIRoute::midiChannelChangedTo, this,
            &MIDIRouteInputWidget::_midiRouteChannelChangedToSLOT);
    connect(r, &MIDIRoute::activeChangedTo, this,
            &MIDIRouteInputWidget::_midiRouteActiveChangedToSLOT, Qt::QueuedConnection);
    connect(r, &BaseMIDIObject::showingInnardsChangedTo, this,
            &MIDIRouteInputWidget::_showInnardsSLOT);
    connect(r, &MIDIRoute::colorLabelChangedTo, this,
            &MIDIRouteInputWidget::_midiRouteColorLabelChangedToSLOT);
    connect(r, &MIDIRoute::colorLabelCleared, this,
            &MIDIRouteInputWidget::_midiRouteColorLabelClearedSLOT);
    connect(portChannelSelector, &MIDIPortChannelSelector::portAndChannelChangedTo, this,
            &MIDIRouteInputWidget::_portChanSelDataToSLOT);
    connect(activationMethodCombo, &QComboBox::activated, this,
            &MIDIRouteInputWidget::_activationMethodComboActicatedSLOT);
    connect(activationSpecificityCombo, &QComboBox::activated, this,
            &MIDIRouteInputWidget::_activationSpecificityComboActicatedSLOT);
    // A plain click only asks the route; the item opens or closes when the route's
    // showingInnardsChangedTo reaches _showInnardsSLOT.
    connect(visibilityToggler, &VisibilityToggler::clicked, r, &BaseMIDIObject::showInnards);
    // A shift-click is passed up as showAllInnardsRequested, so that the stack opens or closes
    // every input.
    connect(visibilityToggler, &VisibilityToggler::shiftClicked, this,
            &MIDIRouteInputWidget::_showAllInnardsSLOT);
}

void MIDIRouteInputWidget::_setWidgetValuesFromData()
{
    const QString portName = route->getMIDIInputPortName();
    portChannelSelector->setMIDIPortNameAndChannel(portName, route->getMIDIChannel(),
                                                   Qt::NoModifier, false);
    // Whether the port manager has this port open is read again on each refresh.
    portChannelSelector->indicatePortOpen(
        MIDIPortIOManager::GetInstance()->isInputPortOpen(portName));
    // The stored numbers are combo indices; see the lists built in _buildUI.
    activationMethodCombo->setCurrentIndex(route->getOutputActivationMethod());
    activationSpecificityCombo->setCurrentIndex(route->getOutputActivationSpecificity());
}

void MIDIRouteInputWidget::_setPaletteBasedOnActiveState(bool active)
{
    // Active wins over hover, because enterEvent and leaveEvent only change the palette of an
    // inactive input.
    setPalette(active ? getActivatedPalette() : getDefaultPalette());
    update();
}

// ---- showing the inner rows -------------------------------------------------

void MIDIRouteInputWidget::showInnards(bool show)
{
    // Takes the same path as the route's own notice, so a stack-wide open or close also records
    // the state in each route.
    _showInnardsSLOT(show);
}

void MIDIRouteInputWidget::_showInnardsSLOT(bool show)
{
    if (route) {
        route->showInnards(show);
    }
    visibilityToggler->setOpen(show);
    // Only the title-row controls stay visible when the item is closed.
    for (QWidget* w :
         {static_cast<QWidget*>(inputIconLabel), static_cast<QWidget*>(portChannelSelector),
          static_cast<QWidget*>(activationIconLabel), static_cast<QWidget*>(activationMethodCombo),
          static_cast<QWidget*>(activationSpecificityCombo)}) {
        w->setVisible(show);
    }
    // The fixed height changes with it, so a closed item takes less room.
    setFixedHeight(show ? OpenHeight : ClosedHeight);
}

void MIDIRouteInputWidget::_showAllInnardsSLOT(bool show)
{
    emit showAllInnardsRequested(show);
}

// ---- model notices -------------------------------------------------------------

void MIDIRouteInputWidget::_midiRouteReceivedInputSLOT()
{
    if (route) {
        // Reads the route's count now, whatever happened since the last notice.
        activityIndicator->showActivityCount(route->getActivityCount());
    }
}

void MIDIRouteInputWidget::_midiRoutePortChangedToSLOT()
{
    // Port and channel notices both refill every control, including the port-open mark.
    _setWidgetValuesFromData();
}

void MIDIRouteInputWidget::_midiRouteChannelChangedToSLOT()
{
    _setWidgetValuesFromData();
}

void MIDIRouteInputWidget::_midiRouteActiveChangedToSLOT()
{
    // Queued: by now a later switch (a click, another message) may have
    // come and gone, so the input's present state counts, not the notice's.
    if (route) {
        _setPaletteBasedOnActiveState(route->isActive());
    }
}

void MIDIRouteInputWidget::_midiRouteColorLabelChangedToSLOT()
{
    // Nothing here keeps the label; a repaint is enough, because _colorLabelIndex reads it from
    // the route each time.
    update();
}

void MIDIRouteInputWidget::_midiRouteColorLabelClearedSLOT()
{
    update();
}

// ---- gestures -----------------------------------------------------------------

void MIDIRouteInputWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && route) {
        if (MIDIRoutingSetup* setup = route->getParentRoutingSetup()) {
            // A left press makes this input the setup's active one, and its palette follows
            // through the queued activeChangedTo.
            setup->setActiveRoute(route);
        }
    }
    // Ignored by the base, so the list sees the press too and may drag.
    QFrame::mousePressEvent(event);
}

void MIDIRouteInputWidget::_portChanSelDataToSLOT(const QString& portName, BYTE channel,
                                                  Qt::KeyboardModifiers modifiers)
{
    if (!route) {
        return;
    }
    // This input takes the chosen port and channel in one step, before the
    // others follow, so it never listens on the new port with the old
    // channel or the reverse.
    MIDIRoutingSetup* setup = route->getParentRoutingSetup();
    // Taken before the change, because the Ctrl reroute needs the port this input used to be on.
    // For example, with this input on A, a Ctrl-choice of B sets this input to B, then asks the
    // setup to reroute A to B for the inputs.
    const QString oldPortName = route->getMIDIInputPortName();
    // Modifiers are compared as a whole set. Ctrl+Alt hands the whole job, this input included, to
    // the setup, while Ctrl+Shift or Alt+Shift match no branch and change this input only. Without
    // a parent setup, every modifier is ignored.
    if (setup && modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        setup->setInputPortAndIncrementChannelFrom(route, portName, channel);
    } else {
        route->setMIDIInputPortNameAndChannel(portName, channel);
    }
    if (setup && modifiers == Qt::AltModifier) {
        // This input already has the port; the setup then gives that port to every input, keeping
        // their channels.
        setup->setAllInputPortsTo(portName);
    } else if (setup && modifiers == Qt::ControlModifier) {
        setup->rerouteInputPort(oldPortName, -1, portName, -1);
    }
}

void MIDIRouteInputWidget::_activationMethodComboActicatedSLOT(int index)
{
    if (route) {
        // The combo index goes in unchanged as the method number.
        route->setOutputActivationMethod(index);
    }
}

void MIDIRouteInputWidget::_activationSpecificityComboActicatedSLOT(int index)
{
    if (route) {
        route->setOutputActivationSpecificity(index);
    }
}

// ---- hover -----------------------------------------------------------------------

void MIDIRouteInputWidget::enterEvent(QEnterEvent* event)
{
    QFrame::enterEvent(event);
    if (!route) {
        return;
    }
    // Built on each entry, so the tooltip lists the outputs as they are at that moment.
    setToolTip(plainTextToolTip(route->getTextualDescriptionOfOutputs()));
    if (!route->isActive()) {
        // If the input becomes active while hovered, the queued palette update replaces the hover
        // palette, and leaveEvent then leaves it alone.
        setPalette(getHoverPalette());
        update();
    }
}

void MIDIRouteInputWidget::leaveEvent(QEvent* event)
{
    QFrame::leaveEvent(event);
    if (route && !route->isActive()) {
        setPalette(getDefaultPalette());
        update();
    }
}

// ---- colour label -----------------------------------------------------------------

int MIDIRouteInputWidget::_colorLabelIndex() const
{
    // -1 stands for no label, and is also returned when no route is held.
    return route && route->hasColorLabel() ? route->getColorLabel() : -1;
}

bool MIDIRouteInputWidget::_isObjectGone() const
{
    return !route;
}

// ---- menus --------------------------------------------------------------------

QMenu* MIDIRouteInputWidget::buildContextMenu()
{
    // Shown as typed: ampersands kept, a long name shortened.
    const QString name = menuItemText(route ? route->getName() : QString());
    auto* menu = new QMenu(this);

    QAction* duplicate = menu->addAction(QIcon(QStringLiteral(":/icons/duplicate_16x16.png")),
                                         QStringLiteral("Duplicate ") + name);
    connect(duplicate, &QAction::triggered, this, &MIDIRouteInputWidget::_duplicateTriggeredSLOT);

    // Offered only when the clipboard holds an output at the time the menu is built.
    if (doesClipboardHaveMIDIOutput()) {
        QAction* add =
            menu->addAction(QIcon(QStringLiteral(":/icons/generic_add_16x16.png")),
                            QStringLiteral("Add Output '") +
                                menuItemText(getClipboardMIDIOutputName()) + QStringLiteral("'"));
        connect(add, &QAction::triggered, this, &MIDIRouteInputWidget::_addOutputTriggeredSLOT);
    }
    menu->addSeparator();

    // Colour choices come back through _setColorLabelFromMenu and _clearColorLabelFromMenu.
    _addColorLabelMenuTo(menu);
    menu->addSeparator();

    QAction* describe = menu->addAction(QIcon(QStringLiteral(":/icons/text_16x16.png")),
                                        QStringLiteral("Copy Output Descriptions"));
    connect(describe, &QAction::triggered, this,
            &MIDIRouteInputWidget::_copyOutputDescriptionsToClipboardActivatedSLOT);
    menu->addSeparator();

    QAction* remove = menu->addAction(QIcon(QStringLiteral(":/icons/remove_16x16.png")),
                                      QStringLiteral("Remove ") + name);
    connect(remove, &QAction::triggered, this, &MIDIRouteInputWidget::_removeTriggeredSLOT);
    return menu;
}

void MIDIRouteInputWidget::_setColorLabelFromMenu(int index)
{
    if (!route) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    MIDIRoutingSetup* setup = route->getParentRoutingSetup();
    // Shift alone passes null to the setup's bulk setter, and Alt alone passes this input. Any
    // other set, including none and Shift+Alt, labels this input only, as happens when there is no
    // setup.
    if (setup && modifiers == Qt::ShiftModifier) {
        setup->setColorLabelsForRoutes(index, nullptr);
    } else if (setup && modifiers == Qt::AltModifier) {
        setup->setColorLabelsForRoutes(index, route);
    } else {
        route->setColorLabel(index);
    }
}

void MIDIRouteInputWidget::_clearColorLabelFromMenu()
{
    if (!route) {
        return;
    }
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    MIDIRoutingSetup* setup = route->getParentRoutingSetup();
    // Same modifier rules as for setting a label.
    if (setup && modifiers == Qt::ShiftModifier) {
        setup->clearColorLabelsForRoutes(nullptr);
    } else if (setup && modifiers == Qt::AltModifier) {
        setup->clearColorLabelsForRoutes(route);
    } else {
        route->clearColorLabel();
    }
}

void MIDIRouteInputWidget::_duplicateTriggeredSLOT()
{
    if (!route) {
        return;
    }
    MIDIRoutingSetup* setup = route->getParentRoutingSetup();
    if (setup) {
        setup->duplicateMIDIRoute(route);
    }
}

void MIDIRouteInputWidget::_addOutputTriggeredSLOT()
{
    // The clipboard may have changed since the menu was built.
    if (!route || !doesClipboardHaveMIDIOutput()) {
        return;
    }
    // A null result adds nothing.
    if (MIDIOutput* output = createMIDIOutputFromClipboard(route)) {
        route->addMIDIOutput(output);
    }
}

void MIDIRouteInputWidget::_copyOutputDescriptionsToClipboardActivatedSLOT()
{
    if (route) {
        putTextInClipboard(route->getTextualDescriptionOfOutputs());
    }
}

void MIDIRouteInputWidget::_removeTriggeredSLOT()
{
    // Run from the event loop once the menu and its event handler have
    // returned: the removal deletes this item.
    if (currentKeyboardModifiers() & Qt::AltModifier) {
        // With this item as the timer's context, the call is dropped if the item is destroyed
        // before the timer fires.
        QTimer::singleShot(0, this, &MIDIRouteInputWidget::_removeFromThisMIDIRouteOnSLOT);
    } else {
        QTimer::singleShot(0, this, &MIDIRouteInputWidget::_removeThisMIDIRouteSLOT);
    }
}

void MIDIRouteInputWidget::_removeThisMIDIRouteSLOT()
{
    if (!route) {
        return;
    }
    if (MIDIRoutingSetup* setup = route->getParentRoutingSetup()) {
        setup->removeMIDIRoute(route, true);
    }
}

void MIDIRouteInputWidget::_removeFromThisMIDIRouteOnSLOT()
{
    if (!route) {
        return;
    }
    if (MIDIRoutingSetup* setup = route->getParentRoutingSetup()) {
        setup->removeMIDIRoutesFrom(route, true);
    }
}
