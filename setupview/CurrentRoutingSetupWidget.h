#pragma once

#include "setupview/MIDIOutputStackWidget.h"
#include "setupview/MIDIRouteInputStackWidget.h"

#include <QMetaObject>
#include <QPointer>
#include <QWidget>

class ArrowKeyPressSignalingScrollArea;
class ClickableLabel;
class CurrentRouteKeyboardWidget;
class DropShadowLabel;
class MIDIOutput;
class MIDIRoute;
class MIDIRoutingSetup;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QTimer;
class QVBoxLayout;
class ShrinkableDropShadowLabel;

// The main window's central widget, the editor of the current setup: the
// inputs on the left, the active input's outputs on the right, each pane under
// a header with an add button and a title, and below them the arrow that hides
// and shows the on-screen keyboard panel. It follows the current-setup holder
// (rebuilding both panes on a switch, emptying them on a close) and the
// setup's active input (rebuilding the right pane), maps the arrow keys of
// each pane to model operations, scrolls new items into view and turns a
// dropped ".ms" file into setupFileOpenRequested.
//
// GUI thread only. The active input and the active output also change on a
// receive thread (a Note On of note 21, an activation message); those notices
// arrive queued, and the view then acts on the model's state as it is, never
// on the notice's argument.
class CurrentRoutingSetupWidget : public QWidget
{
    Q_OBJECT

public:
    // The two lists the panes show.
    using InputStackWidget = MIDIRouteInputStackWidget;
    using OutputStackWidget = MIDIOutputStackWidget;

    static const char* const NO_CURRENT_SETUP_STR;
    static const char* const WHAT_TO_DO_STR;

    explicit CurrentRoutingSetupWidget(QWidget* parent);

    bool isKeyboardVisible() const { return keyboardVisible; }
    int getKeyboardXScrollAmount() const;

    // The lists shown; null while a pane shows its placeholder.
    InputStackWidget* getInputStackWidget() const { return inputStackWidget; }
    OutputStackWidget* getOutputStackWidget() const { return outputStackWidget; }

public slots:
    void setKeyboardVisible(bool visible);
    void toggleKeyboardVisibility();
    void setKeyboardXScrollAmount(int scrollX);

signals:
    void keyboardVisibilityChangedTo(bool visible);
    // Emitted from the event loop after the drop has finished.
    void setupFileOpenRequested(const QString& setupFilePath);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private slots:
    void _currentRoutingSetupSwitchedToSLOT();
    void _currentRoutingSetupClearedSLOT();
    void _activeRouteChangedToSLOT();
    void _activeRouteNameChangedToSLOT(const QString& newName);
    void _activeMIDIOutputChangedToSLOT();
    void _addInputSLOT();
    void _addOutputSLOT();
    void _inputUpArrowSLOT();
    void _inputDownArrowSLOT();
    void _inputLeftArrowSLOT();
    void _inputRightArrowSLOT();
    void _outputUpArrowSLOT();
    void _outputDownArrowSLOT();
    void _outputLeftArrowSLOT();
    void _outputRightArrowSLOT();
    void _inputWidgetAddedSLOT(QWidget* w);
    void _outputWidgetAddedSLOT(QWidget* w);
    void _patchWidgetAddedSLOT(QWidget* w);
    void _inputDraggingToPointSLOT(const QPoint& position);
    void _outputDraggingToPointSLOT(const QPoint& position);
    void _showWaitingWidgetsSLOT();

private:
    void _buildUI();
    void _makeConnections();
    void _initFromCurrentRoutingSetup();
    void _initInputSideForCurrentRoutingSetup();
    void _initOutputSideForCurrentRoutingSetup();
    void _initOutputSideFor(MIDIRoute* route);
    void _followActiveRoute(MIDIRoute* route);
    void _connectToSetup();
    void _disconnectFromSetup();
    void _clear();
    void _clearInputSide();
    void _clearOutputSide();
    void _setPaneWidget(ArrowKeyPressSignalingScrollArea* pane, QWidget* widget);
    // Left and right arrows: the active item (with Shift, every item) of a
    // pane closes or opens.
    void _showInputInnards(bool show);
    void _showOutputInnards(bool show);
    void _scrollToSoon(QPointer<QWidget>& reference, QWidget* w);
    void _scrollToActiveOutputSoon(MIDIRoute* route);
    static bool _isPopupOrModalOpen();

    MIDIRoutingSetup* currentSetup = nullptr;
    // Compared and disconnected only; dereferenced while the shown setup
    // still holds it.
    MIDIRoute* activeRoute = nullptr;
    InputStackWidget* inputStackWidget = nullptr;
    OutputStackWidget* outputStackWidget = nullptr;
    QLabel* inputPlaceholderLabel = nullptr;
    QLabel* outputPlaceholderLabel = nullptr;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* panesLayout = nullptr;
    QVBoxLayout* inputsColumnLayout = nullptr;
    QHBoxLayout* inputsHeaderLayout = nullptr;
    QPushButton* addInputButton = nullptr;
    DropShadowLabel* inputsTitleLabel = nullptr;
    ArrowKeyPressSignalingScrollArea* inputScrollArea = nullptr;
    QVBoxLayout* outputsColumnLayout = nullptr;
    QHBoxLayout* outputsHeaderLayout = nullptr;
    QPushButton* addOutputButton = nullptr;
    ShrinkableDropShadowLabel* outputsTitleLabel = nullptr;
    ArrowKeyPressSignalingScrollArea* outputScrollArea = nullptr;
    ClickableLabel* keyboardToggleLabel = nullptr;
    CurrentRouteKeyboardWidget* keyboardWidget = nullptr;
    QPointer<QWidget> inputWidgetToShow;
    QPointer<QWidget> outputWidgetToShow;
    QPointer<QWidget> patchWidgetToShow;
    bool keyboardVisible = true;

    // Connections that come and go with the shown setup and active input.
    QMetaObject::Connection setupActiveRouteConnection;
    QMetaObject::Connection routeNameConnection;
    QMetaObject::Connection routeActiveOutputConnection;
    // Retries an active-input change that arrived while a popup or a modal
    // dialog was open: rebuilding the right pane then could delete the item
    // whose menu or dialog is running.
    QTimer* activeRouteRetryTimer = nullptr;
};
