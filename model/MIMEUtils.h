#pragma once

// The program's clipboard and drag-and-drop payloads. GUI thread only; every
// put function replaces what the system clipboard held.
//
// Outputs, patches and patch lists travel as small XML documents in the
// setup file's own text form, made of the setup file's elements. They are
// read with the same tolerant loader as files, and a payload that does not
// load, or whose root element is not the payload's own, counts as no
// payload at all: the tests say false, the names are "", and nothing is
// created. So pasting or replacing with damaged data never puts a blank
// object in place of the user's. A payload of the right kind that holds
// more than a document may (more than a list or an input may hold, a name
// too long) is offered like any other; creating from it makes nothing and
// posts the reason, which names the limit. So does creating from the
// clipboard an output, a patch or a list of patches that would take the
// input, its list or the setup past those limits: a setup saved after such a
// paste would not open again. Both are counted by the readers' own classes
// (SetupReadBudget), before anything is made.
//
// Objects created from a payload are live (their ports are taken) but are
// not added to any list: the caller adds them, in the same step, or deletes
// them. Messages their readers raise are posted once the payload is read.

#include <QByteArray>
#include <QDomDocument>
#include <QList>
#include <QString>

class MIDIOutput;
class MIDIPatchTarget;
class MIDIRoute;
class QMimeData;

constexpr char MIDIOutputMimeType[] = "x-application/Plexwyn-MIDIOutputXML";
constexpr char MIDIPatchTargetMimeType[] = "x-application/Plexwyn-MIDIPatchTargetXML";
constexpr char MIDIPatchTargetListMimeType[] = "x-application/Plexwyn-MIDIPatchTargetListXML";
constexpr char ValueMapMimeType[] = "x-application/Plexwyn-ValueMap-AsString";

// The document type names and root elements of the XML payloads.
constexpr char MIDIOutputPayloadTypeName[] = "MIDIOutput_XML";
constexpr char MIDIPatchTargetPayloadTypeName[] = "MIDIPatchTarget_XML";
constexpr char MIDIPatchTargetListPayloadTypeName[] = "MIDIPatchTargetList_XML";
constexpr char MIDIOutputPayloadRootTag[] = "MIDIOutput";
constexpr char MIDIPatchTargetPayloadRootTag[] = "MIDIPatchTarget";
constexpr char MIDIPatchTargetListPayloadRootTag[] = "MIDIPatchTargets";

// The system clipboard -------------------------------------------------------

void putMIDIOutputInClipboard(MIDIOutput* output);
void putMIDIPatchTargetInClipboard(MIDIPatchTarget* patch);
// Every patch of the output, in list order.
void putMIDIPatchTargetsInClipboard(MIDIOutput* output);
// A value map travels as exactly its characters, one byte each (Latin-1; a
// character above U+00FF becomes '?'), with no header and no terminator.
void putValueMapInClipboardAsString(const QString& valueMapString);
void putTextInClipboard(const QString& text);

bool doesClipboardHaveMIDIOutput();
bool doesClipboardHaveMIDIPatchTarget();
// False also for a list that holds no patch.
bool doesClipboardHaveMIDIPatchTargetList();
bool doesClipboardHaveValueMap();

// Null when there is no output payload. The output is built with the input
// as parent and takes it over as active output when the payload says so.
MIDIOutput* createMIDIOutputFromClipboard(MIDIRoute* route);
// Null when there is no single-patch payload. The patch is to be added to
// the output, or, when `replacing` is given, to take that patch's place.
MIDIPatchTarget* createMIDIPatchTargetFromClipboard(MIDIOutput* output,
                                                    const MIDIPatchTarget* replacing = nullptr);
// Empty when there is no patch-list payload.
QList<MIDIPatchTarget*> createMIDIPatchTargetListFromClipboard(MIDIOutput* output);

QString getClipboardMIDIOutputName();
QString getClipboardMIDIPatchTargetName();
// How many patches createMIDIPatchTargetListFromClipboard would create.
int getClipboardMIDIPatchTargetListSize();
// The payload's bytes as Latin-1 characters; "" when there is none.
QString getValueMapFromClipboardAsString();

// Drops -----------------------------------------------------------------------

// A dropped setup file: a URL whose local path ends in ".ms" (case-sensitive)
// and names an existing file (not a folder).
bool doesMIMEDataContainSetupFile(const QMimeData* mimeData);
// The absolute path of the first dropped setup file; "" when there is none.
QString getSetupFilePathFromMimeData(const QMimeData* mimeData);

// Payload bytes, wherever they come from ---------------------------------------

QByteArray makeMIDIOutputPayload(MIDIOutput* output);
QByteArray makeMIDIPatchTargetPayload(MIDIPatchTarget* patch);
QByteArray makeMIDIPatchTargetListPayload(MIDIOutput* output);

// The loaded payload when it loads and its root element has the given tag;
// a null document otherwise. (Keep the document while using its elements:
// an element outlived by nothing of its document must not be read.)
QDomDocument loadPayload(const QByteArray& payload, const QString& rootTag);

MIDIOutput* createMIDIOutputFromPayload(const QByteArray& payload, MIDIRoute* route);
MIDIPatchTarget* createMIDIPatchTargetFromPayload(const QByteArray& payload, MIDIOutput* output);
QList<MIDIPatchTarget*> createMIDIPatchTargetListFromPayload(const QByteArray& payload,
                                                             MIDIOutput* output);
// The patch elements directly below the list's root, as creation takes them.
int countMIDIPatchTargetsInPayload(const QByteArray& payload);
