#ifndef PLEXWYN_MIDI_APPPREFS_H
#define PLEXWYN_MIDI_APPPREFS_H

// The per-user preferences store: typed readers and writers over one settings
// object ("Halvorn Software" / "Plexwyn", native format, user scope) that
// exists before main() runs. Every write is announced through
// AppPrefsChangeNotifier::prefValueChanged(key), also when the value is equal
// to the stored one. Nothing else in the program touches the store.
//
// Threads: writers run on the GUI thread. Readers may run on any thread; every
// access to the store is serialised inside this module. The note-name rule
// (isMiddleCNamedC4) is kept in an atomic so the MIDI receive threads never
// touch the store at all.

#include <QMap>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QStringList>
#include <QVariant>

// Every preference key the program uses, with its type and default. Keys
// without a default here are read only when present (hasPrefValueFor first).
namespace PrefKeys {
inline constexpr char LastOpenPath[] = "LastOpenPath";                   // string, folder
inline constexpr char LastSavePath[] = "LastSavePath";                   // string, folder
inline constexpr char MainWindowSize[] = "MainWindowSize";               // size
inline constexpr char MainWindowPosition[] = "MainWindowPosition";       // point
inline constexpr char KeyboardVisible[] = "KeyboardVisible";             // bool
inline constexpr char KeyboardXScrollAmount[] = "KeyboardXScrollAmount"; // int
inline constexpr char PreferencesDialogSize[] = "PreferencesDialogSize"; // size
inline constexpr char PreferencesDialogActiveTabName[] = "PreferencesDialogActiveTabName"; // string
inline constexpr char LoadMostRecentFileAtStart[] = "LoadMostRecentFileAtStart";           // bool
inline constexpr char MiddleCName[] = "MiddleCName"; // string, "C4" or "C3"
inline constexpr char KeyboardShowNoteVelocities[] = "KeyboardShowNoteVelocities"; // bool
inline constexpr char DefaultMIDIOutputActivationMethod[] =
    "DefaultMIDIOutputActivationMethod"; // int
inline constexpr char DefaultMIDIOutputActivationSpecificity[] =
    "DefaultMIDIOutputActivationSpecificity";                                  // int
inline constexpr char ReroutingInputIsSelected[] = "ReroutingInputIsSelected"; // bool
inline constexpr char OutputMergeMatchMode[] = "OutputMergeMatchMode";         // int
inline constexpr char RecentlyOpenFiles[] = "RecentlyOpenFiles";             // string, "\n"-joined
inline constexpr char MIDIInputPortsToNotUse[] = "MIDIInputPortsToNotUse";   // string list
inline constexpr char MIDIOutputPortsToNotUse[] = "MIDIOutputPortsToNotUse"; // string list
inline constexpr char MIDIInputPortNameAliases[] = "MIDIInputPortNameAliases";   // map
inline constexpr char MIDIOutputPortNameAliases[] = "MIDIOutputPortNameAliases"; // map
inline constexpr char ColorLabelValuePrefix[] = "colorLabelValue"; // + label index: "#rrggbb"
inline constexpr char ColorLabelNamePrefix[] = "colorLabelName";   // + label index: string
} // namespace PrefKeys

// The defaults every reader passes. MainWindowSize defaults to the window's
// own size-hint width by MainWindowHeight.
namespace PrefDefaults {
inline constexpr int MainWindowHeight = 600;
inline constexpr QPoint MainWindowPosition{100, 100};
inline constexpr bool KeyboardVisible = true;
inline constexpr int KeyboardXScrollAmount = 100;
inline constexpr bool LoadMostRecentFileAtStart = true;
inline constexpr char MiddleCName[] = "C4";
inline constexpr bool KeyboardShowNoteVelocities = true;
inline constexpr int DefaultMIDIOutputActivationMethod = 0;
inline constexpr int DefaultMIDIOutputActivationSpecificity = 0;
inline constexpr bool ReroutingInputIsSelected = true;
inline constexpr int OutputMergeMatchMode = 0;
} // namespace PrefDefaults

// "colorLabelValue" / "colorLabelName" followed by the label index in decimal.
QString colorLabelValuePrefKey(int labelIndex);
QString colorLabelNamePrefKey(int labelIndex);

// Readers: the stored value converted to the type, or the given default when
// the key is absent.
bool getBoolPrefValue(const QString& key, bool defaultValue);
int getIntPrefValue(const QString& key, int defaultValue);
double getDoublePrefValue(const QString& key, double defaultValue);
QString getStringPrefValue(const QString& key, const QString& defaultValue);
QSize getSizePrefValue(const QString& key, const QSize& defaultValue);
QPoint getPointPrefValue(const QString& key, const QPoint& defaultValue);
QStringList getStringListPrefValue(const QString& key);      // empty when absent
QMap<QString, QVariant> getMapPrefValue(const QString& key); // empty when absent
bool hasPrefValueFor(const QString& key);

// Writers (GUI thread): store, then prefValueChangeNotify(key).
void setBoolPrefValue(const QString& key, bool value);
void setIntPrefValue(const QString& key, int value);
void setDoublePrefValue(const QString& key, double value);
void setStringPrefValue(const QString& key, const QString& value);
void setSizePrefValue(const QString& key, const QSize& value);
void setPointPrefValue(const QString& key, const QPoint& value);
void setStringListPrefValue(const QString& key, const QStringList& value);
void setMapPrefValue(const QString& key, QMap<QString, QVariant> value);

// Emits AppPrefsChangeNotifier::prefValueChanged(key).
void prefValueChangeNotify(const QString& key);

// Folders of the last opened and saved setup files (native separators); a
// null string when never set.
QString getLastOpenPath();
QString getLastSavePath();
void setLastOpenPathFromFilePath(const QString& filePath);
void setLastSavePathFromFilePath(const QString& filePath);
void setLastOpenPath(const QString& path);
void setLastSavePath(const QString& path);

// True while MiddleCName holds exactly "C4" (or is absent). Any thread; never
// touches the store, so the MIDI receive threads may call it.
bool isMiddleCNamedC4();

// Removes every stored value and announces nothing. Only the tests call it,
// to start each test process from an empty store.
void removeAllPrefValues();

#endif // PLEXWYN_MIDI_APPPREFS_H
