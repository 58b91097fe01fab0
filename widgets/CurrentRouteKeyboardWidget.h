#pragma once

#include "midi/MIDITypes.h"
#include "widgets/ReceivedNotesSeen.h"

#include <QPointer>
#include <QWidget>

class AllNotesKeyboardWidget;
class KeyboardScrollArea;
class MIDICCSlider;
class MIDIOutput;
class MIDIRoute;
class MIDIRoutingSetup;
class MIDIRoutingSetupManager;
class PitchBendSlider;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;

// The strip at the bottom of the main window with which the user plays into
// the current setup's active input without a controller: a pitch-bend
// slider, a modulation (CC1) slider and the 128-key keyboard in a sideways
// scrolling area. What the user plays is injected into the active input as
// if it had come from its port; what the input receives, from its port or
// from here, is shown: held notes with their velocities, the modulation and
// the pitch bend. When the input switches outputs by keyswitch, the keys
// that activate its outputs are coloured and carry the output's name.
//
// It follows the current-setup holder and the setup's active input by
// itself; without an active input it is disabled. Before the current setup
// is given up (closed, replaced, the program quits) it ends the key and the
// drags the user holds, while that setup still routes.
//
// Threads: GUI thread. The setup's activeRouteChangedTo may be emitted on a
// receive thread; it arrives here through a queued connection. What the
// input received (its note states, last CC1 and pitch-bend values) is read
// from the input's record on LiveDisplayNotifier's notice, once per
// event-loop turn, and only what changed since the last look is shown. The
// outputs' sounding notes are read under the routing lock.
class CurrentRouteKeyboardWidget : public QWidget
{
    Q_OBJECT

public:
    explicit CurrentRouteKeyboardWidget(QWidget* parent = nullptr);

    // The keyboard's horizontal scroll position, in pixels.
    void setHorizontalScrollAmount(int amount);
    int getHorizontalScrollAmount() const;

private slots:
    // What the followed input received, played or injected, since the last
    // look: keys, the modulation and the pitch bend follow.
    void _routeReceivedSLOT();
    void _currentRoutingSetupAboutToBeGivenUpSLOT(MIDIRoutingSetup* currentRS);
    void _currentRoutingSetupSwitchedToSLOT(MIDIRoutingSetup* currentRS);
    void _currentRoutingSetupClearedSLOT();
    void _activeRouteChangedToSLOT(MIDIRoute* activeRoute);
    void _activeRouteOutputActivationMethodChangedToSLOT(int activationMethod);
    void _activeRouteOutputActivationSpecificityChangedToSLOT(int activationSpecificity);
    void _activeRouteOutputValueOrRangedChangedSLOT(MIDIOutput* midiOutput);
    void _activeRouteOutputNameChangedSLOT(MIDIOutput* midiOutput);
    void _activeRouteOutputAddedSLOT(MIDIOutput* midiOutput);
    void _activeRouteOutputRemovedSLOT(MIDIOutput* midiOutput);
    void _userChangedPitchBendValueToSLOT(pitchBendValue_t newVal);
    void _userChangedCCValueToSLOT(BYTE ccNum, BYTE ccVal);
    void _userPressedNoteSLOT(int noteNum, int velocity);
    void _userReleasedNoteSLOT(int noteNum);

private:
    void _buildUI();
    void _makeConnections();
    void _initFromCurrentSetup();
    // reconnect: take the setup's active input again and connect to it.
    void _initFromCurrentRoute(bool reconnect);
    void _connectToCurrentRoutingSetup();
    void _disconnectFromCurrentRoutingSetup();
    void _connectToCurrentRoute();
    void _disconnectFromCurrentRoute();
    // Calls wire(signal of the input, slot of the panel, connection type)
    // for each of the connections to the followed input.
    template <typename Wire> void _forEachRouteConnection(Wire wire);
    void _makeInactive();
    // Called before the followed input is dropped: a bend this panel left
    // off-centre on it is centred there, so it is not left bent.
    void _releaseBendOnFollowedRoute();
    // Whether what the user plays may still go into the input.
    static bool _canPlayInto(MIDIRoute* route);

    MIDIRoutingSetupManager* setupManager = nullptr;
    // Not owned; guarded, so a notice missed on the way cannot leave a
    // dangling pointer.
    QPointer<MIDIRoutingSetup> followedSetup;
    QPointer<MIDIRoute> followedRoute;

    QHBoxLayout* rowLayout = nullptr;
    QVBoxLayout* pitchColumn = nullptr;
    PitchBendSlider* pitchBendSlider = nullptr;
    QLabel* pitchIcon = nullptr;
    QVBoxLayout* modulationColumn = nullptr;
    MIDICCSlider* modulationSlider = nullptr;
    QLabel* ccIcon = nullptr;
    KeyboardScrollArea* keyboardScrollArea = nullptr;
    AllNotesKeyboardWidget* keyboard = nullptr;

    // The key held with the mouse and the input its Note On went to: the
    // Note Off goes there too, even when another input has become active
    // (or none) in between, so the note never hangs.
    int heldNote = -1;
    QPointer<MIDIRoute> heldNoteRoute;
    // Whether the last bend this panel sent to the followed input was off
    // the centre.
    bool bendOffCentre = false;

    // The followed input's record as this panel last showed it: a look
    // shows only what changed since, so a key the user holds or a handle
    // being dragged is not overwritten by news that is not news.
    ReceivedNotesSeen receivedNotesSeen;
    pitchBendValue_t bendSeen = 8192;
    BYTE modulationSeen = 0;
};
