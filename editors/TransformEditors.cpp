/*
 * Free functions that open transform editors through the shared TransformDialogManager, and that
 * build and run the value-map context menu. The bulk openers walk a patch's transform chain by
 * index and hand each transform to the single-transform opener. The menu is built with the caller
 * as parent, and each action is wired to a transform operation. The runner executes the menu
 * modally, then schedules its deletion if it still exists.
 */
#include "editors/TransformEditors.h"

#include "editors/TransformDialogManager.h"
#include "model/MIDIDataTransform.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIMEUtils.h"

#include <QIcon>
#include <QMenu>
#include <QPointer>

void editMIDIDataTransform(MIDIDataTransform* mdt)
{
    TransformDialogManager::GetInstance()->editMIDIDataTransform(mdt);
}

void editAllMIDIDataTransforms(MIDIPatchTarget* mpt)
{
    const int count = mpt->getNumMIDIDataTransforms();
    for (int index = 0; index < count; ++index) {
        editMIDIDataTransform(mpt->getMIDIDataTransformAtIndex(index));
    }
}

void editMIDIThisAndRemainingDataTransforms(MIDIPatchTarget* mpt, MIDIDataTransform* mdt)
{
    // Checked first so getIndexOfMIDIDataTransform is only asked about a transform the patch
    // holds.
    if (!mpt->hasMIDIDataTransform(mdt)) {
        return;
    }
    const int count = mpt->getNumMIDIDataTransforms();
    for (int index = mpt->getIndexOfMIDIDataTransform(mdt); index < count; ++index) {
        editMIDIDataTransform(mpt->getMIDIDataTransformAtIndex(index));
    }
}

QMenu* createValueMapMenuForTransform(MIDIDataTransform* mdt, QWidget* parent)
{
    auto* menu = new QMenu(parent);
    const auto addEntry = [menu, mdt](const char* text, const char* icon,
                                      void (MIDIDataTransform::*operation)()) {
        QAction* action =
            menu->addAction(QIcon(QString::fromLatin1(icon)), QString::fromLatin1(text));
        // mdt is the receiver, so each action's connection goes away with the transform.
        QObject::connect(action, &QAction::triggered, mdt, operation);
        return action;
    };
    addEntry("Set To Default", ":/icons/default_map_16x16.png",
             &MIDIDataTransform::setMappingToDefault);
    menu->addSeparator();
    addEntry("Sine Ramp Up", ":/icons/sine_ramp_16x16.png",
             &MIDIDataTransform::setMappingToSineRampUp);
    menu->addSeparator();
    addEntry("Reverse", ":/icons/reverse_16x16.png", &MIDIDataTransform::reverseMapping);
    addEntry("Invert", ":/icons/invert_16x16.png", &MIDIDataTransform::invertMapping);
    menu->addSeparator();
    addEntry("Ceiling", ":/icons/ceiling_16x16.png", &MIDIDataTransform::setAllMappingValuesToMax);
    addEntry("Floor", ":/icons/floor_16x16.png", &MIDIDataTransform::setAllMappingValuesToMin);
    menu->addSeparator();
    addEntry("Copy", ":/icons/copy_16x16.png", &MIDIDataTransform::copyValueMapToClipboard);
    QAction* paste = addEntry("Paste", ":/icons/paste_16x16.png",
                              &MIDIDataTransform::pasteValueMapFromClipboard);
    // Fixed when the menu is built; later clipboard changes do not update it.
    paste->setEnabled(doesClipboardHaveValueMap());
    return menu;
}

void doContextMenuForTransformAtGlobalPos(MIDIDataTransform* mdt, const QPoint& globalPos,
                                          QWidget* parent)
{
    // The editor that asked may go while the menu runs (its transform
    // destroyed, its dialog closed), and the menu with it.
    QPointer<QMenu> menu = createValueMapMenuForTransform(mdt, parent);
    // exec runs a nested event loop and returns once the menu closes, whether by a choice or by
    // dismissal.
    menu->exec(globalPos);
    if (menu) {
        // Detached so the menu no longer depends on the parent's lifetime, then freed on a later
        // event-loop pass.
        menu->setParent(nullptr);
        menu->deleteLater();
    }
}
