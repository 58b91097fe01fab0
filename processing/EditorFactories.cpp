// The editor widgets that the registry entries create. This one file is the
// seam between the registries and the editor widgets; the kinds without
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

QWidget* NoteOnIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                  QWidget* parent)
{
    return new NoteOnInitializerEditorWidget(initializer, parent);
}

QWidget* NoteOffIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                   QWidget* parent)
{
    return new NoteOffInitializerEditorWidget(initializer, parent);
}

QWidget* ProgChgIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                   QWidget* parent)
{
    return new ProgChgInitializerEditorWidget(initializer, parent);
}

QWidget* VolumeInitIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                      QWidget* parent)
{
    return new VolumeInitializerEditorWidget(initializer, parent);
}

QWidget* CCInitIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                  QWidget* parent)
{
    return new CCInitializerEditorWidget(initializer, parent);
}

QWidget* PitchBendInitIRE::createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                         QWidget* parent)
{
    return new PitchBendInitializerEditorWidget(initializer, parent);
}

QWidget* NoteTransposerTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                        QWidget* parent)
{
    return new NoteTransposerEditorWidget(transform, parent);
}

QWidget* ConvergeOnNoteTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                        QWidget* parent)
{
    return new ConvergeOnNoteEditorWidget(transform, parent);
}

QWidget* VelocityMappingTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                         QWidget* parent)
{
    return new VelocityMappingWidget(transform, parent);
}

QWidget* VelocityToCCTRE::createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent)
{
    return new VelocityToCCEditorWidget(transform, parent);
}

QWidget* VelocityFromCCTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                        QWidget* parent)
{
    return new VelocityFromCCEditorWidget(transform, parent);
}

QWidget* MakeMonophonicTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* NoteFilterTRE::createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent)
{
    return new NoteFilterEditorWidget(transform, parent);
}

QWidget* VelocityFilterTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                        QWidget* parent)
{
    return new VelocityFilterEditorWidget(transform, parent);
}

QWidget* VelocityVariationTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                           QWidget* parent)
{
    return new VelocityVariationEditorWidget(transform, parent);
}

QWidget* NoteBlockerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCNumberChangerTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                         QWidget* parent)
{
    return new CCNumberChangerEditorWidget(transform, parent);
}

QWidget* CCMappingTRE::createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent)
{
    return new CCMappingWidget(transform, parent);
}

QWidget* CCCopyTRE::createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent)
{
    return new CCCopyEditorWidget(transform, parent);
}

QWidget* IgnoreCCTRE::createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent)
{
    return new IgnoreCCEditorWidget(transform, parent);
}

QWidget* CCBlockerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* PitchChangeInverterTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* PitchChangeToCCTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                         QWidget* parent)
{
    return new PitchChangeToCCEditorWidget(transform, parent);
}

QWidget* IgnorePitchChangeTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* ChannelAftertouchToCCTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                               QWidget* parent)
{
    return new ChannelAftertouchToCCEditorWidget(transform, parent);
}

QWidget* IgnoreChannelAftertouchTRE::createTransformEditorWidget(MIDIDataTransform*,
                                                                 QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* MessageInspectorTRE::createTransformEditorWidget(MIDIDataTransform* transform,
                                                          QWidget* parent)
{
    return new MessageInspectorWidget(transform, parent);
}
