// The editor widgets that the registry entries create. This one file is the
// seam between the registries and the editor widgets: the kinds without
// parameters show the "(nothing to edit)" label for good; every other entry
// shows the same label until its editor widget takes its place here.

#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QLabel>

QWidget* NoteOnIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* NoteOffIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* ProgChgIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VolumeInitIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCInitIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* PitchBendInitIRE::createInitializerEditorWidget(MIDIPatchInitializer*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* NoteTransposerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* ConvergeOnNoteTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VelocityMappingTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VelocityToCCTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VelocityFromCCTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* MakeMonophonicTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* NoteFilterTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VelocityFilterTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* VelocityVariationTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* NoteBlockerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCNumberChangerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCMappingTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCCopyTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* IgnoreCCTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* CCBlockerTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* PitchChangeInverterTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* PitchChangeToCCTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* IgnorePitchChangeTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* ChannelAftertouchToCCTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* IgnoreChannelAftertouchTRE::createTransformEditorWidget(MIDIDataTransform*,
                                                                 QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}

QWidget* MessageInspectorTRE::createTransformEditorWidget(MIDIDataTransform*, QWidget* parent)
{
    return _createNothingToEditLabelIn(parent);
}
