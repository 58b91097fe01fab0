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

// Every preference key the program uses. Keys without a default in
// PrefDefaults are read only when present (hasPrefValueFor first).
namespace PrefKeys {
// Strings: absolute folders with native separators.
inline constexpr char LastOpenPath[] = "LastOpenPath";
inline constexpr char LastSavePath[] = "LastSavePath";
// Main window and preferences dialog geometry: sizes and a point.
inline constexpr char MainWindowSize[] = "MainWindowSize";
inline constexpr char MainWindowPosition[] = "MainWindowPosition";
inline constexpr char PreferencesDialogSize[] = "PreferencesDialogSize";
// String: the title of the dialog's current tab.
inline constexpr char PreferencesDialogActiveTabName[] = "PreferencesDialogActiveTabName";
// Bools.
inline constexpr char KeyboardVisible[] = "KeyboardVisible";
inline constexpr char LoadMostRecentFileAtStart[] = "LoadMostRecentFileAtStart";
inline constexpr char KeyboardShowNoteVelocities[] = "KeyboardShowNoteVelocities";
inline constexpr char ReroutingInputIsSelected[] = "ReroutingInputIsSelected";
// Ints.
inline constexpr char KeyboardXScrollAmount[] = "KeyboardXScrollAmount";
inline constexpr char DefaultMIDIOutputActivationMethod[] = "DefaultMIDIOutputActivationMethod";
inline constexpr char DefaultMIDIOutputActivationSpecificity[] =
    "DefaultMIDIOutputActivationSpecificity";
inline constexpr char OutputMergeMatchMode[] = "OutputMergeMatchMode";
// String: "C4" or "C3", the name of note 60; anything but "C4" means C3.
inline constexpr char MiddleCName[] = "MiddleCName";
// String: recent setup files, most recent first, joined by "\n".
inline constexpr char RecentlyOpenFiles[] = "RecentlyOpenFiles";
// String lists of port names.
inline constexpr char MIDIInputPortsToNotUse[] = "MIDIInputPortsToNotUse";
inline constexpr char MIDIOutputPortsToNotUse[] = "MIDIOutputPortsToNotUse";
// String: the update server's host name (optionally with ":port"); the
// update check asks it over HTTPS. Users with a mirror may change it.
inline constexpr char UpdateServerHost[] = "UpdateServerHost";
// Maps: port name -> display name.
inline constexpr char MIDIInputPortNameAliases[] = "MIDIInputPortNameAliases";
inline constexpr char MIDIOutputPortNameAliases[] = "MIDIOutputPortNameAliases";
// Followed by a label index (see colorLabelValuePrefKey): the label's colour
// as "#rrggbb", and its name.
inline constexpr char ColorLabelValuePrefix[] = "colorLabelValue";
inline constexpr char ColorLabelNamePrefix[] = "colorLabelName";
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
inline constexpr char UpdateServerHost[] = "www.halvornsoftware.com";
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
