/*
 * Maps each MIDIDataTransform to its open editor dialog, through one shared instance. Editing a
 * transform that already has a dialog brings that dialog forward. Otherwise a top-level dialog is
 * made at its size hint, registered, moved to the remembered place if it is reachable, and shown.
 * Registration fills three hashes together: dialog by transform, transform by QObject address, and
 * the signal connections. Unregistering happens only on a dialog's dialogClosed signal; a
 * destroyed transform or closeAllTransformEditors only closes dialogs.
 */
#include "editors/TransformDialogManager.h"

#include "editors/MIDIDataTransformEditorDialog.h"
#include "model/MIDIDataTransform.h"

#include <QGuiApplication>
#include <QScreen>

namespace {

// Whether a dialog placed at pos shows its title strip on some screen. A
// setup made on a desk with more or larger screens than the stage laptop
// remembers places that no screen shows.
// The place comes from the setup file as any pair of ints, so the strip is
// compared in 64 bits: a QRect built from it could overflow.
bool isReachablePlace(const QPoint& pos, const QSize& size)
{
    const qint64 left = pos.x();
    const qint64 top = pos.y();
    // Example: a dialog 400 wide placed at (3000, 100), with one screen whose available area spans
    // x 0..1920, fails the left test because 3000 is not below 1920, so the dialog keeps its
    // default place.
    const qint64 right = left + qMax(size.width(), 1);
    const qint64 bottom = top + 30;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (const QScreen* screen : screens) {
        const QRect area = screen->availableGeometry();
        if (left < qint64(area.x()) + area.width() && right > area.x() &&
            top < qint64(area.y()) + area.height() && bottom > area.y()) {
            return true;
        }
    }
    return false;
}

} // namespace

TransformDialogManager* TransformDialogManager::GetInstance()
{
    // Function-local static: made once on the first call, with no parent.
    static TransformDialogManager* instance = new TransformDialogManager;
    return instance;
}

bool TransformDialogManager::hasEditorForTransform(MIDIDataTransform* mdt) const
{
    return transformDialogs.contains(mdt);
}

QDialog* TransformDialogManager::getEditorForTransform(MIDIDataTransform* mdt) const
{
    return transformDialogs.value(mdt, nullptr);
}

void TransformDialogManager::editMIDIDataTransform(MIDIDataTransform* mdt)
{
    if (!mdt) {
        return;
    }
    if (QDialog* open = transformDialogs.value(mdt, nullptr)) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* dialog = new MIDIDataTransformEditorDialog(mdt, nullptr);
    // Sized before the reachability test so that test sees the final size.
    dialog->setFixedSize(dialog->sizeHint());
    _registerDialog(mdt, dialog);
    if (mdt->hasEditorPosition() && isReachablePlace(mdt->getEditorPosition(), dialog->size())) {
        dialog->move(mdt->getEditorPosition());
    }
    dialog->show();
    dialog->raise();
}

void TransformDialogManager::closeAllTransformEditors()
{
    // Keys are copied first because a close can lead to _dialogClosedSLOT removing entries while
    // this loop runs; each dialog is looked up again in case it is already gone.
    const QList<MIDIDataTransform*> transforms = transformDialogs.keys();
    for (MIDIDataTransform* mdt : transforms) {
        if (QDialog* dialog = transformDialogs.value(mdt, nullptr)) {
            dialog->close();
        }
    }
}

void TransformDialogManager::_registerDialog(MIDIDataTransform* mdt,
                                             MIDIDataTransformEditorDialog* dialog)
{
    transformDialogs.insert(mdt, dialog);
    // Lets _mdtDestroyedSLOT turn the QObject* from destroyed() back into the key without casting
    // an object that is being torn down.
    transformsByObject.insert(mdt, mdt);
    dialogConnections.insert(
        mdt, {connect(mdt, &QObject::destroyed, this, &TransformDialogManager::_mdtDestroyedSLOT),
              connect(dialog, &MIDIDataTransformEditorDialog::dialogClosed, this,
                      &TransformDialogManager::_dialogClosedSLOT),
              connect(dialog, &MIDIDataTransformEditorDialog::closeAllRequested, this,
                      &TransformDialogManager::closeAllTransformEditors)});
}

void TransformDialogManager::_unregisterDialog(MIDIDataTransform* mdt,
                                               MIDIDataTransformEditorDialog* dialog)
{
    for (const QMetaObject::Connection& connection : dialogConnections.take(mdt)) {
        disconnect(connection);
    }
    transformDialogs.remove(mdt);
    transformsByObject.remove(mdt);
    // Hidden, detached and deleted later rather than at once, since this runs from the dialog's
    // own dialogClosed signal.
    dialog->hide();
    if (dialog->parentWidget()) {
        dialog->setParent(nullptr);
    }
    dialog->deleteLater();
}

void TransformDialogManager::_mdtDestroyedSLOT(QObject* mdt)
{
    // Only the address is used: the transform is mid-destruction.
    MIDIDataTransform* key = transformsByObject.value(mdt, nullptr);
    if (QDialog* dialog = key ? transformDialogs.value(key, nullptr) : nullptr) {
        dialog->close();
    }
}

void TransformDialogManager::_dialogClosedSLOT(MIDIDataTransform* transformObj)
{
    // Every dialog stored here was registered as a MIDIDataTransformEditorDialog, which the cast
    // relies on.
    auto* dialog =
        static_cast<MIDIDataTransformEditorDialog*>(transformDialogs.value(transformObj, nullptr));
    if (dialog) {
        _unregisterDialog(transformObj, dialog);
    }
}
