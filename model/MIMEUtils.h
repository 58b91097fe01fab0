#pragma once

// The program's clipboard and drag-and-drop payloads. GUI thread only; every
// put function replaces what the system clipboard held.

#include <QString>

constexpr char MIDIOutputMimeType[] = "x-application/Plexwyn-MIDIOutputXML";
constexpr char MIDIPatchTargetMimeType[] = "x-application/Plexwyn-MIDIPatchTargetXML";
constexpr char MIDIPatchTargetListMimeType[] = "x-application/Plexwyn-MIDIPatchTargetListXML";
constexpr char ValueMapMimeType[] = "x-application/Plexwyn-ValueMap-AsString";

// A value map travels as exactly its characters, one byte each (Latin-1; a
// character above U+00FF becomes '?'), with no header and no terminator.
void putValueMapInClipboardAsString(const QString& valueMapString);
bool doesClipboardHaveValueMap();
// The payload's bytes as Latin-1 characters; "" when there is none.
QString getValueMapFromClipboardAsString();

void putTextInClipboard(const QString& text);
