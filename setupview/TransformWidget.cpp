/*
 * Builds the indicator for one transform: the icon from the registry entry matching the
 * transform's name, the help text, and the mute palette while the transform is bypassed. A click
 * is dispatched on the exact set of modifier keys held at that moment. Each action that spans
 * several transforms, or removes one, goes through the parent patch and does nothing when there is
 * none.
 */
#include "setupview/TransformWidget.h"

#include "editors/TransformEditors.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIPatchTarget.h"
#include "processing/TransformRegistry.h"
#include "widgets/ApplicationLook.h"

TransformWidget::TransformWidget(MIDIDataTransform* mdt, QWidget* parent)
    : PatchObjectIndicatorWidget(mdt, parent), mdt(mdt)
{
    _setPaletteForBypassState(mdt->isBypassed());
    TransformRegistryEntry* entry =
        TransformRegistry::GetInstance()->getRegistryEntryForTransformNamed(mdt->getName());
    // When no registry entry matches the transform's name, an empty icon path is passed.
    _setLookFrom(entry ? entry->getIconPath() : QString(),
                 QStringLiteral("<b>Transform indicator.</b>  Click to edit the transform.  "
                                "<b>Shift+click</b> to edit all transforms.  <b>Ctrl+click</b> "
                                "to toggle the transform's bypass state."));
    connect(this, &QPushButton::clicked, this, &TransformWidget::_clickedSLOT);
    connect(mdt, &MIDIDataTransform::bypassChangedTo, this, &TransformWidget::_bypassChangedToSLOT);
}

QString TransformWidget::_getDescriptionString() const
{
    return mdt->getDescriptionString();
}

bool TransformWidget::_hasParentPatch() const
{
    return mdt->getParentMIDIPatchTarget() != nullptr;
}

void TransformWidget::_setPaletteForBypassState(bool bypassed)
{
    // Not bypassed: no palette of its own, so the button keeps following
    // its parents (the output item turns active and back).
    setPalette(bypassed ? getMuteButtonMutedPalette() : QPalette());
}

void TransformWidget::_bypassChangedToSLOT(bool bypassed)
{
    _setPaletteForBypassState(bypassed);
}

void TransformWidget::_clickedSLOT()
{
    // Read before any change, so Ctrl+Shift and Ctrl+Alt set their transforms to the opposite of
    // this one's current state. Example: this one is bypassed, so every targeted transform is set
    // to not bypassed.
    const bool newBypass = !mdt->isBypassed();
    MIDIPatchTarget* patch = mdt->getParentMIDIPatchTarget();
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    // The modifier sets are compared whole. Ctrl+Shift+Alt matches no branch and falls through to
    // opening this transform's editor.
    if (modifiers == Qt::ControlModifier) {
        mdt->toggleBypass();
    } else if (modifiers == (Qt::ControlModifier | Qt::ShiftModifier)) {
        if (patch) {
            patch->setBypassStateForTransforms(newBypass, nullptr);
        }
    } else if (modifiers == (Qt::ControlModifier | Qt::AltModifier)) {
        if (patch) {
            patch->setBypassStateForTransforms(newBypass, mdt);
        }
    } else if (modifiers == Qt::ShiftModifier) {
        if (patch) {
            editAllMIDIDataTransforms(patch);
        }
    } else if (modifiers == Qt::AltModifier) {
        if (patch) {
            editMIDIThisAndRemainingDataTransforms(patch, mdt);
        }
    } else {
        editMIDIDataTransform(mdt);
    }
}

void TransformWidget::_removeTriggeredSLOT()
{
    // Hands the base class the three removal slots in the order all, from here on, this one.
    _scheduleRemoval(&TransformWidget::_removeAllMDTsSLOT,
                     &TransformWidget::_removeMDTsFromHereOnSLOT,
                     &TransformWidget::_removeThisMDTSLOT);
}

// Each removal slot looks up the parent patch at call time, so a transform already detached from
// its patch is left alone.
void TransformWidget::_removeThisMDTSLOT()
{
    if (MIDIPatchTarget* patch = mdt->getParentMIDIPatchTarget()) {
        patch->removeMIDIDataTransform(mdt, true);
    }
}

void TransformWidget::_removeMDTsFromHereOnSLOT()
{
    if (MIDIPatchTarget* patch = mdt->getParentMIDIPatchTarget()) {
        patch->removeMIDIDataTransformsFrom(mdt, true);
    }
}

void TransformWidget::_removeAllMDTsSLOT()
{
    if (MIDIPatchTarget* patch = mdt->getParentMIDIPatchTarget()) {
        patch->removeAllMIDIDataTransforms(true);
    }
}
