#include "widgets/CurrentRouteKeyboardWidget.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/RoutingLock.h"
#include "model/MIDIOutput.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "model/ModelMetaTypes.h"
#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/KeyWidget.h"
#include "widgets/KeyboardScrollArea.h"
#include "widgets/MIDICCSlider.h"
#include "widgets/PitchBendSlider.h"
#include "widgets/ReceivedNotesSeen.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <vector>

namespace {

constexpr pitchBendValue_t kBendCentre = 8192;
constexpr BYTE kModulationController = 1;

// What the panel shows of one input, read in one go under the routing lock
// while receive threads may be changing it.
struct RouteSnapshot
{
    struct Keyswitch
    {
        int note;
        QString outputName;
    };

    // Per note: the velocity to show it pressed with, -1 when not sounding.
    std::array<int, 128> soundingVelocity;
    std::vector<Keyswitch> keyswitches;
    pitchBendValue_t lastPitchBend = kBendCentre;
    BYTE lastModulation = 0;
    // The input's record of received notes, taken with the sounding notes:
    // later looks show what changed after this.
    ReceivedNotesSeen receivedNotes;

    explicit RouteSnapshot(MIDIRoute* route)
    {
        soundingVelocity.fill(-1);
        RoutingLock::Locker lock;
        const bool keyswitchInput = route->isActivationMethodKeyswitch();
        for (int i = 0; i < route->getNumMIDIOutputs(); ++i) {
            MIDIOutput* output = route->getMIDIOutputAtIndex(i);
            // Each held note with its own channel's velocity: a release on
            // another channel does not touch it. A number sounding on several
            // channels or outputs keeps the velocity of the last of them.
            for (const OutputSoundingNotes::Note& sounding : output->getSoundingNotes()) {
                soundingVelocity[sounding.note & 0x7F] = sounding.velocity;
            }
            // In range mode only the lower bound, the main value, is marked.
            const BYTE mainValue = output->getMainActivationValue();
            if (keyswitchInput && mainValue < 128) {
                keyswitches.push_back({mainValue, output->getName()});
            }
        }
        lastPitchBend = route->getLastPitchBendValue();
        lastModulation = route->getLastCCValue(kModulationController);
        receivedNotes.startFrom(route->getReceivedNotes());
    }
};

// A column of a slider, taking the height, over its icon, both centred.
QVBoxLayout* sliderOverIcon(QSlider* slider, QLabel* icon, const QString& iconPath)
{
    auto* column = new QVBoxLayout;
    column->addWidget(slider, 1, Qt::AlignHCenter);
    const QPixmap pixmap(iconPath);
    icon->setPixmap(pixmap);
    icon->setFixedSize(pixmap.size());
    column->addWidget(icon, 0, Qt::AlignHCenter);
    return column;
}

} // namespace

CurrentRouteKeyboardWidget::CurrentRouteKeyboardWidget(QWidget* parent)
    : QWidget(parent), setupManager(MIDIRoutingSetupManager::GetInstance())
{
    // The queued notices carry model pointers and MIDI types.
    registerModelMetaTypes();
    _buildUI();
    _initFromCurrentSetup();
    _makeConnections();
}

void CurrentRouteKeyboardWidget::setHorizontalScrollAmount(int amount)
{
    keyboardScrollArea->setHorizontalScrollAmount(amount);
}

int CurrentRouteKeyboardWidget::getHorizontalScrollAmount() const
{
    return keyboardScrollArea->getHorizontalScrollAmount();
}

// What the followed input received -------------------------------------------

void CurrentRouteKeyboardWidget::_routeReceivedSLOT()
{
    MIDIRoute* route = followedRoute;
    if (!route) {
        return;
    }
    receivedNotesSeen.showChanges(route->getReceivedNotes(), [this](int note, BYTE velocity) {
        if (velocity > 0) {
            keyboard->showNotePressed(note, velocity);
        } else {
            keyboard->showNoteReleased(note);
        }
    });
    // The handles follow what the input received, the echo of what the user
    // plays included: the pitch bend's spring-back moves it only this way.
    const BYTE modulation = route->getLastCCValue(kModulationController);
    if (modulation != modulationSeen) {
        modulationSeen = modulation;
        modulationSlider->setValueFromControlMessage(kModulationController, modulation);
    }
    const pitchBendValue_t bend = route->getLastPitchBendValue();
    if (bend != bendSeen) {
        bendSeen = bend;
        pitchBendSlider->setValueFromPitchBendMessage(bend);
    }
}

// Following the holder, the setup and the input ---------------------------------

void CurrentRouteKeyboardWidget::_currentRoutingSetupAboutToBeGivenUpSLOT(MIDIRoutingSetup*)
{
    // What the user holds ends here, while the setup still routes: the key's
    // Note Off and the bend's return to the centre reach the instruments.
    // Once given up, its inputs take nothing more, and a key or a bend still
    // held would sound on with nothing left to end it.
    keyboard->endPress();
    pitchBendSlider->endDrag();
    modulationSlider->endDrag();
    _releaseBendOnFollowedRoute();
}

void CurrentRouteKeyboardWidget::_currentRoutingSetupSwitchedToSLOT(MIDIRoutingSetup*)
{
    _initFromCurrentSetup();
}

void CurrentRouteKeyboardWidget::_currentRoutingSetupClearedSLOT()
{
    _initFromCurrentSetup();
}

void CurrentRouteKeyboardWidget::_activeRouteChangedToSLOT(MIDIRoute*)
{
    // The notice may be late: the setup's current answer counts.
    _initFromCurrentRoute(true);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputActivationMethodChangedToSLOT(int)
{
    _initFromCurrentRoute(false);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputActivationSpecificityChangedToSLOT(int)
{
    _initFromCurrentRoute(false);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputValueOrRangedChangedSLOT(MIDIOutput*)
{
    _initFromCurrentRoute(false);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputNameChangedSLOT(MIDIOutput*)
{
    _initFromCurrentRoute(false);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputAddedSLOT(MIDIOutput*)
{
    _initFromCurrentRoute(false);
}

void CurrentRouteKeyboardWidget::_activeRouteOutputRemovedSLOT(MIDIOutput*)
{
    _initFromCurrentRoute(false);
}

// Playing ---------------------------------------------------------------------------

bool CurrentRouteKeyboardWidget::_canPlayInto(MIDIRoute* route)
{
    // An input that has left its setup (its setup closed or replaced, or
    // the input taken out) turned off the notes it had started as it left,
    // and a setup is given up only after the panel ended its key and bend
    // in it: a release played into it now would only repeat a Note Off.
    return route && route->isReceiving();
}

void CurrentRouteKeyboardWidget::_userChangedPitchBendValueToSLOT(pitchBendValue_t newVal)
{
    if (!_canPlayInto(followedRoute)) {
        return;
    }
    followedRoute->injectPitchBendMessage(newVal);
    bendOffCentre = newVal != kBendCentre;
}

void CurrentRouteKeyboardWidget::_userChangedCCValueToSLOT(BYTE ccNum, BYTE ccVal)
{
    if (_canPlayInto(followedRoute)) {
        followedRoute->injectControllerMessage(ccNum, ccVal);
    }
}

void CurrentRouteKeyboardWidget::_userPressedNoteSLOT(int noteNum, int velocity)
{
    if (!_canPlayInto(followedRoute)) {
        return;
    }
    heldNote = noteNum;
    heldNoteRoute = followedRoute;
    followedRoute->injectNoteOnMessage(BYTE(noteNum), BYTE(velocity));
}

void CurrentRouteKeyboardWidget::_userReleasedNoteSLOT(int noteNum)
{
    if (noteNum == heldNote) {
        // Into the input that got the Note On, whichever is active now.
        QPointer<MIDIRoute> route = heldNoteRoute;
        heldNote = -1;
        heldNoteRoute.clear();
        if (_canPlayInto(route)) {
            route->injectNoteOffMessage(BYTE(noteNum));
        }
        return;
    }
    if (_canPlayInto(followedRoute)) {
        followedRoute->injectNoteOffMessage(BYTE(noteNum));
    }
}

// Building and wiring -------------------------------------------------------------

void CurrentRouteKeyboardWidget::_buildUI()
{
    rowLayout = new QHBoxLayout(this);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(5);

    pitchBendSlider = new PitchBendSlider(this);
    pitchBendSlider->setToolTip(QStringLiteral("Pitch Bend"));
    pitchBendSlider->setWhatsThis(QStringLiteral(
        "<b>Pitch Bend Slider.</b> Sends pitch change messages to the current input."));
    pitchIcon = new QLabel(this);
    pitchColumn =
        sliderOverIcon(pitchBendSlider, pitchIcon, QStringLiteral(":/icons/pitch_16x16.png"));
    rowLayout->addLayout(pitchColumn, 0);

    modulationSlider = new MIDICCSlider(kModulationController, this);
    modulationSlider->setToolTip(QStringLiteral("Modulation"));
    modulationSlider->setWhatsThis(QStringLiteral(
        "<b>Modulation Slider.</b> Sends modulation (CC1) messages to the current input."));
    ccIcon = new QLabel(this);
    modulationColumn =
        sliderOverIcon(modulationSlider, ccIcon, QStringLiteral(":/icons/cc_16x16.png"));
    rowLayout->addLayout(modulationColumn, 0);

    keyboardScrollArea = new KeyboardScrollArea(this);
    keyboardScrollArea->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    keyboardScrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    keyboard = new AllNotesKeyboardWidget;
    keyboardScrollArea->setWidget(keyboard);
    rowLayout->addWidget(keyboardScrollArea, 1);

    setFixedHeight(sizeHint().height());
}

void CurrentRouteKeyboardWidget::_makeConnections()
{
    connect(setupManager, &MIDIRoutingSetupManager::currentRoutingSetupAboutToBeGivenUp, this,
            &CurrentRouteKeyboardWidget::_currentRoutingSetupAboutToBeGivenUpSLOT);
    connect(setupManager, &MIDIRoutingSetupManager::currentRoutingSetupSwitchedTo, this,
            &CurrentRouteKeyboardWidget::_currentRoutingSetupSwitchedToSLOT);
    connect(setupManager, &MIDIRoutingSetupManager::currentRoutingSetupCleared, this,
            &CurrentRouteKeyboardWidget::_currentRoutingSetupClearedSLOT);
    connect(pitchBendSlider, &PitchBendSlider::userChangedValueTo, this,
            &CurrentRouteKeyboardWidget::_userChangedPitchBendValueToSLOT);
    connect(modulationSlider, qOverload<BYTE, BYTE>(&MIDICCSlider::userChangedValueTo), this,
            &CurrentRouteKeyboardWidget::_userChangedCCValueToSLOT);
    connect(keyboard, &AllNotesKeyboardWidget::notePressed, this,
            &CurrentRouteKeyboardWidget::_userPressedNoteSLOT);
    connect(keyboard, &AllNotesKeyboardWidget::noteReleased, this,
            &CurrentRouteKeyboardWidget::_userReleasedNoteSLOT);
    // What the input receives is recorded by the engine, on a receive thread
    // or inside the routing lock on the GUI thread; the panel looks at the
    // followed input's record once per event-loop turn in which passes
    // recorded something.
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &CurrentRouteKeyboardWidget::_routeReceivedSLOT);
}

void CurrentRouteKeyboardWidget::_initFromCurrentSetup()
{
    _disconnectFromCurrentRoutingSetup();
    followedSetup = setupManager->getCurrentRoutingSetup();
    if (followedSetup) {
        _initFromCurrentRoute(true);
        _connectToCurrentRoutingSetup();
        return;
    }
    _releaseBendOnFollowedRoute();
    _disconnectFromCurrentRoute();
    followedRoute.clear();
    _makeInactive();
}

void CurrentRouteKeyboardWidget::_initFromCurrentRoute(bool reconnect)
{
    if (reconnect) {
        MIDIRoute* activeRoute = followedSetup ? followedSetup->getActiveRoute() : nullptr;
        if (activeRoute != followedRoute.data()) {
            _releaseBendOnFollowedRoute();
        }
        _disconnectFromCurrentRoute();
        followedRoute = activeRoute;
        if (!followedRoute) {
            _makeInactive();
            return;
        }
        _connectToCurrentRoute();
    }
    if (!followedRoute) {
        return;
    }

    const RouteSnapshot snapshot(followedRoute);

    setEnabled(true);
    keyboard->reset();
    for (const RouteSnapshot::Keyswitch& keyswitch : snapshot.keyswitches) {
        // When two outputs share a value, the later one's name stays.
        keyboard->getKeyWidgetForNote(keyswitch.note)->showAsKeyswitch(true, keyswitch.outputName);
    }
    pitchBendSlider->setCurrentValue(snapshot.lastPitchBend);
    modulationSlider->setCurrentValue(snapshot.lastModulation);
    bendSeen = snapshot.lastPitchBend;
    modulationSeen = snapshot.lastModulation;
    receivedNotesSeen = snapshot.receivedNotes;
    for (int note = 0; note < 128; ++note) {
        if (snapshot.soundingVelocity[size_t(note)] >= 0) {
            keyboard->showNotePressed(note, snapshot.soundingVelocity[size_t(note)]);
        }
    }
}

void CurrentRouteKeyboardWidget::_connectToCurrentRoutingSetup()
{
    if (!followedSetup) {
        return;
    }
    // A Note On of note 21 switches the active input on a receive thread.
    connect(followedSetup, &MIDIRoutingSetup::activeRouteChangedTo, this,
            &CurrentRouteKeyboardWidget::_activeRouteChangedToSLOT, Qt::QueuedConnection);
}

void CurrentRouteKeyboardWidget::_disconnectFromCurrentRoutingSetup()
{
    if (followedSetup) {
        disconnect(followedSetup, &MIDIRoutingSetup::activeRouteChangedTo, this,
                   &CurrentRouteKeyboardWidget::_activeRouteChangedToSLOT);
    }
}

// The connections to the followed input, listed once for connecting and
// disconnecting alike. What it receives is not among them: the panel reads
// that from the input's record (_routeReceivedSLOT).
template <typename Wire> void CurrentRouteKeyboardWidget::_forEachRouteConnection(Wire wire)
{
    using Self = CurrentRouteKeyboardWidget;
    // Edits: emitted on the GUI thread.
    wire(&MIDIRoute::outputActivationMethodChangedTo,
         &Self::_activeRouteOutputActivationMethodChangedToSLOT, Qt::AutoConnection);
    wire(&MIDIRoute::outputActivationSpecificityChangedTo,
         &Self::_activeRouteOutputActivationSpecificityChangedToSLOT, Qt::AutoConnection);
    wire(&MIDIRoute::outputValueOrRangeChanged, &Self::_activeRouteOutputValueOrRangedChangedSLOT,
         Qt::AutoConnection);
    wire(&MIDIRoute::MIDIOutputNameChanged, &Self::_activeRouteOutputNameChangedSLOT,
         Qt::AutoConnection);
    wire(&MIDIRoute::midiOutputAdded, &Self::_activeRouteOutputAddedSLOT, Qt::AutoConnection);
    wire(&MIDIRoute::midiOutputRemoved, &Self::_activeRouteOutputRemovedSLOT, Qt::AutoConnection);
}

void CurrentRouteKeyboardWidget::_connectToCurrentRoute()
{
    MIDIRoute* route = followedRoute;
    if (!route) {
        return;
    }
    _forEachRouteConnection([this, route](auto signal, auto slot, Qt::ConnectionType type) {
        connect(route, signal, this, slot, type);
    });
}

void CurrentRouteKeyboardWidget::_disconnectFromCurrentRoute()
{
    MIDIRoute* route = followedRoute;
    if (!route) {
        return;
    }
    _forEachRouteConnection([this, route](auto signal, auto slot, Qt::ConnectionType) {
        disconnect(route, signal, this, slot);
    });
}

void CurrentRouteKeyboardWidget::_makeInactive()
{
    // A key or slider handle held with the mouse is let go by the keyboard
    // and the sliders themselves when they are disabled.
    keyboard->reset();
    pitchBendSlider->setCurrentValue(kBendCentre);
    modulationSlider->setCurrentValue(0);
    setEnabled(false);
}

void CurrentRouteKeyboardWidget::_releaseBendOnFollowedRoute()
{
    // The spring-back would otherwise finish its glide on the next input.
    pitchBendSlider->stopSpringBack();
    if (_canPlayInto(followedRoute) && bendOffCentre) {
        followedRoute->injectPitchBendMessage(kBendCentre);
    }
    bendOffCentre = false;
}
