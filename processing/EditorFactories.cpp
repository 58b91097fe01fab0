// The editor widgets that the registry entries create. This one file is the
// seam between the registries and the editor widgets: it defines how an entry
// makes its editor and instantiates every built-in entry. The kinds without
// parameters show the "(nothing to edit)" label.

#include "editors/CCCopyEditorWidget.h"
#include "editors/CCInitializerEditorWidget.h"
#include "editors/CCMappingWidget.h"
#include "editors/CCNumberChangerEditorWidget.h"
#include "editors/ChannelAftertouchToCCEditorWidget.h"
#include "editors/ConvergeOnNoteEditorWidget.h"
#include "editors/IgnoreCCEditorWidget.h"
#include "editors/MessageInspectorWidget.h"
#include "editors/NoteFilterEditorWidget.h"
#include "editors/NoteOffInitializerEditorWidget.h"
#include "editors/NoteOnInitializerEditorWidget.h"
#include "editors/NoteTransposerEditorWidget.h"
#include "editors/PitchBendInitializerEditorWidget.h"
#include "editors/PitchChangeToCCEditorWidget.h"
#include "editors/ProgChgInitializerEditorWidget.h"
#include "editors/VelocityFilterEditorWidget.h"
#include "editors/VelocityFromCCEditorWidget.h"
#include "editors/VelocityMappingWidget.h"
#include "editors/VelocityToCCEditorWidget.h"
#include "editors/VelocityVariationEditorWidget.h"
#include "editors/VolumeInitializerEditorWidget.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QLabel>

#include <type_traits>

// Builds the kind's editor from the initializer and the parent. This method has no NothingToEdit
// branch, so every initializer pair instantiated below names a real editor.
template <class Kind, class Editor>
QWidget* InitializerRegistryEntryFor<Kind, Editor>::createInitializerEditorWidget(
    MIDIPatchInitializer* initializer, QWidget* parent)
{
    // The editor receives the initializer as a base-type pointer, so each Editor must be
    // constructible from a MIDIPatchInitializer pointer and a QWidget parent.
    return new Editor(initializer, parent);
}

template <class Kind, class Editor>
QWidget*
TransformRegistryEntryFor<Kind, Editor>::createTransformEditorWidget(MIDIDataTransform* transform,
                                                                     QWidget* parent)
{
    // The discarded branch of an if constexpr is not instantiated, so NothingToEdit needs no
    // constructor that takes a transform and a parent; those entries get the shared label instead.
    if constexpr (std::is_same_v<Editor, NothingToEdit>)
        return _createNothingToEditLabelIn(parent);
    else
        return new Editor(transform, parent);
}

// These member templates are defined only in this file, so each Kind and Editor pair is
// instantiated here explicitly. A pair missing from these lists leaves its entry's editor method
// with no definition for other files to link against.
template class InitializerRegistryEntryFor<NoteOnInitializer, NoteOnInitializerEditorWidget>;
template class InitializerRegistryEntryFor<NoteOffInitializer, NoteOffInitializerEditorWidget>;
template class InitializerRegistryEntryFor<ProgChgInitializer, ProgChgInitializerEditorWidget>;
template class InitializerRegistryEntryFor<VolumeInitializer, VolumeInitializerEditorWidget>;
template class InitializerRegistryEntryFor<CCInitializer, CCInitializerEditorWidget>;
template class InitializerRegistryEntryFor<PitchBendInitializer, PitchBendInitializerEditorWidget>;

// Each pair here must be exactly the Kind and Editor that the entry's type names; otherwise the
// instantiation and the use differ, and the definition is still missing.
template class TransformRegistryEntryFor<NoteTransposer, NoteTransposerEditorWidget>;
template class TransformRegistryEntryFor<ConvergeOnNote, ConvergeOnNoteEditorWidget>;
template class TransformRegistryEntryFor<VelocityMapping, VelocityMappingWidget>;
template class TransformRegistryEntryFor<VelocityToCC, VelocityToCCEditorWidget>;
template class TransformRegistryEntryFor<VelocityFromCC, VelocityFromCCEditorWidget>;
// With NothingToEdit as the editor, this instantiation compiles only the label branch, and the
// kind needs no editor header.
template class TransformRegistryEntryFor<MakeMonophonic, NothingToEdit>;
template class TransformRegistryEntryFor<NoteFilter, NoteFilterEditorWidget>;
template class TransformRegistryEntryFor<VelocityFilter, VelocityFilterEditorWidget>;
template class TransformRegistryEntryFor<VelocityVariation, VelocityVariationEditorWidget>;
template class TransformRegistryEntryFor<NoteBlocker, NothingToEdit>;
template class TransformRegistryEntryFor<CCNumberChanger, CCNumberChangerEditorWidget>;
template class TransformRegistryEntryFor<CCMapping, CCMappingWidget>;
template class TransformRegistryEntryFor<CCCopy, CCCopyEditorWidget>;
template class TransformRegistryEntryFor<IgnoreCC, IgnoreCCEditorWidget>;
template class TransformRegistryEntryFor<CCBlocker, NothingToEdit>;
template class TransformRegistryEntryFor<PitchChangeInverter, NothingToEdit>;
template class TransformRegistryEntryFor<PitchChangeToCC, PitchChangeToCCEditorWidget>;
template class TransformRegistryEntryFor<IgnorePitchChange, NothingToEdit>;
template class TransformRegistryEntryFor<ChannelAftertouchToCC, ChannelAftertouchToCCEditorWidget>;
template class TransformRegistryEntryFor<IgnoreChannelAftertouch, NothingToEdit>;
template class TransformRegistryEntryFor<MessageInspector, MessageInspectorWidget>;
