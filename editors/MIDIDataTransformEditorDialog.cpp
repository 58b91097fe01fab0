/*
 * Builds and runs the modeless editor of one transform. The constructor lays out the header, the
 * kind's editor and the Close button, then connects the transform's bypass signal, the Bypass
 * button and the live notifier. Every move stores the dialog's position in the transform through
 * liveTransform, which skips the store once the transform is going. The first reject stores the
 * position again and emits the close signals; any later reject only hides the dialog.
 */
#include "editors/MIDIDataTransformEditorDialog.h"

#include "midi/LiveDisplayNotifier.h"
#include "model/MIDIDataTransform.h"
#include "processing/TransformRegistry.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/DropShadowLabel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

MIDIDataTransformEditorDialog::MIDIDataTransformEditorDialog(MIDIDataTransform* mdt,
                                                             QWidget* parent)
    : QDialog(parent), transform(mdt), liveTransform(mdt)
{
    // The hint is added to the existing flags, so the frame and title buttons stay while the
    // dialog floats above other windows.
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    // The order matters: _makeConnections uses the activity indicator, the Bypass button and the
    // button box that _buildUI creates.
    _buildUI();
    _makeConnections();
}

void MIDIDataTransformEditorDialog::_buildUI()
{
    const QString name = transform->getName();
    TransformRegistryEntry* entry =
        TransformRegistry::GetInstance()->getRegistryEntryForTransformNamed(name);
    // A null entry leaves the path empty, so no window icon is set and the icon label gets a 0x0
    // pixmap.
    const QString iconPath = entry ? entry->getIconPath() : QString();

    mainLayout = new QVBoxLayout(this);
    if (!iconPath.isEmpty()) {
        setWindowIcon(QIcon(iconPath));
    }

    QFont titleFont = getTitleFont();
    titleFont.setBold(true);

    headerLayout = new QHBoxLayout;
    mainLayout->addLayout(headerLayout, 0);

    activityIndicator = new ActivityIndicator(this);
    activityIndicator->setFixedSize(12, 12);
    activityIndicator->setToolTip(QStringLiteral("Transform Activity Indicator"));
    activityIndicator->setWhatsThis(
        QStringLiteral("<b>Transform activity indicator.</b>  Blinks when this transform "
                       "operates on any MIDI data."));
    headerLayout->addWidget(activityIndicator, 0, Qt::AlignVCenter);

    iconLabel = new QLabel(this);
    const QPixmap icon = iconPath.isEmpty() ? QPixmap() : QPixmap(iconPath);
    iconLabel->setPixmap(icon);
    iconLabel->setFixedSize(icon.size());
    headerLayout->addWidget(iconLabel, 0, Qt::AlignVCenter);

    nameLabel = new DropShadowLabel(this);
    nameLabel->setFont(titleFont);
    nameLabel->setText(name);
    nameLabel->setToolTip(QStringLiteral("Transform Name"));
    nameLabel->setWhatsThis(
        QStringLiteral("<b>Transform name label.</b>  Gives the name/type of this transform."));
    headerLayout->addWidget(nameLabel, 1, Qt::AlignVCenter);

    headerLayout->addSpacing(10);
    // The name label has stretch 1 and takes the spare width; the 10-pixel spacing keeps the
    // Bypass button clear of the name.
    headerLayout->addStretch(0);

    bypassButton = new QPushButton(QStringLiteral("Bypass"), this);
    bypassButton->setDefault(false);
    bypassButton->setAutoDefault(false);
    // With no focus and no default role, a click does not take focus from a number entry, and
    // Return in that entry cannot toggle bypass.
    bypassButton->setFocusPolicy(Qt::NoFocus);
    bypassButton->setToolTip(QStringLiteral("Bypass Toggle"));
    bypassButton->setWhatsThis(QStringLiteral(
        "<b>Bypass toggle button.</b>  Click to toggle the bypass state of this transform."));
    // Shows the current state before any bypassChangedTo can arrive.
    _setBypassButtonPaletteForBypassed(transform->isBypassed());
    headerLayout->addWidget(bypassButton, 0, Qt::AlignVCenter);

    mainLayout->addSpacing(10);

    // This is null when no editor exists for the kind; a label then takes its place, so mainLayout
    // always gets a widget.
    editorWidget = createEditorForTransform(transform, this);
    if (editorWidget) {
        setWindowTitle(QStringLiteral("Edit ") + name);
    } else {
        const QString unknown = QStringLiteral("(unknown transform type)");
        setWindowTitle(QStringLiteral("Edit ") + unknown);
        editorWidget = new QLabel(unknown, this);
    }
    mainLayout->addWidget(editorWidget, 0);

    mainLayout->addSpacing(7);

    buttonBox = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttonBox->setCenterButtons(true);
    QPushButton* closeButton = buttonBox->button(QDialogButtonBox::Close);
    // Return finishes a number entry; as the dialog's default it would go on
    // to close the editor the value was typed into.
    closeButton->setAutoDefault(false);
    closeButton->setToolTip(QStringLiteral("Close"));
    closeButton->setWhatsThis(
        QStringLiteral("<b>Close button.</b>  Click to close this transform editor.  "
                       "<b>Shift+click</b> to close all open transform editors."));
    mainLayout->addWidget(buttonBox, 0);
}

void MIDIDataTransformEditorDialog::_makeConnections()
{
    // The button colour follows the model, so a bypass toggled elsewhere also shows here.
    connect(transform, &MIDIDataTransform::bypassChangedTo, this,
            &MIDIDataTransformEditorDialog::_mdtBypassedChangedToSLOT);
    // Passes count what the transform handled, on a receive thread or inside
    // the routing lock on the GUI thread; the light looks at the count once
    // per event-loop turn in which passes recorded something.
    activityIndicator->showActivityCount(transform->getActivityCount());
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &MIDIDataTransformEditorDialog::_liveStateChangedSLOT);
    // The button only asks for a toggle; its colour changes when the transform reports the new
    // state.
    connect(bypassButton, &QPushButton::clicked, transform, &MIDIDataTransform::toggleBypass);
    // close() reaches QDialog's closeEvent, which calls reject() on a visible dialog, so Close
    // runs the same once-only steps as Escape.
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QWidget::close);
}

void MIDIDataTransformEditorDialog::_mdtBypassedChangedToSLOT(bool bypassed)
{
    _setBypassButtonPaletteForBypassed(bypassed);
}

void MIDIDataTransformEditorDialog::_liveStateChangedSLOT()
{
    // Once the transform's destruction has begun, the light is no longer updated.
    if (liveTransform) {
        activityIndicator->showActivityCount(liveTransform->getActivityCount());
    }
}

void MIDIDataTransformEditorDialog::_setBypassButtonPaletteForBypassed(bool bypassed)
{
    // When not bypassed, the button takes the dialog's own palette, which undoes the muted
    // colours.
    bypassButton->setPalette(bypassed ? getMuteButtonMutedPalette() : palette());
}

void MIDIDataTransformEditorDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    // The position is stored after the base handler, on every move, not only at closing.
    _updateEditorPosition();
}

void MIDIDataTransformEditorDialog::closeEvent(QCloseEvent* event)
{
    QDialog::closeEvent(event);
}

void MIDIDataTransformEditorDialog::reject()
{
    // A second closing, such as close() after an earlier reject, only hides the dialog: the
    // position is not stored again and no signal goes out.
    if (closed) {
        QDialog::reject();
        return;
    }
    closed = true;
    // The dialog hides first, then stores its position; the signals go last, so no step of reject
    // runs after the manager has heard of the closing.
    QDialog::reject();
    _updateEditorPosition();
    _emitCloseSignals();
}

void MIDIDataTransformEditorDialog::_updateEditorPosition()
{
    if (liveTransform) {
        liveTransform->setEditorPosition(pos());
    }
}

void MIDIDataTransformEditorDialog::_emitCloseSignals()
{
    // The modifiers are read at the moment of closing, so a Shift+click on Close also asks every
    // editor to close.
    if (QApplication::keyboardModifiers() & Qt::ShiftModifier) {
        emit closeAllRequested();
    }
    // This is emitted on every first closing, after closeAllRequested when Shift is held; the raw
    // pointer still identifies the dialog after liveTransform has emptied.
    emit dialogClosed(transform);
}
