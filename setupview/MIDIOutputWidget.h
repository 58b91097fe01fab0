#pragma once

#include "setupview/ColorLabeledItemFrame.h"

#include <QPointer>
#include <QStringList>

class ActivityIndicator;
class MIDIObjNameLabel;
class MIDIOutput;
class MIDIPatchTargetStackWidget;
class MIDIRoute;
class NoWheelComboBox;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class VisibilityToggler;

// One output of an input in the output list: a header row with its name,
// activation status, activation value (and range) and activity light, and
// below it the add-patch button and the output's patch list. A press on the
// status icon or a double click on the item makes the output active; the
// context menu activates, copies, duplicates and removes it, copies and
// pastes patches and sets its colour label (with the Shift/Alt bulk
// variants). The item keeps no state of its own: it shows what the output
// and its input signal.
//
// GUI thread only. The output's active-state notices may come from a
// receive thread; they arrive queued, and the item then reads the output's
// state rather than trusting what the notice carried. Its activity light
// reads the output's activity count on LiveDisplayNotifier's notice, once
// per event-loop turn.
class MIDIOutputWidget : public ColorLabeledItemFrame
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 486;
    static constexpr int ClosedHeight = 33;
    // Frame, margins, header row and spacing around the patch list.
    static constexpr int OpenHeightBeyondPatches = 38;
    static constexpr int ComboWidth = 55;

    MIDIOutputWidget(MIDIOutput* output, QWidget* parent);

    // Null once the output has been deleted.
    MIDIOutput* getMIDIOutput() const { return output; }
    MIDIPatchTargetStackWidget* getPatchStackWidget() const { return patchStackWidget; }

    // The full context menu, empty once the output has gone.
    QMenu* buildContextMenu() override;

public slots:
    void showInnards(bool show);

signals:
    // In the item's coordinates.
    void patchDraggedTo(const QPoint& dragPos);
    void showAllInnardsRequested(bool show);
    void patchWidgetAdded(QWidget* widget);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private slots:
    void _mainValueActivatedSLOT(int index);
    void _rangeValueActivatedSLOT(int index);
    void _newMPTClickedSLOT();
    void _showAllInnardsSLOT(bool show);
    void _patchListDraggingToPointSLOT(const QPoint& position);
    void _setHeightBasedOnContents();
    void _patchListWidgetAddedSLOT(QWidget* widget);
    // GUI thread, always queued: the output emits these on receive threads.
    void _moReceivedMIDIMessageSLOT();
    void _moActiveChangedToSLOT();

    void _moColorLabelChangedToSLOT();
    void _moColorLabelClearedSLOT();
    void _mrActivationMethodChangedToSLOT();
    void _mrActivationSpecificityChangedToSLOT(int specificity);
    void _moMainValChangedToSLOT(int value);
    void _moRangeValChangedToSLOT(int value);
    void _showInnardsSLOT(bool show);
    void _prefKeyChangedSLOT(const QString& key);
    void _makeActiveTriggeredSLOT();
    void _copyTriggeredSLOT();
    void _duplicateTriggeredSLOT();
    void _copyPatchTriggeredSLOT();
    void _copyPatchesTriggeredSLOT();
    void _addPatchTriggeredSLOT();
    void _addPatchesTriggeredSLOT();
    void _removeTriggeredSLOT();
    void _removeThisMIDIOutputSLOT();
    void _removeFromThisMIDIOutputOnSLOT();

private:
    void _buildUI();
    QStringList _activationValueTexts() const;
    void _setComboFont(const QStringList& texts);
    void _setComboModel(const QStringList& texts);
    void _buildValueAndRangeComboBoxes();
    void _makeConnections();
    void _setWidgetValuesFromData();
    void _setPaletteBasedOnActiveState(bool active);
    void _setActivatePixmapForState(bool active);
    int _colorLabelIndex() const override;
    bool _isObjectGone() const override;
    void _setColorLabelFromMenu(int colorChoiceIndex) override;
    void _clearColorLabelFromMenu() override;

    // The model outlives the item in every ordinary path (the list drops the
    // item before the output is deleted later); the guards cover a queued
    // notice that arrives after both deletions were posted.
    QPointer<MIDIOutput> output;
    QPointer<MIDIRoute> route;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* headerRowLayout = nullptr;
    QHBoxLayout* patchRowLayout = nullptr;
    VisibilityToggler* visibilityToggler = nullptr;
    MIDIObjNameLabel* nameLabel = nullptr;
    QLabel* activationStatusLabel = nullptr;
    QWidget* valueHolder = nullptr;
    NoWheelComboBox* valueCombo = nullptr;
    QLabel* toLabel = nullptr;
    QWidget* rangeHolder = nullptr;
    NoWheelComboBox* rangeCombo = nullptr;
    ActivityIndicator* activityIndicator = nullptr;
    QPushButton* addPatchButton = nullptr;
    MIDIPatchTargetStackWidget* patchStackWidget = nullptr;
};
