/*
 * Shows one initializer as a button in its patch's strip. The constructor looks up the
 * initializer's kind in the registry by name to get the icon. A click opens the initializer's
 * editor. The remove entry hands the base three removal slots: all, from here on, and this one.
 * Each removal slot goes through the initializer's current parent patch and does nothing once it
 * has no parent.
 */
#include "setupview/InitializerWidget.h"

#include "editors/InitializerEditors.h"
#include "model/MIDIPatchInitializer.h"
#include "model/MIDIPatchTarget.h"
#include "processing/InitializerRegistry.h"

InitializerWidget::InitializerWidget(MIDIPatchInitializer* mpi, QWidget* parent)
    : PatchObjectIndicatorWidget(mpi, parent), mpi(mpi)
{
    InitializerRegistryEntry* entry =
        InitializerRegistry::GetInstance()->getRegistryEntryNamed(mpi->getName());
    // A name with no registry entry gets an empty icon path instead of failing.
    _setLookFrom(entry ? entry->getIconPath() : QString(),
                 QStringLiteral("<b>Initializer indicator.</b>  Click to edit the initializer."));
    connect(this, &QPushButton::clicked, this, &InitializerWidget::_clickedSLOT);
}

QString InitializerWidget::_getDescriptionString() const
{
    return mpi->getDescriptionString();
}

bool InitializerWidget::_hasParentPatch() const
{
    return mpi->getParentMIDIPatchTarget() != nullptr;
}

void InitializerWidget::_clickedSLOT()
{
    // Modal, with this button as parent; the editor lets its dialog go on
    // its own should the button go while it runs.
    editMIDIPatchInitializer(mpi, this);
}

void InitializerWidget::_removeTriggeredSLOT()
{
    _scheduleRemoval(&InitializerWidget::_removeAllMPIsSLOT,
                     &InitializerWidget::_removeMPIsFromHereOnSLOT,
                     &InitializerWidget::_removeThisMPISLOT);
}

void InitializerWidget::_removeThisMPISLOT()
{
    // The parent is read when the slot runs, not when the menu was built, so an initializer
    // already taken out of its patch is left alone.
    if (MIDIPatchTarget* patch = mpi->getParentMIDIPatchTarget()) {
        patch->removeMIDIPatchInitializer(mpi, true);
    }
}

void InitializerWidget::_removeAllMPIsSLOT()
{
    if (MIDIPatchTarget* patch = mpi->getParentMIDIPatchTarget()) {
        patch->removeAllMIDIPatchInitializers(true);
    }
}

void InitializerWidget::_removeMPIsFromHereOnSLOT()
{
    if (MIDIPatchTarget* patch = mpi->getParentMIDIPatchTarget()) {
        patch->removeMIDIPatchInitializersFrom(mpi, true);
    }
}
