#pragma once

// What a setup may still take. The loader refuses a file that holds more
// than its limits (SetupXmlLimits: items per list, objects per input and in
// all, the length of a name), so a setup grown past them in the window
// would save, and then never open again. The model's own operations that
// make objects (creating and duplicating inputs, outputs, patches,
// initializers and transforms, cloning patches) ask here first and make
// nothing when there is no room; pasting asks through the loader's count
// (SetupReadBudget), and the output merger for the whole merge. Names are
// kept within the length the loader takes. The counts are the loader's: an
// object is an input, output, patch, initializer or transform.
//
// The room... functions answer with the reason, the limit in the
// musician's words and what to do, or with an empty text when the
// container may take what is asked. The allows... functions ask the same
// for what one operation adds, and post the reason when it may not (as an
// error, the way a refused paste is posted), so that the command that asked
// for it says why nothing happened. GUI thread only.

#include <QString>
#include <QtGlobal>

class MIDIOutput;
class MIDIPatchTarget;
class MIDIRoute;
class MIDIRoutingSetup;
struct SetupXmlLimits;

class SetupCapacity
{
public:
    // The limits that files are opened with.
    static const SetupXmlLimits& limits();

    // Objects as the loader counts them: the patch, its initializers and
    // transforms; the output and its patches with theirs; everything an
    // input holds (the input itself not); everything, inputs too.
    static qint64 objectsOf(const MIDIPatchTarget* patch);
    static qint64 objectsOf(const MIDIOutput* output);
    static qint64 objectsHeldBy(const MIDIRoute* input);
    static qint64 objectsOf(const MIDIRoutingSetup* setup);
    // The outputs and patches of an input, which the setup view shows each
    // as a widget of its own.
    static qint64 outputsAndPatchesOf(const MIDIRoute* input);

    // Whether the container may take `items` more items of its list, which
    // together make `objects` objects (the items included). A container
    // that is not in a setup (an output outside an input) is checked as far
    // as it goes.
    static QString roomForInputs(const MIDIRoutingSetup* setup, qint64 items, qint64 objects);
    // (An output's patches count among its objects.)
    static QString roomForOutputs(const MIDIRoute* input, qint64 items, qint64 objects,
                                  qint64 patches);
    static QString roomForPatches(const MIDIOutput* output, qint64 items, qint64 objects);
    static QString roomForInitializers(const MIDIPatchTarget* patch, qint64 items);
    static QString roomForTransforms(const MIDIPatchTarget* patch, qint64 items);
    // For objects that go into the input with no list growing (a patch
    // replaced by a larger one, patches merged into its outputs), of which
    // `outputsAndPatches` are outputs or patches; a negative count always
    // fits.
    static QString roomForObjects(const MIDIRoute* input, qint64 objects,
                                  qint64 outputsAndPatches = 0);

    // Posts "<refused>\n\n<reason>" and returns false when there is a
    // reason; true otherwise.
    static bool allows(const QString& reason, const QString& refused);

    // What the model's operations add: a new input as createNewMIDIRoute
    // makes it (with one output and one patch), a new output as
    // createNewMIDIOutput makes it (with one patch), a new patch, and the
    // copies that the duplicate and clone operations make.
    static bool allowsNewInput(const MIDIRoutingSetup* setup);
    static bool allowsNewOutput(const MIDIRoute* input);
    static bool allowsNewPatch(const MIDIOutput* output);
    static bool allowsNewInitializer(const MIDIPatchTarget* patch);
    static bool allowsNewTransform(const MIDIPatchTarget* patch);
    static bool allowsDuplicateOf(const MIDIRoute* input);
    static bool allowsDuplicateOf(const MIDIOutput* output);
    static bool allowsDuplicateOf(const MIDIPatchTarget* patch);
    static bool allowsCloneOf(const MIDIPatchTarget* patch, const MIDIOutput* into);

    // The longest name the loader takes, in UTF-16 units as QString and
    // QLineEdit count them.
    static int maxNameLength();
    // The name of a duplicate: the source's name with ".dup" appended.
    static QString duplicateName(const QString& sourceName);
};
