/*
 * Shows one patch of an output as a fixed-size item with four rows: name and mute; port/channel
 * and delay; initializers; transforms. The widgets are filled from the patch, and afterwards they
 * change only when the patch's change signals arrive. Gestures write to the patch, or, with
 * modifier keys, to its parent output or route. The display then follows the signal that comes
 * back, not the gesture itself. The open or closed state lives in the patch's showing-innards
 * flag, and the item switches between the stack's open and closed heights. Menu actions that
 * remove or replace this item's own patch, and the modal editors, run on a zero-length timer after
 * the menu has returned.
 */
#include "setupview/MIDIPatchTargetWidget.h"

#include "editors/InitializerEditors.h"
#include "editors/TransformEditors.h"
#include "midi/MIDIPortIOManager.h"
#include "midi/StatusManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIMEUtils.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "setupview/InitializerStripWidget.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/ModifierKeys.h"
#include "setupview/TransformStripWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ClickableLabel.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuItemText.h"
#include "widgets/MilliSecDelayValIntValidator.h"
#include "widgets/ValueEntryLineEdit.h"
#include "widgets/VisibilityToggler.h"

#include <QAction>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// How long a hovered creation entry's description stays posted through StatusManager.
constexpr int StatusTextTimeOut = 3000;

// Made once: a QIcon made from a path reads and decodes its file again, and
// every patch item has two of these.
const QIcon& smallAddIcon()
{
    // Built on the first call and shared by all items.
    static const QIcon* const icon = new QIcon(QStringLiteral(":/icons/generic_add_8x8.png"));
    return *icon;
}

} // namespace

MIDIPatchTargetWidget::MIDIPatchTargetWidget(MIDIPatchTarget* patch, QWidget* parent)
    : ColorLabeledItemFrame(parent), patch(patch)
{
    // Starts at the open height; showInnards below sets the real height from the patch's flag.
    setFixedSize(ItemWidth, MIDIPatchTargetStackWidget::OpenItemHeight);

    // Loaded before _buildUI, which sizes the delay-type button from this pixmap.
    constantDelayPixmap = QPixmap(QStringLiteral(":/icons/constant_delay_12x12.png"));
    randomDelayPixmap = QPixmap(QStringLiteral(":/icons/random_delay_12x12.png"));

    _buildUI();
    // The heightChanged emitted here reaches nobody, because the stack connects to the item only
    // after construction. The stack reads the patch's flag for its own height instead.
    showInnards(patch->isShowingInnards());
    _setWidgetValuesFromData();
    // Connected only after the widgets are filled, so any signal the filling emits reaches no slot
    // here.
    _makeConnections();
    _updateMuteButton(patch->isMuted());
}

void MIDIPatchTargetWidget::_buildUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(11, 5, 5, 5);
    mainLayout->setSpacing(5);
    firstRowLayout = new QHBoxLayout;
    secondRowLayout = new QHBoxLayout;
    thirdRowLayout = new QHBoxLayout;
    fourthRowLayout = new QHBoxLayout;
    mainLayout->addLayout(firstRowLayout, 0);
    mainLayout->addLayout(secondRowLayout, 0);
    mainLayout->addLayout(thirdRowLayout, 0);
    mainLayout->addLayout(fourthRowLayout, 0);

    // First row: toggler, name, mute.
    visibilityToggler = new VisibilityToggler(this);
    visibilityToggler->setObjectName(QStringLiteral("visibilityToggler"));
    visibilityToggler->setWhatsThis(QStringLiteral(
        "<b>Contents visibility toggle.</b>  Click to toggle the visibility of the patch "
        "controls.  <b>Shift+click</b> to toggle the patch control visibilty for all patches "
        "belonging to this output."));
    firstRowLayout->addWidget(visibilityToggler, 0, Qt::AlignVCenter);

    nameLabel = new MIDIObjNameLabel(patch, this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setUnelidedToolTip(QStringLiteral("Patch Name"));
    nameLabel->setWhatsThis(QStringLiteral("<b>Patch name</b>.  Double click to rename."));
    QFont titleFont = getTitleFont();
    titleFont.setBold(true);
    nameLabel->setFont(titleFont);
    // Stretch 1: the name takes the spare width of the first row.
    firstRowLayout->addWidget(nameLabel, 1, Qt::AlignVCenter);

    muteButton = new QPushButton(QStringLiteral("M"), this);
    muteButton->setObjectName(QStringLiteral("muteButton"));
    QFont muteFont = font();
    muteFont.setBold(true);
    muteButton->setFont(muteFont);
    muteButton->setDefault(false);
    muteButton->setAutoDefault(false);
    muteButton->setFocusPolicy(Qt::NoFocus);
    muteButton->setFixedSize(20, 21);
    muteButton->setWhatsThis(QStringLiteral(
        "<b>Mute toggle button.</b>  Toggles the muted state of the patch.  When muted, the "
        "patch does not process incoming MIDI messages."));
    firstRowLayout->addWidget(muteButton, 0, Qt::AlignVCenter);

    // Second row: output port and channel, delay type and delay.
    outputIconLabel = new QLabel(this);
    outputIconLabel->setObjectName(QStringLiteral("outputIconLabel"));
    outputIconLabel->setPixmap(QPixmap(QStringLiteral(":/icons/midi_output_12x12.png")));
    outputIconLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    outputIconLabel->setToolTip(QStringLiteral("Output"));
    secondRowLayout->addWidget(outputIconLabel, 0, Qt::AlignVCenter);

    portChannelSelector = new MIDIPortChannelSelector(MIDIOutputPortType, this);
    portChannelSelector->setObjectName(QStringLiteral("portChannelSelector"));
    portChannelSelector->setFocusPolicy(Qt::NoFocus);
    portChannelSelector->setWhatsThis(QStringLiteral(
        "<b>MIDI output port/channel selector.</b>  Used to select the MIDI output "
        "port/channel for this patch.<br><br>When a selection is made with modifier keys "
        "pressed:<br><br><b>Alt</b>: Set all patches in this output to use the chosen MIDI "
        "output port (preserving channels).<br><b>Alt+Shift</b>: Set all patches in all "
        "outputs of this input to use the chosen MIDI output port (preserving "
        "channels).<br><br><b>Ctrl</b>: Perform current-to-chosen port/channel rerouting for "
        "all patches in this output.<br><b>Ctrl+Shift</b>: Perform current-to-chosen "
        "port/channel rerouting for all patches of all outputs in this "
        "input.<br><br><b>Ctrl+Alt</b>: Set this and following patches in this output to use "
        "the chosen MIDI output port, with the MIDI channel incrementing "
        "hereafter.<br><b>Ctrl+Alt+Shift</b>: Set this and following patches in this output "
        "and all patches in following outputs to use the chosen MIDI output port, with the "
        "MIDI channel incrementing hereafter."));
    secondRowLayout->addWidget(portChannelSelector, 1, Qt::AlignVCenter);
    secondRowLayout->addSpacing(5);

    delayTypeButton = new ClickableLabel(this);
    delayTypeButton->setObjectName(QStringLiteral("delayTypeButton"));
    delayTypeButton->setAlignment(Qt::AlignCenter);
    QFont delayTypeFont = font();
    delayTypeFont.setPointSize(delayTypeFont.pointSize() - 1);
    delayTypeFont.setBold(true);
    delayTypeButton->setFont(delayTypeFont);
    // Sized to the constant-delay pixmap; the random-delay pixmap is shown in the same space.
    delayTypeButton->setFixedSize(constantDelayPixmap.size());
    delayTypeButton->setWhatsThis(QStringLiteral(
        "<b>Delay type button.</b>  Click to toggle between constant and random message "
        "delay."));
    secondRowLayout->addWidget(delayTypeButton, 0, Qt::AlignVCenter);

    delayEdit = new ValueEntryLineEdit(this);
    delayEdit->setObjectName(QStringLiteral("delayEdit"));
    delayEdit->setToolTip(QStringLiteral("Delay (ms)"));
    delayEdit->setWhatsThis(QStringLiteral(
        "<b>Message delay edit.</b>  Used to specify an optional 0 to 500 millisecond delay by "
        "which incoming MIDI messages will be delayed."));
    delayEdit->setValidator(MilliSecDelayValIntValidator::GetInstance());
    delayEdit->setAlignment(Qt::AlignCenter);
    // Three characters are enough for the largest delay the error message allows, 500.
    delayEdit->setMaxLength(3);
    // Wide enough for three 'W's in the item's font.
    delayEdit->setFixedWidth(QFontMetrics(font()).boundingRect(QStringLiteral("WWW")).width());
    // Text the validator never lets finish ("600", "") is refused when the
    // edit ends (eventFilter).
    delayEdit->installEventFilter(this);
    secondRowLayout->addWidget(delayEdit, 0, Qt::AlignVCenter);

    // Third row: initializers.
    initializersIconLabel = new QLabel(this);
    initializersIconLabel->setObjectName(QStringLiteral("initializersIconLabel"));
    initializersIconLabel->setPixmap(QPixmap(QStringLiteral(":/icons/initializers_12x12.png")));
    initializersIconLabel->setToolTip(QStringLiteral("Initializers"));
    thirdRowLayout->addWidget(initializersIconLabel, 0, Qt::AlignVCenter);

    addInitializerButton = new MenuButton(this);
    addInitializerButton->setObjectName(QStringLiteral("addInitializerButton"));
    addInitializerButton->setIcon(smallAddIcon());
    addInitializerButton->setIconSize(QSize(8, 8));
    addInitializerButton->setFixedSize(20, 21);
    addInitializerButton->setFocusPolicy(Qt::NoFocus);
    addInitializerButton->setToolTip(QStringLiteral("Add Initializer"));
    addInitializerButton->setWhatsThis(QStringLiteral(
        "<b>Add initializer button.</b>  Click to select a new initializer to add to this "
        "patch from the available initializer types."));
    thirdRowLayout->addWidget(addInitializerButton, 0, Qt::AlignVCenter);

    initializerStrip = new InitializerStripWidget(patch, this);
    initializerStrip->setObjectName(QStringLiteral("initializerStrip"));
    initializerStrip->setFixedHeight(21);
    thirdRowLayout->addWidget(initializerStrip, 1, Qt::AlignVCenter);

    // Fourth row: transforms.
    transformsIconLabel = new QLabel(this);
    transformsIconLabel->setObjectName(QStringLiteral("transformsIconLabel"));
    transformsIconLabel->setPixmap(QPixmap(QStringLiteral(":/icons/transforms_12x12.png")));
    transformsIconLabel->setToolTip(QStringLiteral("Transforms"));
    fourthRowLayout->addWidget(transformsIconLabel, 0, Qt::AlignVCenter);

    addTransformButton = new MenuButton(this);
    addTransformButton->setObjectName(QStringLiteral("addTransformButton"));
    addTransformButton->setIcon(smallAddIcon());
    addTransformButton->setIconSize(QSize(8, 8));
    addTransformButton->setFixedSize(20, 21);
    addTransformButton->setFocusPolicy(Qt::NoFocus);
    addTransformButton->setToolTip(QStringLiteral("Add Transform"));
    addTransformButton->setWhatsThis(QStringLiteral(
        "<b>Add transform button.</b>  Click to select a new transform to add to this patch "
        "from the available transform types."));
    fourthRowLayout->addWidget(addTransformButton, 0, Qt::AlignVCenter);

    transformStrip = new TransformStripWidget(patch, this);
    transformStrip->setObjectName(QStringLiteral("transformStrip"));
    transformStrip->setFixedHeight(21);
    fourthRowLayout->addWidget(transformStrip, 1, Qt::AlignVCenter);
}

void MIDIPatchTargetWidget::_makeConnections()
{
    // The patch's flag drives opening and closing. A plain click on the toggler is wired straight
    // to the patch's showInnards, and the item follows when this signal comes back.
    connect(patch, &BaseMIDIObject::showingInnardsChangedTo, this,
            &MIDIPatchTargetWidget::_showInnardsSLOT);
    connect(patch, &MIDIPatchTarget::midiPortNameChangedTo, this,
            &MIDIPatchTargetWidget::_mptPortChangedToSLOT);
    connect(patch, &MIDIPatchTarget::midiChannelChangedTo, this,
            &MIDIPatchTargetWidget::_mptChannelChangedToSLOT);
    connect(patch, &MIDIPatchTarget::messageDelayChangedTo, this,
            &MIDIPatchTargetWidget::_mptDelayChangedToSLOT);
    connect(patch, &MIDIPatchTarget::messageDelayTypeChangedTo, this,
            &MIDIPatchTargetWidget::_mptDelayTypeChangedToSLOT);
    connect(patch, &MIDIPatchTarget::mutedChangedTo, this,
            &MIDIPatchTargetWidget::_mptMutedChangedToSLOT);
    connect(patch, &MIDIPatchTarget::colorLabelChangedTo, this,
            &MIDIPatchTargetWidget::_mptColorLabelChangedToSLOT);
    connect(patch, &MIDIPatchTarget::colorLabelCleared, this,
            &MIDIPatchTargetWidget::_mptColorLabelClearedSLOT);
    connect(visibilityToggler, &VisibilityToggler::shiftClicked, this,
            &MIDIPatchTargetWidget::_showAllInnardsSLOT);
    connect(portChannelSelector, &MIDIPortChannelSelector::portAndChannelChangedTo, this,
            &MIDIPatchTargetWidget::_portChanSelDataChangedToSLOT);
    connect(delayTypeButton, &ClickableLabel::clicked, this,
            &MIDIPatchTargetWidget::_delayTypeButClickedSLOT);
    connect(delayEdit, &QLineEdit::editingFinished, this,
            &MIDIPatchTargetWidget::_delayEditingFinishedSLOT);
    connect(addInitializerButton, &MenuButton::menuRequested, this,
            &MIDIPatchTargetWidget::_doInitializerCreationMenuSLOT);
    connect(addTransformButton, &MenuButton::menuRequested, this,
            &MIDIPatchTargetWidget::_doTransformCreationMenuSLOT);
    connect(muteButton, &QPushButton::clicked, this, &MIDIPatchTargetWidget::_muteClickedSLOT);
    connect(visibilityToggler, &VisibilityToggler::clicked, patch, &BaseMIDIObject::showInnards);
}

void MIDIPatchTargetWidget::_setWidgetValuesFromData()
{
    const QString portName = patch->getMIDIOutputPortName();
    // The patch's current port and channel are pushed into the selector; the modifiers are empty
    // because this is not a user choice.
    portChannelSelector->setMIDIPortNameAndChannel(portName, patch->getMIDIChannel(),
                                                   Qt::NoModifier, false);
    // The port-open light is checked again on every refresh, so a port or channel change also
    // updates it.
    portChannelSelector->indicatePortOpen(
        MIDIPortIOManager::GetInstance()->isOutputPortOpen(portName));
    _updateDelayTypeButton();
    delayEdit->setIntValue(patch->getMessageDelayInMillisecs());
}

void MIDIPatchTargetWidget::_updateDelayTypeButton()
{
    if (patch->isMessageDelayConstant()) {
        delayTypeButton->setPixmap(constantDelayPixmap);
        delayTypeButton->setToolTip(QStringLiteral("Delay Type: Constant"));
    } else {
        delayTypeButton->setPixmap(randomDelayPixmap);
        delayTypeButton->setToolTip(QStringLiteral("Delay Type: Random"));
    }
}

void MIDIPatchTargetWidget::_updateMuteButton(bool muted)
{
    if (muted) {
        muteButton->setPalette(getMuteButtonMutedPalette());
        muteButton->setToolTip(QStringLiteral("Unmute"));
    } else {
        // An empty palette gives the button back to its parents, so it keeps
        // following the output item between its active and plain looks.
        muteButton->setPalette(QPalette());
        muteButton->setToolTip(QStringLiteral("Mute"));
    }
}

// Open and closed ------------------------------------------------------------

void MIDIPatchTargetWidget::showInnards(bool open)
{
    _showInnardsSLOT(open);
}

void MIDIPatchTargetWidget::_showInnardsSLOT(bool open)
{
    visibilityToggler->setOpen(open);
    // The flag is written back to the patch, so a call from the stack's show-all keeps the model
    // and the item in step. getHeightBasedOnContents reads this flag.
    patch->showInnards(open);
    // Everything below the first row; the toggler, the name and the mute button stay visible when
    // the item is closed.
    const QList<QWidget*> innards = {outputIconLabel,  portChannelSelector,   delayTypeButton,
                                     delayEdit,        initializersIconLabel, addInitializerButton,
                                     initializerStrip, transformsIconLabel,   addTransformButton,
                                     transformStrip};
    for (QWidget* w : innards) {
        w->setVisible(open);
    }
    setFixedHeight(open ? MIDIPatchTargetStackWidget::OpenItemHeight
                        : MIDIPatchTargetStackWidget::ClosedItemHeight);
    // The stack listens for this and works out its own height again.
    emit heightChanged();
}

void MIDIPatchTargetWidget::_showAllInnardsSLOT(bool open)
{
    // A Shift+click is passed up to the stack, which opens or closes every item of this output.
    emit showAllInnardsRequested(open);
}

// Following the patch -----------------------------------------------------------

void MIDIPatchTargetWidget::_mptPortChangedToSLOT(const QString&)
{
    // Refreshes the whole second row: selector, port-open light, delay type and delay value.
    _setWidgetValuesFromData();
}

void MIDIPatchTargetWidget::_mptChannelChangedToSLOT(BYTE)
{
    _setWidgetValuesFromData();
}

void MIDIPatchTargetWidget::_mptDelayChangedToSLOT(int delay)
{
    delayEdit->setIntValue(delay);
}

void MIDIPatchTargetWidget::_mptDelayTypeChangedToSLOT(int)
{
    _updateDelayTypeButton();
}

void MIDIPatchTargetWidget::_mptMutedChangedToSLOT(bool muted)
{
    _updateMuteButton(muted);
}

void MIDIPatchTargetWidget::_mptColorLabelChangedToSLOT(int)
{
    // Repaints only; the frame reads the label through _colorLabelIndex when it paints.
    update();
}

void MIDIPatchTargetWidget::_mptColorLabelClearedSLOT()
{
    update();
}

// Gestures -------------------------------------------------------------------

void MIDIPatchTargetWidget::_muteClickedSLOT()
{
    // Modifiers are compared for exact equality, so a combination such as Alt+Shift falls through
    // to a plain toggle of this patch alone.
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    const bool muted = patch->isMuted();
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (output && modifiers == Qt::AltModifier) {
        output->setMuteStateFromPatch(patch, !muted);
    } else if (output && modifiers == Qt::ShiftModifier) {
        output->setMuteStateOfAllPatchesTo(!muted);
    } else if (output && modifiers == Qt::ControlModifier) {
        // Ctrl works as a solo toggle. If every other patch is already muted, all patches are
        // unmuted; otherwise every patch except this one is muted.
        if (output->areAllPatchesMutedExcept(patch)) {
            output->setMuteStateOfAllPatchesTo(false);
        } else {
            output->muteAllPatchesExcept(patch);
        }
    } else {
        // Also the path taken when the patch has no parent output.
        patch->muteToggle();
    }
}

void MIDIPatchTargetWidget::_portChanSelDataChangedToSLOT(const QString& portName, BYTE channel,
                                                          Qt::KeyboardModifiers modifiers)
{
    // Read before anything changes, because the reroute calls need the patch's old port and
    // channel.
    const QString oldPortName = patch->getMIDIOutputPortName();
    const BYTE oldChannel = patch->getMIDIChannel();
    MIDIOutput* output = patch->getParentMIDIOutput();
    MIDIRoute* route = output ? output->getParentMIDIRoute() : nullptr;

    const Qt::KeyboardModifiers altShift = Qt::AltModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    const Qt::KeyboardModifiers ctrlAlt = Qt::ControlModifier | Qt::AltModifier;
    const Qt::KeyboardModifiers ctrlAltShift = ctrlAlt | Qt::ShiftModifier;

    // The port and channel chosen for this patch take effect in one step
    // (the reroutes and the channel runs set both together too), so nothing
    // leaves on the new port with the old channel or the reverse. The
    // reroutes match the old channel by plain equality, "any" (127)
    // included, so the clicked patch always matches itself and takes both.
    if (output && modifiers == Qt::AltModifier) {
        patch->setMIDIOutputPortNameAndChannel(portName, channel);
        output->setAllMIDIOutputPortsTo(portName);
    } else if (route && modifiers == altShift) {
        patch->setMIDIOutputPortNameAndChannel(portName, channel);
        route->setAllMIDIOutputPortsTo(portName);
    } else if (output && modifiers == Qt::ControlModifier) {
        output->rerouteOutputPort(oldPortName, oldChannel, portName, channel);
    } else if (route && modifiers == ctrlShift) {
        route->rerouteOutputPort(oldPortName, oldChannel, portName, channel);
    } else if (output && modifiers == ctrlAlt) {
        output->setOutputPortAndIncrementChannelFrom(patch, portName, channel);
    } else if (route && modifiers == ctrlAltShift) {
        route->setOutputPortAndIncrementChannelFrom(output, patch, portName, channel);
    } else {
        // No modifiers, a combination not listed above, or no output or route to act on: only this
        // patch changes.
        patch->setMIDIOutputPortNameAndChannel(portName, channel);
    }
}

void MIDIPatchTargetWidget::_delayTypeButClickedSLOT()
{
    // The patch chooses the next type; the button follows through the type-changed signal.
    patch->chooseNextMessageDelayType();
}

void MIDIPatchTargetWidget::_delayEditingFinishedSLOT()
{
    // Leaving the edit with the patch's own value unchanged does nothing.
    const int current = patch->getMessageDelayInMillisecs();
    bool isInteger = false;
    // An empty edit fails toInt and goes to the error. "600" is a number but lies above
    // MaxMessageDelayInMillisecs, so it also reaches the error below.
    const int value = delayEdit->text().toInt(&isInteger);
    if (!isInteger) {
        _showValueError();
        return;
    }
    if (value == current) {
        return;
    }
    if (value >= 0 && value <= MIDIPatchTarget::MaxMessageDelayInMillisecs) {
        patch->setMessageDelayInMillisecs(value);
    } else {
        _showValueError();
    }
}

void MIDIPatchTargetWidget::_showValueError()
{
    // exec runs a nested event loop. Without this guard, a focus-out or a finished edit that
    // arrives while the box is open would open a second box.
    if (refusingDelay) {
        return;
    }
    refusingDelay = true;
    // The item may be deleted while the box is running, for example when its patch is removed. In
    // that case no member is touched afterwards.
    QPointer<MIDIPatchTargetWidget> self(this);
    QPointer<QMessageBox> box =
        new QMessageBox(QMessageBox::Critical, QStringLiteral("Value Error"),
                        QStringLiteral("The delay must be an integer between 0 and 500 "
                                       "milliseconds."),
                        QMessageBox::Ok, this);
    box->exec();
    // The box can also be gone if its parent item was deleted. Otherwise it is detached and freed
    // after exec has returned.
    if (box) {
        box->setParent(nullptr);
        box->deleteLater();
    }
    if (self) {
        // Puts the patch's real delay back on show in place of the refused text.
        delayEdit->setIntValue(patch->getMessageDelayInMillisecs());
        refusingDelay = false;
    }
}

bool MIDIPatchTargetWidget::eventFilter(QObject* watched, QEvent* event)
{
    // Qt ends an edit only with text the validator accepts: "600" or "" would
    // stay on show after Return, and leaving would drop it without a word.
    if (watched != delayEdit || refusingDelay || delayEdit->hasAcceptableInput()) {
        return ColorLabeledItemFrame::eventFilter(watched, event);
    }
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            // The focus stays, for another try at the delay now on show.
            _showValueError();
            return true;
        }
    } else if (event->type() == QEvent::FocusOut) {
        // Another window or a pop-up taking the focus does not end the edit:
        // the typing goes on when it comes back.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) {
            // After the focus has moved: a box opened in the middle of the
            // move would take the rest of it, and the click that caused it.
            QTimer::singleShot(0, this, [this] {
                // Checked again, because the text may have been corrected before the timer fired.
                if (!delayEdit->hasAcceptableInput()) {
                    _showValueError();
                }
            });
        }
    }
    return ColorLabeledItemFrame::eventFilter(watched, event);
}

// Colour label -----------------------------------------------------------------

int MIDIPatchTargetWidget::_colorLabelIndex() const
{
    // -1 stands for no label.
    return patch->hasColorLabel() ? patch->getColorLabel() : -1;
}

// Menus ----------------------------------------------------------------------

QMenu* MIDIPatchTargetWidget::buildContextMenu()
{
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (!output) {
        // A patch without a parent output gets no menu at all.
        return nullptr;
    }
    // Shown as typed: ampersands kept, a long name shortened.
    const QString name = menuItemText(patch->getName());
    const int numPatches = output->getNumMIDIPatchTargets();
    auto* menu = new QMenu(this);

    const QIcon copyIcon(QStringLiteral(":/icons/copy_16x16.png"));
    const QIcon addIcon(QStringLiteral(":/icons/generic_add_16x16.png"));
    menu->addAction(copyIcon, QStringLiteral("Copy ") + name, this,
                    &MIDIPatchTargetWidget::_copyTriggeredSLOT);
    menu->addAction(QIcon(QStringLiteral(":/icons/duplicate_16x16.png")),
                    QStringLiteral("Duplicate ") + name, this,
                    &MIDIPatchTargetWidget::_duplicateTriggeredSLOT);
    // Copying all patches is offered only when there is more than one.
    if (numPatches > 1) {
        menu->addAction(copyIcon, QStringLiteral("Copy (%1) Patches").arg(numPatches), this,
                        &MIDIPatchTargetWidget::_copyAllPatchesTriggeredSLOT);
    }
    // A list in the clipboard takes precedence; Replace is offered only for a single clipboard
    // patch.
    if (doesClipboardHaveMIDIPatchTargetList()) {
        menu->addAction(
            addIcon, QStringLiteral("Add (%1) Patches").arg(getClipboardMIDIPatchTargetListSize()),
            this, &MIDIPatchTargetWidget::_pasteAllTriggeredSLOT);
    } else if (doesClipboardHaveMIDIPatchTarget()) {
        const QString clipName = menuItemText(getClipboardMIDIPatchTargetName());
        menu->addAction(addIcon, QStringLiteral("Add Patch '") + clipName + QLatin1Char('\''), this,
                        &MIDIPatchTargetWidget::_pasteTriggeredSLOT);
        menu->addAction(QIcon(QStringLiteral(":/icons/replace_16x16.png")),
                        QStringLiteral("Replace Patch '") + name + QStringLiteral("' with '") +
                            clipName + QLatin1Char('\''),
                        this, &MIDIPatchTargetWidget::_replaceTriggeredSLOT);
    }
    menu->addSeparator();
    _addColorLabelMenuTo(menu);
    // Remove is offered only when at least two patches exist, so the menu never removes an
    // output's last patch.
    if (numPatches >= 2) {
        menu->addSeparator();
        menu->addAction(QIcon(QStringLiteral(":/icons/remove_16x16.png")),
                        QStringLiteral("Remove ") + name, this,
                        &MIDIPatchTargetWidget::_removeTriggeredSLOT);
    }
    return menu;
}

void MIDIPatchTargetWidget::_copyTriggeredSLOT()
{
    putMIDIPatchTargetInClipboard(patch);
}

void MIDIPatchTargetWidget::_duplicateTriggeredSLOT()
{
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (output) {
        output->duplicateMIDIPatchTarget(patch);
    }
}

void MIDIPatchTargetWidget::_copyAllPatchesTriggeredSLOT()
{
    if (MIDIOutput* output = patch->getParentMIDIOutput()) {
        putMIDIPatchTargetsInClipboard(output);
    }
}

void MIDIPatchTargetWidget::_pasteAllTriggeredSLOT()
{
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (!output) {
        return;
    }
    // Empty when the clipboard no longer holds a list.
    const QList<MIDIPatchTarget*> pasted = createMIDIPatchTargetListFromClipboard(output);
    for (MIDIPatchTarget* p : pasted) {
        // Added in the clipboard's order, each one at the output's end.
        output->addMIDIPatchTarget(p);
    }
}

void MIDIPatchTargetWidget::_pasteTriggeredSLOT()
{
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (!output) {
        return;
    }
    // The clipboard may have changed since the menu was built.
    if (MIDIPatchTarget* pasted = createMIDIPatchTargetFromClipboard(output)) {
        output->addMIDIPatchTarget(pasted);
    }
}

void MIDIPatchTargetWidget::_replaceTriggeredSLOT()
{
    // Replacing removes this item's own patch: like Remove, wait until the
    // menu and its event handler have returned.
    QTimer::singleShot(0, this, &MIDIPatchTargetWidget::_replaceThisMPTSLOT);
}

void MIDIPatchTargetWidget::_replaceThisMPTSLOT()
{
    MIDIOutput* output = patch->getParentMIDIOutput();
    if (!output) {
        return;
    }
    // Null when the clipboard no longer holds a patch, in which case nothing is replaced.
    if (MIDIPatchTarget* replacement = createMIDIPatchTargetFromClipboard(output, patch)) {
        output->replaceMIDIPatchTarget(patch, replacement);
    }
}

void MIDIPatchTargetWidget::_setColorLabelFromMenu(int index)
{
    if (index < 0) {
        // A negative menu index is ignored.
        return;
    }
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    MIDIOutput* output = patch->getParentMIDIOutput();
    // Shift passes nullptr and Alt passes this patch to the output's bulk setter; any other
    // modifier state labels only this patch.
    if (output && modifiers == Qt::ShiftModifier) {
        output->setColorLabelsForPatches(index, nullptr);
    } else if (output && modifiers == Qt::AltModifier) {
        output->setColorLabelsForPatches(index, patch);
    } else {
        patch->setColorLabel(index);
    }
}

void MIDIPatchTargetWidget::_clearColorLabelFromMenu()
{
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    MIDIOutput* output = patch->getParentMIDIOutput();
    // Same modifier rules as setting a label: Shift passes nullptr, Alt passes this patch,
    // anything else clears only this patch.
    if (output && modifiers == Qt::ShiftModifier) {
        output->clearColorLabelsForPatches(nullptr);
    } else if (output && modifiers == Qt::AltModifier) {
        output->clearColorLabelsForPatches(patch);
    } else {
        patch->clearColorLabel();
    }
}

void MIDIPatchTargetWidget::_removeTriggeredSLOT()
{
    // Alt is tested as one bit: Alt with anything else still removes from here on.
    if (currentKeyboardModifiers() & Qt::AltModifier) {
        // Both removals are deferred, so the item is deleted only after the menu and its handler
        // have returned.
        QTimer::singleShot(0, this, &MIDIPatchTargetWidget::_removeFromThisMPTOnSLOT);
    } else {
        QTimer::singleShot(0, this, &MIDIPatchTargetWidget::_removeThisMPTSLOT);
    }
}

void MIDIPatchTargetWidget::_removeThisMPTSLOT()
{
    if (MIDIOutput* output = patch->getParentMIDIOutput()) {
        output->removeMIDIPatchTarget(patch, true);
    }
}

void MIDIPatchTargetWidget::_removeFromThisMPTOnSLOT()
{
    if (MIDIOutput* output = patch->getParentMIDIOutput()) {
        output->removeMIDIPatchTargetsFrom(patch, true);
    }
}

// Creation menus -----------------------------------------------------------------

QAction* MIDIPatchTargetWidget::_addCreationAction(QMenu* menu, const QString& typeName,
                                                   const QString& iconPath,
                                                   const QString& description)
{
    QAction* action = menu->addAction(QIcon(iconPath), typeName);
    // The type name travels in the data: a platform theme may add "&" marks
    // to the shown text.
    action->setData(typeName);
    // With no description there is no status tip, and hovering the entry posts an empty status
    // message.
    if (!description.isEmpty()) {
        action->setStatusTip(description);
    }
    connect(action, &QAction::hovered, this, &MIDIPatchTargetWidget::_contextMenuActionHoveredSLOT);
    return action;
}

QMenu* MIDIPatchTargetWidget::buildInitializerCreationMenu()
{
    auto* menu = new QMenu(this);
    // The menu is at least as wide as the button it drops from.
    menu->setMinimumWidth(addInitializerButton->width());
    InitializerRegistry* registry = InitializerRegistry::GetInstance();
    // Entries appear in registry order.
    for (int i = 0; i < registry->getNumRegistryEntries(); ++i) {
        InitializerRegistryEntry* entry = registry->getRegistryEntryAtIndex(i);
        _addCreationAction(menu, entry->getName(), entry->getIconPath(), entry->getDescription());
    }
    connect(menu, &QMenu::triggered, this, &MIDIPatchTargetWidget::_initializerChosenSLOT);
    return menu;
}

QMenu* MIDIPatchTargetWidget::buildTransformCreationMenu()
{
    auto* menu = new QMenu(this);
    menu->setMinimumWidth(addTransformButton->width());
    TransformRegistry* registry = TransformRegistry::GetInstance();
    const QStringList categories = registry->getTransformCategoryNames();
    for (const QString& category : categories) {
        QMenu* subMenu =
            menu->addMenu(QIcon(registry->getIconPathForCategoryNamed(category)), category);
        const QList<TransformRegistryEntry*> entries =
            registry->getTransformRegEntriesInCategory(category);
        for (TransformRegistryEntry* entry : entries) {
            _addCreationAction(subMenu, entry->getName(), entry->getIconPath(),
                               entry->getDescription());
        }
    }
    // A sub-menu's choice is announced by the top menu too.
    connect(menu, &QMenu::triggered, this, &MIDIPatchTargetWidget::_transformChosenSLOT);
    return menu;
}

void MIDIPatchTargetWidget::_doInitializerCreationMenuSLOT()
{
    // Opened at the button's top-left corner, mapped to screen coordinates.
    _runMenu(buildInitializerCreationMenu(),
             mapToGlobal(addInitializerButton->geometry().topLeft()));
}

void MIDIPatchTargetWidget::_doTransformCreationMenuSLOT()
{
    _runMenu(buildTransformCreationMenu(), mapToGlobal(addTransformButton->geometry().topLeft()));
}

void MIDIPatchTargetWidget::_initializerChosenSLOT(QAction* action)
{
    const QString typeName = action->data().toString();
    // An action without a type name in its data yields an empty string and is ignored.
    if (typeName.isEmpty()) {
        return;
    }
    // After the menu has gone: the editor is modal and should not run inside
    // the menu's own loop.
    QTimer::singleShot(0, this, [this, typeName]() {
        // The editor opens only when the patch created an initializer. The timer is tied to this
        // item, so the call is dropped if the item is deleted first.
        if (MIDIPatchInitializer* mpi = patch->createNewMIDIPatchInitializer(typeName)) {
            editMIDIPatchInitializer(mpi, this);
        }
    });
}

void MIDIPatchTargetWidget::_transformChosenSLOT(QAction* action)
{
    const QString typeName = action->data().toString();
    if (typeName.isEmpty()) {
        return;
    }
    // Deferred like the initializer editor. The editor opens only for a transform with editable
    // parameters; any other transform is simply added.
    QTimer::singleShot(0, this, [this, typeName]() {
        MIDIDataTransform* mdt = patch->createNewMIDIDataTransform(typeName);
        if (mdt && mdt->hasEditableParameters()) {
            editMIDIDataTransform(mdt);
        }
    });
}

void MIDIPatchTargetWidget::_contextMenuActionHoveredSLOT()
{
    // The hovered action is the sender; its status tip holds the registry entry's description.
    if (auto* action = qobject_cast<QAction*>(sender())) {
        StatusManager::GetInstance()->postStatusMessage(action->statusTip(), StatusTextTimeOut);
    }
}
