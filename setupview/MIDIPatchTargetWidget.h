#pragma once

#include "midi/MIDITypes.h"
#include "setupview/ColorLabeledItemFrame.h"

#include <QPixmap>
#include <QString>

class ClickableLabel;
class InitializerStripWidget;
class MenuButton;
class MIDIObjNameLabel;
class MIDIPatchTarget;
class MIDIPortChannelSelector;
class QAction;
class QHBoxLayout;
class QLabel;
class QMenu;
class QPushButton;
class QVBoxLayout;
class TransformStripWidget;
class ValueEntryLineEdit;
class VisibilityToggler;

// One patch in its output's patch list: name, mute button, output port and
// channel, delay type and delay, and the strips of its initializers and
// transforms, with buttons that add either. Closed, only the first row shows.
//
// The item shows the patch only through the patch's signals and keeps
// nothing but what its controls display. Its gestures call the model at once;
// the mute button and the port/channel selector have modifier-key bulk
// variants over the output or the whole input (modifiers compared as a whole
// set, read through currentKeyboardModifiers()). A press that no control
// takes reaches the list, which drags the item.
//
// Its four menus (context, colour strip, and the two creation menus) are
// built anew each time, run modally and deleted later. The builders are
// public so that their entries can be checked without running them.
//
// GUI thread only.
class MIDIPatchTargetWidget : public ColorLabeledItemFrame
{
    Q_OBJECT

public:
    static constexpr int ItemWidth = 441;

    MIDIPatchTargetWidget(MIDIPatchTarget* patch, QWidget* parent);

    MIDIPatchTarget* getMIDIPatchTarget() const { return patch; }

    // The context menu as contextMenuEvent would run it, parented to the
    // item; null when the patch is in no output.
    QMenu* buildContextMenu() override;
    // The creation menus. Choosing an entry (its data is the kind's type
    // name) creates the object and opens its editor once the menu has gone.
    QMenu* buildInitializerCreationMenu();
    QMenu* buildTransformCreationMenu();

public slots:
    void showInnards(bool open);

signals:
    void showAllInnardsRequested(bool open);
    void heightChanged();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    void _showInnardsSLOT(bool open);
    void _mptPortChangedToSLOT(const QString& portName);
    void _mptChannelChangedToSLOT(BYTE channel);
    void _mptDelayChangedToSLOT(int delay);
    void _mptDelayTypeChangedToSLOT(int delayType);
    void _mptMutedChangedToSLOT(bool muted);
    void _mptColorLabelChangedToSLOT(int colorLabelIndex);
    void _mptColorLabelClearedSLOT();
    void _showAllInnardsSLOT(bool open);
    void _portChanSelDataChangedToSLOT(const QString& portName, BYTE channel,
                                       Qt::KeyboardModifiers modifiers);
    void _delayTypeButClickedSLOT();
    void _delayEditingFinishedSLOT();
    void _muteClickedSLOT();

    // Menus.
    void _copyTriggeredSLOT();
    void _duplicateTriggeredSLOT();
    void _copyAllPatchesTriggeredSLOT();
    void _pasteAllTriggeredSLOT();
    void _pasteTriggeredSLOT();
    void _replaceTriggeredSLOT();
    void _replaceThisMPTSLOT();
    void _removeTriggeredSLOT();
    void _removeThisMPTSLOT();
    void _removeFromThisMPTOnSLOT();
    void _doInitializerCreationMenuSLOT();
    void _doTransformCreationMenuSLOT();
    void _initializerChosenSLOT(QAction* action);
    void _transformChosenSLOT(QAction* action);
    void _contextMenuActionHoveredSLOT();

private:
    void _buildUI();
    void _makeConnections();
    void _setWidgetValuesFromData();
    void _updateDelayTypeButton();
    void _updateMuteButton(bool muted);
    int _colorLabelIndex() const override;
    void _setColorLabelFromMenu(int colorChoiceIndex) override;
    void _clearColorLabelFromMenu() override;
    // The "Value Error" box, then the patch's delay on show again.
    void _showValueError();
    QAction* _addCreationAction(QMenu* menu, const QString& typeName, const QString& iconPath,
                                const QString& description);

    // Owned by the model; the list deletes this item when the patch leaves
    // its output, and the item goes with the list before the patch goes.
    MIDIPatchTarget* patch;

    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* firstRowLayout = nullptr;
    QHBoxLayout* secondRowLayout = nullptr;
    QHBoxLayout* thirdRowLayout = nullptr;
    QHBoxLayout* fourthRowLayout = nullptr;

    VisibilityToggler* visibilityToggler = nullptr;
    MIDIObjNameLabel* nameLabel = nullptr;
    QPushButton* muteButton = nullptr;

    QLabel* outputIconLabel = nullptr;
    MIDIPortChannelSelector* portChannelSelector = nullptr;

    QPixmap constantDelayPixmap;
    QPixmap randomDelayPixmap;
    ClickableLabel* delayTypeButton = nullptr;
    ValueEntryLineEdit* delayEdit = nullptr;
    // While the "Value Error" box is up: the edit's text is still the one
    // refused, and it is refused once.
    bool refusingDelay = false;

    QLabel* initializersIconLabel = nullptr;
    MenuButton* addInitializerButton = nullptr;
    InitializerStripWidget* initializerStrip = nullptr;

    QLabel* transformsIconLabel = nullptr;
    MenuButton* addTransformButton = nullptr;
    TransformStripWidget* transformStrip = nullptr;
};
