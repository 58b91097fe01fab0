/*
 * Keeps one list of initializer kinds, each an entry that names its type, icon and description,
 * and finds an entry by exact type name to create an initializer or its editor. The registry owns
 * the entries as their QObject parent. The free functions forward to the single instance, so
 * registerBuiltInInitializers must run before any creation by name, which otherwise returns null.
 * The create helpers at the end build their kinds directly and need no registration.
 */
#include "processing/InitializerRegistry.h"

// The entry is made without a parent; registerInitializer gives it to the registry.
InitializerRegistryEntry::InitializerRegistryEntry(QString name, QString iconPath,
                                                   QString description)
    : QObject(nullptr), name(std::move(name)), iconPath(std::move(iconPath)),
      description(std::move(description))
{
}

InitializerRegistry* InitializerRegistry::GetInstance()
{
    // Never deleted: entries and the objects they made may be used until exit.
    static InitializerRegistry* instance = new InitializerRegistry;
    return instance;
}

void InitializerRegistry::registerInitializer(InitializerRegistryEntry* entry)
{
    // A null entry, or one already held, is ignored. The check compares pointers, so a second
    // entry with the same name is appended and is never found by name.
    if (!entry || registryEntries.contains(entry))
        return;
    entry->setParent(this);
    registryEntries.append(entry);
}

int InitializerRegistry::getNumRegistryEntries() const
{
    return int(registryEntries.size());
}

InitializerRegistryEntry* InitializerRegistry::getRegistryEntryAtIndex(int index) const
{
    // Any index outside 0..size-1 gives null.
    if (index < 0 || index >= registryEntries.size())
        return nullptr;
    return registryEntries.at(index);
}

InitializerRegistryEntry* InitializerRegistry::getRegistryEntryNamed(const QString& typeName) const
{
    // A linear search with an exact, case-sensitive comparison; the first match wins.
    for (InitializerRegistryEntry* entry : registryEntries)
        if (entry->getName() == typeName)
            return entry;
    return nullptr;
}

MIDIPatchInitializer* InitializerRegistry::createInstanceOfInitializerNamed(const QString& typeName,
                                                                            QObject* parent)
{
    InitializerRegistryEntry* entry = getRegistryEntryNamed(typeName);
    return entry ? entry->createInitializerInstance(parent) : nullptr;
}

QWidget* InitializerRegistry::createEditorForInitializer(MIDIPatchInitializer* initializer,
                                                         QWidget* parent)
{
    if (!initializer)
        return nullptr;
    // The editor is found by the initializer's own name. For each built-in kind, that is the text
    // its constructor passes to the base, which is the same as its entry's name.
    InitializerRegistryEntry* entry = getRegistryEntryNamed(initializer->getName());
    return entry ? entry->createInitializerEditorWidget(initializer, parent) : nullptr;
}

// Each name must equal, character for character, the name the matching initializer gives its base,
// such as "Note On"; otherwise lookups by name find nothing.
NoteOnIRE::NoteOnIRE()
    : InitializerRegistryEntryFor(QStringLiteral("Note On"),
                                  QStringLiteral(":/icons/note_16x16.png"),
                                  QStringLiteral("Sends a note on message."))
{
}

NoteOffIRE::NoteOffIRE()
    : InitializerRegistryEntryFor(QStringLiteral("Note Off"),
                                  QStringLiteral(":/icons/note_off_16x16.png"),
                                  QStringLiteral("Sends a note off message."))
{
}

ProgChgIRE::ProgChgIRE()
    : InitializerRegistryEntryFor(QStringLiteral("Program Change"),
                                  QStringLiteral(":/icons/program_change_16x16.png"),
                                  QStringLiteral("Sends a program change message."))
{
}

VolumeInitIRE::VolumeInitIRE()
    : InitializerRegistryEntryFor(QStringLiteral("Volume"),
                                  QStringLiteral(":/icons/volume_16x16.png"),
                                  QStringLiteral("Sends a volume (CC7) message."))
{
}

CCInitIRE::CCInitIRE()
    : InitializerRegistryEntryFor(QStringLiteral("CC"), QStringLiteral(":/icons/cc_16x16.png"),
                                  QStringLiteral("Sends a continuous controller (CC) message."))
{
}

PitchBendInitIRE::PitchBendInitIRE()
    : InitializerRegistryEntryFor(QStringLiteral("Pitch Bend"),
                                  QStringLiteral(":/icons/pitch_16x16.png"),
                                  QStringLiteral("Sends a pitch bend message."))
{
}

void registerBuiltInInitializers()
{
    // Registration order is the index order of getRegistryEntryAtIndex. A second call adds six new
    // entries after these, and lookups by name keep returning the first six.
    InitializerRegistry* registry = InitializerRegistry::GetInstance();
    registry->registerInitializer(new NoteOnIRE);
    registry->registerInitializer(new NoteOffIRE);
    registry->registerInitializer(new ProgChgIRE);
    registry->registerInitializer(new VolumeInitIRE);
    registry->registerInitializer(new CCInitIRE);
    registry->registerInitializer(new PitchBendInitIRE);
}

MIDIPatchInitializer* createMIDIPatchInitializerOfType(const QString& typeName, QObject* parent)
{
    return InitializerRegistry::GetInstance()->createInstanceOfInitializerNamed(typeName, parent);
}

QWidget* createEditorForInitializer(MIDIPatchInitializer* initializer, QWidget* parent)
{
    return InitializerRegistry::GetInstance()->createEditorForInitializer(initializer, parent);
}

MIDIPatchInitializer* createPCInitializer(BYTE programNumber, QObject* parent)
{
    // Built directly, without the registry; the setter runs after the constructor, so it replaces
    // the default program 0.
    auto* initializer = new ProgChgInitializer(parent);
    initializer->setPCNum(programNumber);
    return initializer;
}

MIDIPatchInitializer* createNoteOnInitializer(BYTE note, BYTE velocity, QObject* parent)
{
    auto* initializer = new NoteOnInitializer(parent);
    initializer->setNote(note);
    initializer->setVelocity(velocity);
    return initializer;
}

MIDIPatchInitializer* createNoteOffInitializer(BYTE note, QObject* parent)
{
    auto* initializer = new NoteOffInitializer(parent);
    initializer->setNote(note);
    return initializer;
}

MIDIPatchInitializer* createVolumeInitializer(BYTE volume, QObject* parent)
{
    auto* initializer = new VolumeInitializer(parent);
    initializer->setVolume(volume);
    return initializer;
}
