/*
 * Builds the two-pane editor of the current setup and keeps it in step with the model. The
 * constructor lays out every widget, fills the panes from whatever setup the manager holds, and
 * only then connects the buttons, the panes' arrow keys and the manager's signals. A setup switch
 * rebuilds both panes through _initFromCurrentRoutingSetup, while an active-input change goes
 * through _followActiveRoute, which either rebuilds the right pane for the new input or empties
 * it. Pane contents are only swapped through _setPaneWidget, which keeps the two placeholder
 * labels and deletes any list it takes out. Scrolling to new or active items is deferred through
 * short timers and three guarded pointers that are drained together.
 */
#include "setupview/CurrentRoutingSetupWidget.h"

#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/MIMEUtils.h"
#include "setupview/ArrowKeyPressSignalingScrollArea.h"
#include "setupview/MIDIOutputWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "setupview/ModifierKeys.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ArrowPixmapProvider.h"
#include "widgets/ClickableLabel.h"
#include "widgets/CurrentRouteKeyboardWidget.h"
#include "widgets/DropShadowLabel.h"
#include "widgets/LocalWaitCursor.h"
#include "widgets/ShrinkableDropShadowLabel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>

// Latin-1 texts for the two placeholders. The output text is put back on every _clearOutputSide,
// because a setup without inputs and an emptied right pane both blank it.
const char* const CurrentRoutingSetupWidget::NO_CURRENT_SETUP_STR = "No current setup.";
const char* const CurrentRoutingSetupWidget::WHAT_TO_DO_STR =
    "Create a new setup or open an existing one to get started.";

namespace {

// Fixed pane widths in pixels; together with the 5-pixel pane spacing they set the whole widget's
// width, which _buildUI locks at the end.
constexpr int InputPaneWidth = 325;
constexpr int OutputPaneWidth = 516;
// The delay lets a freshly added or rebuilt list be laid out before ensureWidgetVisible measures
// it. ScrollMargin keeps 50 pixels around a scrolled-to item, DragScrollMargin 5 around the drag
// point, and ActiveRouteRetryMs is the polling interval while a popup or modal blocks a rebuild.
constexpr int ScrollIntoViewDelayMs = 10;
constexpr int ScrollMargin = 50;
constexpr int DragScrollMargin = 5;
constexpr int ActiveRouteRetryMs = 100;

} // namespace

CurrentRoutingSetupWidget::CurrentRoutingSetupWidget(QWidget* parent) : QWidget(parent)
{
    setAcceptDrops(true);
    // Single-shot, yet _activeRouteChangedToSLOT restarts it as long as a popup or modal stays
    // open, so the change is retried every 100 ms until both have closed. The timeout calls the
    // slot with no argument, which suits it because the slot reads the setup's state rather than
    // an argument.
    activeRouteRetryTimer = new QTimer(this);
    activeRouteRetryTimer->setSingleShot(true);
    activeRouteRetryTimer->setInterval(ActiveRouteRetryMs);
    connect(activeRouteRetryTimer, &QTimer::timeout, this,
            &CurrentRoutingSetupWidget::_activeRouteChangedToSLOT);
    // The order matters: the init step uses the panes, labels and buttons made by _buildUI, and
    // the manager and pane signals are connected only after the first fill.
    _buildUI();
    _initFromCurrentRoutingSetup();
    _makeConnections();
}

void CurrentRoutingSetupWidget::_buildUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setSpacing(0);

    panesLayout = new QHBoxLayout;
    panesLayout->setSpacing(5);
    inputsColumnLayout = new QVBoxLayout;
    inputsHeaderLayout = new QHBoxLayout;
    outputsColumnLayout = new QVBoxLayout;
    outputsHeaderLayout = new QHBoxLayout;

    QFont titleFont = getTitleFont();
    // The section titles are the application title font, one point larger and bold.
    titleFont.setPointSize(titleFont.pointSize() + 1);
    titleFont.setBold(true);

    addInputButton = new QPushButton(this);
    addInputButton->setObjectName(QStringLiteral("addInputButton"));
    addInputButton->setIcon(QIcon(QStringLiteral(":/icons/generic_add_16x16.png")));
    addInputButton->setToolTip(QStringLiteral("Add MIDI Input"));
    addInputButton->setWhatsThis(
        QStringLiteral("<b>Add MIDI input button.</b>  Click to create a new MIDI input."));
    inputsTitleLabel = new DropShadowLabel(this);
    inputsTitleLabel->setObjectName(QStringLiteral("inputsTitleLabel"));
    inputsTitleLabel->setFont(titleFont);
    inputsTitleLabel->setText(QStringLiteral("Inputs"));

    addOutputButton = new QPushButton(this);
    addOutputButton->setObjectName(QStringLiteral("addOutputButton"));
    addOutputButton->setIcon(QIcon(QStringLiteral(":/icons/generic_add_16x16.png")));
    addOutputButton->setToolTip(QStringLiteral("Add MIDI Output"));
    addOutputButton->setWhatsThis(
        QStringLiteral("<b>Add MIDI output button.</b>  Click to create a new MIDI output."));
    outputsTitleLabel = new ShrinkableDropShadowLabel(this);
    outputsTitleLabel->setObjectName(QStringLiteral("outputsTitleLabel"));
    outputsTitleLabel->setFont(titleFont);
    // The outputs title later carries the active input's name, so it elides in the middle and
    // takes the header's stretch (factor 1 below), whereas the inputs title is followed by a plain
    // stretch.
    outputsTitleLabel->setTextElideMode(Qt::ElideMiddle);
    outputsTitleLabel->setText(QStringLiteral("Outputs"));

    for (QPushButton* button : {addInputButton, addOutputButton}) {
        button->setAutoDefault(false);
        button->setDefault(false);
        // The panes keep the keyboard focus for their arrow keys.
        button->setFocusPolicy(Qt::NoFocus);
    }

    inputScrollArea = new ArrowKeyPressSignalingScrollArea(this);
    inputScrollArea->setObjectName(QStringLiteral("inputScrollArea"));
    inputScrollArea->setFixedWidth(InputPaneWidth);
    outputScrollArea = new ArrowKeyPressSignalingScrollArea(this);
    outputScrollArea->setObjectName(QStringLiteral("outputScrollArea"));
    outputScrollArea->setFixedWidth(OutputPaneWidth);
    for (ArrowKeyPressSignalingScrollArea* pane : {inputScrollArea, outputScrollArea}) {
        pane->setWidgetResizable(true);
        // With the vertical scroll bar always shown, the viewport width stays the same whether or
        // not a list overflows its fixed-width pane.
        pane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    }

    // Both placeholders are parented to this widget, so _setPaneWidget can take them back out of a
    // pane and keep them for reuse instead of deleting them.
    inputPlaceholderLabel = new QLabel(QString::fromLatin1(NO_CURRENT_SETUP_STR), this);
    inputPlaceholderLabel->setObjectName(QStringLiteral("inputPlaceholderLabel"));
    outputPlaceholderLabel = new QLabel(QString::fromLatin1(WHAT_TO_DO_STR), this);
    outputPlaceholderLabel->setObjectName(QStringLiteral("outputPlaceholderLabel"));
    for (QLabel* placeholder : {inputPlaceholderLabel, outputPlaceholderLabel}) {
        placeholder->setAlignment(Qt::AlignCenter);
        placeholder->setBackgroundRole(QPalette::Dark);
        placeholder->setAutoFillBackground(true);
    }
    inputScrollArea->setWidget(inputPlaceholderLabel);
    outputScrollArea->setWidget(outputPlaceholderLabel);

    inputsHeaderLayout->addWidget(addInputButton, 0, Qt::AlignVCenter);
    inputsHeaderLayout->addWidget(inputsTitleLabel, 0, Qt::AlignVCenter);
    inputsHeaderLayout->addStretch(0);
    inputsColumnLayout->addLayout(inputsHeaderLayout, 0);
    inputsColumnLayout->addWidget(inputScrollArea, 1);

    outputsHeaderLayout->addWidget(addOutputButton, 0, Qt::AlignVCenter);
    outputsHeaderLayout->addWidget(outputsTitleLabel, 1, Qt::AlignVCenter);
    outputsColumnLayout->addLayout(outputsHeaderLayout, 0);
    outputsColumnLayout->addWidget(outputScrollArea, 1);

    panesLayout->addLayout(inputsColumnLayout, 1);
    panesLayout->addLayout(outputsColumnLayout, 1);

    keyboardToggleLabel = new ClickableLabel(this);
    keyboardToggleLabel->setObjectName(QStringLiteral("keyboardToggleLabel"));
    keyboardToggleLabel->setAlignment(Qt::AlignCenter);
    // The starting arrow and tooltip match keyboardVisible's initial true; setKeyboardVisible
    // swaps them.
    keyboardToggleLabel->setPixmap(*ArrowPixmapProvider::GetInstance()->getLittleDownArrowPixmap());
    keyboardToggleLabel->setToolTip(QStringLiteral("Hide Keyboard"));

    keyboardWidget = new CurrentRouteKeyboardWidget(this);
    keyboardWidget->setObjectName(QStringLiteral("keyboardWidget"));

    mainLayout->addLayout(panesLayout, 1);
    mainLayout->addWidget(keyboardToggleLabel, 0);
    mainLayout->addWidget(keyboardWidget, 0);

    // Locks the width to what the fixed panes need: 325 + 516 + 5 = 846 pixels plus the main
    // layout's margins.
    setFixedWidth(sizeHint().width());
}

void CurrentRoutingSetupWidget::_makeConnections()
{
    connect(addInputButton, &QPushButton::clicked, this, &CurrentRoutingSetupWidget::_addInputSLOT);
    connect(addOutputButton, &QPushButton::clicked, this,
            &CurrentRoutingSetupWidget::_addOutputSLOT);
    connect(keyboardToggleLabel, &ClickableLabel::clicked, this,
            &CurrentRoutingSetupWidget::toggleKeyboardVisibility);

    using Pane = ArrowKeyPressSignalingScrollArea;
    connect(inputScrollArea, &Pane::upArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_inputUpArrowSLOT);
    connect(inputScrollArea, &Pane::downArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_inputDownArrowSLOT);
    connect(inputScrollArea, &Pane::leftArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_inputLeftArrowSLOT);
    connect(inputScrollArea, &Pane::rightArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_inputRightArrowSLOT);
    connect(outputScrollArea, &Pane::upArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_outputUpArrowSLOT);
    connect(outputScrollArea, &Pane::downArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_outputDownArrowSLOT);
    connect(outputScrollArea, &Pane::leftArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_outputLeftArrowSLOT);
    connect(outputScrollArea, &Pane::rightArrowKeyPressed, this,
            &CurrentRoutingSetupWidget::_outputRightArrowSLOT);

    MIDIRoutingSetupManager* manager = MIDIRoutingSetupManager::GetInstance();
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupSwitchedTo, this,
            &CurrentRoutingSetupWidget::_currentRoutingSetupSwitchedToSLOT);
    connect(manager, &MIDIRoutingSetupManager::currentRoutingSetupCleared, this,
            &CurrentRoutingSetupWidget::_currentRoutingSetupClearedSLOT);
}

// ---- keyboard --------------------------------------------------------------

void CurrentRoutingSetupWidget::setKeyboardVisible(bool visible)
{
    // An unchanged value does nothing and emits nothing; as keyboardVisible starts true, an early
    // setKeyboardVisible(true) is a no-op.
    if (visible == keyboardVisible) {
        return;
    }
    ArrowPixmapProvider* arrows = ArrowPixmapProvider::GetInstance();
    if (visible) {
        keyboardWidget->show();
        keyboardToggleLabel->setPixmap(*arrows->getLittleDownArrowPixmap());
        keyboardToggleLabel->setToolTip(QStringLiteral("Hide Keyboard"));
    } else {
        keyboardWidget->hide();
        keyboardToggleLabel->setPixmap(*arrows->getLittleUpArrowPixmap());
        keyboardToggleLabel->setToolTip(QStringLiteral("Show Keyboard"));
    }
    update();
    // Stored before the emit, so a listener that calls isKeyboardVisible already reads the new
    // value.
    keyboardVisible = visible;
    emit keyboardVisibilityChangedTo(visible);
}

void CurrentRoutingSetupWidget::toggleKeyboardVisibility()
{
    setKeyboardVisible(!isKeyboardVisible());
}

void CurrentRoutingSetupWidget::setKeyboardXScrollAmount(int scrollX)
{
    keyboardWidget->setHorizontalScrollAmount(scrollX);
}

int CurrentRoutingSetupWidget::getKeyboardXScrollAmount() const
{
    return keyboardWidget->getHorizontalScrollAmount();
}

// ---- panes -----------------------------------------------------------------

void CurrentRoutingSetupWidget::_setPaneWidget(ArrowKeyPressSignalingScrollArea* pane,
                                               QWidget* widget)
{
    // takeWidget detaches the pane's widget without deleting it. Repeated clears pass the
    // placeholder that is already shown; it is then just put back and shown again.
    QWidget* old = pane->takeWidget();
    if (old == widget) {
        pane->setWidget(widget);
        widget->show();
        return;
    }
    if (old) {
        old->hide();
        // Placeholders go back under this widget to be reused. Lists are detached and deleted from
        // the event loop, so a slot of the old list that is still on the stack can finish first.
        if (old == inputPlaceholderLabel || old == outputPlaceholderLabel) {
            // Kept for the next time the pane is cleared.
            old->setParent(this);
        } else {
            old->setParent(nullptr);
            old->deleteLater();
        }
    }
    pane->setWidget(widget);
    widget->show();
}

void CurrentRoutingSetupWidget::_clearInputSide()
{
    // The header is disabled in every case; the list is swapped for the placeholder only when one
    // is shown, and the pointer is nulled before the swap deletes it.
    addInputButton->setEnabled(false);
    inputsTitleLabel->setEnabled(false);
    if (inputStackWidget) {
        inputStackWidget = nullptr;
        _setPaneWidget(inputScrollArea, inputPlaceholderLabel);
    }
}

void CurrentRoutingSetupWidget::_clearOutputSide()
{
    addOutputButton->setEnabled(false);
    // Unlike the input side this always resets the title and placeholder text and calls
    // _setPaneWidget, even when the placeholder is already shown.
    outputsTitleLabel->setText(QStringLiteral("Outputs"));
    outputsTitleLabel->setEnabled(false);
    outputStackWidget = nullptr;
    outputPlaceholderLabel->setText(QString::fromLatin1(WHAT_TO_DO_STR));
    _setPaneWidget(outputScrollArea, outputPlaceholderLabel);
}

void CurrentRoutingSetupWidget::_clear()
{
    _clearInputSide();
    _clearOutputSide();
}

void CurrentRoutingSetupWidget::_initFromCurrentRoutingSetup()
{
    // Everything is emptied first, so a manager without a current setup leaves both placeholders
    // showing and currentSetup null.
    _clear();
    currentSetup = MIDIRoutingSetupManager::GetInstance()->getCurrentRoutingSetup();
    if (!currentSetup) {
        return;
    }
    // The input side runs first: it calls _followActiveRoute, which may already build the right
    // pane for the active input, and _initOutputSideFor then returns early for that same input.
    _initInputSideForCurrentRoutingSetup();
    _initOutputSideForCurrentRoutingSetup();
    _connectToSetup();
}

void CurrentRoutingSetupWidget::_initInputSideForCurrentRoutingSetup()
{
    // Keeps the existing list when it already shows this setup; after _clear the pointer is null,
    // so the init path always builds a new list.
    if (inputStackWidget && inputStackWidget->getMIDIRoutingSetup() == currentSetup) {
        return;
    }
    _clearInputSide();
    inputStackWidget = new InputStackWidget(currentSetup, this);
    _setPaneWidget(inputScrollArea, inputStackWidget);
    connect(inputStackWidget, &ReorderWidget::widgetAdded, this,
            &CurrentRoutingSetupWidget::_inputWidgetAddedSLOT);
    connect(inputStackWidget, &ReorderWidget::draggingToPoint, this,
            &CurrentRoutingSetupWidget::_inputDraggingToPointSLOT);
    // Shows the active input's outputs and scrolls the new list to its item.
    _followActiveRoute(currentSetup->getActiveRoute());
    addInputButton->setEnabled(true);
    inputsTitleLabel->setEnabled(true);
}

void CurrentRoutingSetupWidget::_initOutputSideForCurrentRoutingSetup()
{
    // With no inputs the right placeholder goes blank instead of showing the what-to-do text.
    if (currentSetup->getNumMIDIRoutes() > 0) {
        MIDIRoute* route = currentSetup->getActiveRoute();
        // Without an active input the first input's outputs are shown. For example, with three
        // inputs and none active, index 0 is shown and activeRoute stays null, so the name and
        // active-output connections that only _followActiveRoute makes are not set up for it.
        _initOutputSideFor(route ? route : currentSetup->getMIDIRouteAtIndex(0));
    } else {
        outputPlaceholderLabel->setText(QString());
    }
}

void CurrentRoutingSetupWidget::_initOutputSideFor(MIDIRoute* route)
{
    // The same input already shown keeps its list and its scroll position.
    if (outputStackWidget && outputStackWidget->getMIDIRoute() == route) {
        return;
    }
    LocalWaitCursor waitCursor;
    _clearOutputSide();
    outputStackWidget = new OutputStackWidget(route, this);
    _setPaneWidget(outputScrollArea, outputStackWidget);
    connect(outputStackWidget, &ReorderWidget::widgetAdded, this,
            &CurrentRoutingSetupWidget::_outputWidgetAddedSLOT);
    connect(outputStackWidget, &OutputStackWidget::patchWidgetAdded, this,
            &CurrentRoutingSetupWidget::_patchWidgetAddedSLOT);
    connect(outputStackWidget, &ReorderWidget::draggingToPoint, this,
            &CurrentRoutingSetupWidget::_outputDraggingToPointSLOT);
    outputsTitleLabel->setEnabled(true);
    // Renamed later by _activeRouteNameChangedToSLOT while this input stays active.
    outputsTitleLabel->setText(QStringLiteral("Outputs: ") + route->getName());
    addOutputButton->setEnabled(true);
    // The new list is laid out from the event loop; scroll once it has been.
    _scrollToActiveOutputSoon(route);
}

// The handle is kept so _disconnectFromSetup can cut just this connection when the shown setup
// changes or closes.
void CurrentRoutingSetupWidget::_connectToSetup()
{
    // The engine switches the active input on a receive thread (note 21).
    setupActiveRouteConnection =
        connect(currentSetup, &MIDIRoutingSetup::activeRouteChangedTo, this,
                &CurrentRoutingSetupWidget::_activeRouteChangedToSLOT, Qt::QueuedConnection);
}

void CurrentRoutingSetupWidget::_disconnectFromSetup()
{
    disconnect(setupActiveRouteConnection);
    // Also stops a pending retry; a notice already queued still arrives, and the slot then checks
    // currentSetup.
    activeRouteRetryTimer->stop();
}

void CurrentRoutingSetupWidget::_currentRoutingSetupSwitchedToSLOT()
{
    // Cutting the old setup's signal first and dropping the active input with its connections
    // means the init step sees the new setup's active input as a change and rebuilds the right
    // pane for it.
    _disconnectFromSetup();
    _followActiveRoute(nullptr);
    _initFromCurrentRoutingSetup();
}

void CurrentRoutingSetupWidget::_currentRoutingSetupClearedSLOT()
{
    // currentSetup is nulled last; from then on every queued notice and arrow-key slot returns
    // early.
    _followActiveRoute(nullptr);
    _disconnectFromSetup();
    _clear();
    currentSetup = nullptr;
}

bool CurrentRoutingSetupWidget::_isPopupOrModalOpen()
{
    // True while any popup, such as a running context menu, or any modal dialog is active in the
    // application.
    return QApplication::activePopupWidget() || QApplication::activeModalWidget();
}

void CurrentRoutingSetupWidget::_activeRouteChangedToSLOT()
{
    // Queued notices may arrive after a switch or a removal: the argument
    // is never trusted, the shown setup is asked instead.
    if (!currentSetup) {
        return;
    }
    // The change is postponed rather than dropped; whatever input is active when the retry finally
    // runs is the one followed.
    if (_isPopupOrModalOpen()) {
        activeRouteRetryTimer->start();
        return;
    }
    _followActiveRoute(currentSetup->getActiveRoute());
}

void CurrentRoutingSetupWidget::_followActiveRoute(MIDIRoute* route)
{
    // A list left showing an input that was taken out of the setup must go
    // even when the active input looks unchanged.
    MIDIRoute* shownRoute = outputStackWidget ? outputStackWidget->getMIDIRoute() : nullptr;
    // Example: no input is active and the first input's list is shown as a fallback; if that input
    // is removed while none becomes active, route and activeRoute are both null, but the stale
    // list must still be cleared.
    const bool shownRouteGone =
        shownRoute && !(currentSetup && currentSetup->hasMIDIRoute(shownRoute));
    if (route == activeRoute && !shownRouteGone) {
        return;
    }
    // The old input's connections are cut before activeRoute changes; resetting the handles to
    // empty makes a later disconnect of them do nothing.
    disconnect(routeNameConnection);
    disconnect(routeActiveOutputConnection);
    routeNameConnection = {};
    routeActiveOutputConnection = {};
    activeRoute = route;

    // There is neither an input to show nor a list to clear.
    if (!route && !outputStackWidget) {
        return;
    }
    if (route) {
        // Rebuilds the right pane (or keeps it when it already shows this input) and scrolls the
        // left list to the input's item once it has been laid out.
        _initOutputSideFor(route);
        if (inputStackWidget) {
            _scrollToSoon(inputWidgetToShow, inputStackWidget->getWidgetForRoute(route));
        }
        routeNameConnection = connect(route, &BaseMIDIObject::nameChangedTo, this,
                                      &CurrentRoutingSetupWidget::_activeRouteNameChangedToSLOT);
        // An activation message switches outputs on a receive thread.
        routeActiveOutputConnection = connect(
            route, &MIDIRoute::activeMIDIOutputChangedTo, this,
            &CurrentRoutingSetupWidget::_activeMIDIOutputChangedToSLOT, Qt::QueuedConnection);
    } else {
        // The right pane empties to a blank placeholder, not the what-to-do text, because a setup
        // is still open.
        _clearOutputSide();
        outputPlaceholderLabel->setText(QString());
    }
}

void CurrentRoutingSetupWidget::_activeRouteNameChangedToSLOT(const QString& newName)
{
    outputsTitleLabel->setText(QStringLiteral("Outputs: ") + newName);
}

void CurrentRoutingSetupWidget::_activeMIDIOutputChangedToSLOT()
{
    // Queued: the input may have left the setup since.
    if (currentSetup && activeRoute && currentSetup->hasMIDIRoute(activeRoute)) {
        // Scrolls to the newly active output, but only while the pane still shows this input's
        // list.
        _scrollToActiveOutputSoon(activeRoute);
    }
}

void CurrentRoutingSetupWidget::_scrollToActiveOutputSoon(MIDIRoute* route)
{
    // A list rebuilt for another input in the meantime is left alone; an input without an active
    // output scrolls nothing.
    if (!outputStackWidget || outputStackWidget->getMIDIRoute() != route) {
        return;
    }
    if (MIDIOutput* output = route->getActiveMIDIOutput()) {
        _scrollToSoon(outputWidgetToShow, outputStackWidget->getWidgetForOutput(output));
    }
}

// ---- adding ----------------------------------------------------------------

void CurrentRoutingSetupWidget::_addInputSLOT()
{
    // Without room the setup says why, and makes nothing.
    if (MIDIRoute* route = currentSetup ? currentSetup->createNewMIDIRoute(true) : nullptr) {
        // The right pane follows through the queued activeRouteChangedTo notice, so it is rebuilt
        // after this slot returns.
        currentSetup->setActiveRoute(route);
    }
}

void CurrentRoutingSetupWidget::_addOutputSLOT()
{
    if (!currentSetup) {
        return;
    }
    MIDIRoute* route = currentSetup->getActiveRoute();
    // Without an active input no output is created.
    if (route) {
        route->createNewMIDIOutput(true);
    }
}

// ---- arrow keys ------------------------------------------------------------

void CurrentRoutingSetupWidget::_inputUpArrowSLOT()
{
    if (currentSetup) {
        // Steps the setup's active input; the view follows through the same queued notice as any
        // other change.
        currentSetup->activateRouteBeforeCurrent();
    }
}

void CurrentRoutingSetupWidget::_inputDownArrowSLOT()
{
    if (currentSetup) {
        currentSetup->activateRouteAfterCurrent();
    }
}

void CurrentRoutingSetupWidget::_inputLeftArrowSLOT()
{
    _showInputInnards(false);
}

void CurrentRoutingSetupWidget::_inputRightArrowSLOT()
{
    _showInputInnards(true);
}

void CurrentRoutingSetupWidget::_showInputInnards(bool show)
{
    if (!currentSetup) {
        return;
    }
    // Shift is read when the slot runs, not from the key event, so Shift with the left or right
    // arrow closes or opens every input.
    if (currentKeyboardModifiers() & Qt::ShiftModifier) {
        currentSetup->showInnardsOfAllRoutes(show);
    } else {
        currentSetup->showInnardsOfActiveRoute(show);
    }
}

void CurrentRoutingSetupWidget::_outputUpArrowSLOT()
{
    // Steps the active input's active output; the view scrolls when the queued
    // activeMIDIOutputChangedTo arrives.
    if (MIDIRoute* route = currentSetup ? currentSetup->getActiveRoute() : nullptr) {
        route->activatePreviousMIDIOutput();
    }
}

void CurrentRoutingSetupWidget::_outputDownArrowSLOT()
{
    if (MIDIRoute* route = currentSetup ? currentSetup->getActiveRoute() : nullptr) {
        route->activateNextMIDIOutput();
    }
}

void CurrentRoutingSetupWidget::_outputLeftArrowSLOT()
{
    _showOutputInnards(false);
}

void CurrentRoutingSetupWidget::_outputRightArrowSLOT()
{
    _showOutputInnards(true);
}

void CurrentRoutingSetupWidget::_showOutputInnards(bool show)
{
    MIDIRoute* route = currentSetup ? currentSetup->getActiveRoute() : nullptr;
    if (!route) {
        return;
    }
    if (currentKeyboardModifiers() & Qt::ShiftModifier) {
        route->showInnardsOfAllOutputs(show);
    } else {
        route->showInnardsOfActiveOutput(show);
    }
}

// ---- scrolling -------------------------------------------------------------

void CurrentRoutingSetupWidget::_scrollToSoon(QPointer<QWidget>& reference, QWidget* w)
{
    // A null widget, for example an input or output whose item the list cannot find, schedules
    // nothing.
    if (!w) {
        return;
    }
    // Only the latest widget per kind is kept. Each call starts its own timer: with two calls
    // inside 10 ms, the first firing drains all three pointers and the second finds them empty.
    reference = w;
    QTimer::singleShot(ScrollIntoViewDelayMs, this,
                       &CurrentRoutingSetupWidget::_showWaitingWidgetsSLOT);
}

void CurrentRoutingSetupWidget::_showWaitingWidgetsSLOT()
{
    // The QPointer guards turn a widget deleted before the timer fired into null, so it is
    // skipped.
    if (inputWidgetToShow) {
        inputScrollArea->ensureWidgetVisible(inputWidgetToShow, ScrollMargin, ScrollMargin);
        inputWidgetToShow.clear();
    }
    if (outputWidgetToShow) {
        outputScrollArea->ensureWidgetVisible(outputWidgetToShow, ScrollMargin, ScrollMargin);
        outputWidgetToShow.clear();
    }
    // Patch items sit inside the output list, so they scroll the output pane; being handled last,
    // a pending patch decides where that pane ends up when an output is also pending.
    if (patchWidgetToShow) {
        outputScrollArea->ensureWidgetVisible(patchWidgetToShow, ScrollMargin, ScrollMargin);
        patchWidgetToShow.clear();
    }
}

void CurrentRoutingSetupWidget::_inputWidgetAddedSLOT(QWidget* w)
{
    _scrollToSoon(inputWidgetToShow, w);
}

void CurrentRoutingSetupWidget::_outputWidgetAddedSLOT(QWidget* w)
{
    _scrollToSoon(outputWidgetToShow, w);
}

void CurrentRoutingSetupWidget::_patchWidgetAddedSLOT(QWidget* w)
{
    _scrollToSoon(patchWidgetToShow, w);
}

void CurrentRoutingSetupWidget::_inputDraggingToPointSLOT(const QPoint& position)
{
    // The drag point is in the list's coordinates, which are the pane's content coordinates
    // because the list is the pane's widget.
    inputScrollArea->ensureVisible(position.x(), position.y(), DragScrollMargin, DragScrollMargin);
}

void CurrentRoutingSetupWidget::_outputDraggingToPointSLOT(const QPoint& position)
{
    outputScrollArea->ensureVisible(position.x(), position.y(), DragScrollMargin, DragScrollMargin);
}

// ---- dropped files ---------------------------------------------------------

void CurrentRoutingSetupWidget::dragEnterEvent(QDragEnterEvent* event)
{
    // Drags without a setup file are not accepted, so no dropEvent follows for them.
    if (doesMIMEDataContainSetupFile(event->mimeData())) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
    }
}

void CurrentRoutingSetupWidget::dropEvent(QDropEvent* event)
{
    // The data is checked again on the drop itself.
    if (!doesMIMEDataContainSetupFile(event->mimeData())) {
        return;
    }
    // The path is copied into the lambda so it outlives the event; with this widget as the context
    // the request is dropped if the widget is gone before the event loop runs it.
    const QString path = getSetupFilePathFromMimeData(event->mimeData());
    // Opened from the event loop once the drop is over: the open flow may
    // ask to save first, and a modal box inside dropEvent holds the drag
    // source on some desktops.
    QTimer::singleShot(0, this, [this, path] { emit setupFileOpenRequested(path); });
    event->acceptProposedAction();
}
