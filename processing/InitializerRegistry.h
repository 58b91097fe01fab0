#pragma once

// The catalogue of initializer kinds: one entry per kind, keyed by its type
// name, in registration order (the creation menu's order). Each entry creates
// an initializer of its kind and an editor widget for one.
//
// GUI thread only. Filled once at start-up by registerBuiltInInitializers()
// (after registerBuiltInTransforms()) and read-only afterwards.

#include "midi/MIDITypes.h"
#include "processing/InitializerImplementations.h"

#include <QList>
#include <QObject>
#include <QString>

class QWidget;

class CCInitializerEditorWidget;
class NoteOffInitializerEditorWidget;
class NoteOnInitializerEditorWidget;
class PitchBendInitializerEditorWidget;
class ProgChgInitializerEditorWidget;
class VolumeInitializerEditorWidget;

class InitializerRegistryEntry : public QObject
{
public:
    InitializerRegistryEntry(QString name, QString iconPath, QString description);

    QString getName() const { return name; }
    QString getIconPath() const { return iconPath; }
    QString getDescription() const { return description; }

    // A new initializer of the entry's kind with its defaults.
    virtual MIDIPatchInitializer* createInitializerInstance(QObject* parent) = 0;
    // A new editor of the initializer, a child of parent.
    virtual QWidget* createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                                   QWidget* parent) = 0;

private:
    QString name;
    QString iconPath;
    QString description;
};

// An entry that creates the initializer kind Kind and edits it with the
// widget class Editor (constructed with the initializer and the parent
// widget). The editor is made in EditorFactories.cpp, the one place where the
// registries meet the editor widgets; it instantiates every entry used here.
template <class Kind, class Editor>
class InitializerRegistryEntryFor : public InitializerRegistryEntry
{
public:
    using InitializerRegistryEntry::InitializerRegistryEntry;
    MIDIPatchInitializer* createInitializerInstance(QObject* parent) override
    {
        return new Kind(parent);
    }
    QWidget* createInitializerEditorWidget(MIDIPatchInitializer* initializer,
                                           QWidget* parent) override;
};

class InitializerRegistry : public QObject
{
    Q_OBJECT

public:
    static InitializerRegistry* GetInstance();

    // Appends the entry and becomes its parent; the same pointer twice is
    // ignored. Equal names are not detected: lookups find the first.
    void registerInitializer(InitializerRegistryEntry* entry);

    int getNumRegistryEntries() const;
    InitializerRegistryEntry* getRegistryEntryAtIndex(int index) const; // null outside the range
    // Exact, case-sensitive; null when no entry carries the name.
    InitializerRegistryEntry* getRegistryEntryNamed(const QString& typeName) const;
    MIDIPatchInitializer* createInstanceOfInitializerNamed(const QString& typeName,
                                                           QObject* parent);
    QWidget* createEditorForInitializer(MIDIPatchInitializer* initializer, QWidget* parent);

private:
    InitializerRegistry() = default;

    QList<InitializerRegistryEntry*> registryEntries;
};

// The built-in entries, in creation-menu order.
class NoteOnIRE
    : public InitializerRegistryEntryFor<NoteOnInitializer, NoteOnInitializerEditorWidget>
{
public:
    NoteOnIRE();
};

class NoteOffIRE
    : public InitializerRegistryEntryFor<NoteOffInitializer, NoteOffInitializerEditorWidget>
{
public:
    NoteOffIRE();
};

class ProgChgIRE
    : public InitializerRegistryEntryFor<ProgChgInitializer, ProgChgInitializerEditorWidget>
{
public:
    ProgChgIRE();
};

class VolumeInitIRE
    : public InitializerRegistryEntryFor<VolumeInitializer, VolumeInitializerEditorWidget>
{
public:
    VolumeInitIRE();
};

class CCInitIRE : public InitializerRegistryEntryFor<CCInitializer, CCInitializerEditorWidget>
{
public:
    CCInitIRE();
};

class PitchBendInitIRE
    : public InitializerRegistryEntryFor<PitchBendInitializer, PitchBendInitializerEditorWidget>
{
public:
    PitchBendInitIRE();
};

// Registers the six built-in kinds: "Note On", "Note Off", "Program Change",
// "Volume", "CC", "Pitch Bend".
void registerBuiltInInitializers();

// GetInstance()->createInstanceOfInitializerNamed(); null for an unknown name.
MIDIPatchInitializer* createMIDIPatchInitializerOfType(const QString& typeName, QObject* parent);
// GetInstance()->createEditorForInitializer(); null for an unknown name.
QWidget* createEditorForInitializer(MIDIPatchInitializer* initializer, QWidget* parent);

// Older setup files: each returns a new initializer (the caller adds it to
// its patch) whose values went through the kind's setters, so a value above
// 127 leaves the kind's default.
MIDIPatchInitializer* createPCInitializer(BYTE programNumber, QObject* parent);
MIDIPatchInitializer* createNoteOnInitializer(BYTE note, BYTE velocity, QObject* parent);
MIDIPatchInitializer* createNoteOffInitializer(BYTE note, QObject* parent);
MIDIPatchInitializer* createVolumeInitializer(BYTE volume, QObject* parent);
