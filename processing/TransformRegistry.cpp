/*
 * Builds and queries the process-wide catalogue of transform kinds. GetInstance creates the one
 * registry on its first call. registerBuiltInTransforms sets each category's icon and then
 * registers that category's entries, so the categories come out in the order Note, Control, Pitch
 * Change, Aftertouch, Utility. registerTransform fills three structures: the category list, each
 * category's list of names, and the map from name to entry; every lookup and factory method reads
 * only those. The two free factory functions forward to the singleton. The file ends with the
 * label shown for kinds that have nothing to edit.
 */
#include "processing/TransformRegistry.h"

#include <QLabel>

// Starts with no parent; registerTransform later makes the registry its parent. The strings are
// taken by value and moved into the fields.
TransformRegistryEntry::TransformRegistryEntry(QString name, QString categoryName, QString iconPath,
                                               QString description)
    : QObject(nullptr), name(std::move(name)), categoryName(std::move(categoryName)),
      iconPath(std::move(iconPath)), description(std::move(description))
{
}

TransformRegistry* TransformRegistry::GetInstance()
{
    // Never deleted: entries and the objects they made may be used until exit.
    static TransformRegistry* instance = new TransformRegistry;
    return instance;
}

void TransformRegistry::registerTransform(TransformRegistryEntry* entry)
{
    // A null entry is ignored, and nothing is recorded.
    if (!entry)
        return;
    // The registry now owns the entry as a QObject child. Because the registry is never deleted,
    // the entry lives until exit.
    entry->setParent(this);
    const QString category = entry->getCategoryName();
    // Only the first registration in a category adds it, which fixes its menu position. For
    // example, registering Note, then Control, then Note again leaves [Note, Control].
    if (!transformCategoryNames.contains(category))
        transformCategoryNames.append(category);
    // operator[] creates an empty list the first time a category is seen.
    QStringList& names = categoryTransformNames[category];
    // Re-registering a name in the same category does not list it twice. A name registered under a
    // second category is listed in both, and both lists then resolve to the latest entry.
    if (!names.contains(entry->getName()))
        names.append(entry->getName());
    // insert replaces an earlier entry of the same name in the map. The earlier entry stays a
    // child of the registry.
    transformRegEntries.insert(entry->getName(), entry);
}

void TransformRegistry::setIconPathForCategoryNamed(const QString& category,
                                                    const QString& iconPath)
{
    // A later call for the same category replaces the path. The category list is left untouched.
    categoryIconPaths.insert(category, iconPath);
}

QString TransformRegistry::getIconPathForCategoryNamed(const QString& category) const
{
    return categoryIconPaths.value(category);
}

QStringList TransformRegistry::getTransformCategoryNames() const
{
    return transformCategoryNames;
}

QList<TransformRegistryEntry*>
TransformRegistry::getTransformRegEntriesInCategory(const QString& category) const
{
    QList<TransformRegistryEntry*> entries;
    // The QStringList match is exact and case-sensitive, so "note" finds nothing when only "Note"
    // was registered.
    if (!transformCategoryNames.contains(category))
        return entries;
    // Names are walked in registration order. A name whose map lookup yields null is skipped
    // rather than appended.
    for (const QString& name : categoryTransformNames.value(category))
        if (TransformRegistryEntry* entry = transformRegEntries.value(name))
            entries.append(entry);
    return entries;
}

TransformRegistryEntry*
TransformRegistry::getRegistryEntryForTransformNamed(const QString& typeName) const
{
    // QMap::value returns a default-constructed pointer, null, for an absent key.
    return transformRegEntries.value(typeName);
}

MIDIDataTransform* TransformRegistry::createInstanceOfTransformNamed(const QString& typeName,
                                                                     QObject* parent)
{
    // An unknown type name gives null. A known one runs the entry's factory, which builds a new
    // object of the entry's kind with the given parent.
    TransformRegistryEntry* entry = getRegistryEntryForTransformNamed(typeName);
    return entry ? entry->createTransformInstance(parent) : nullptr;
}

QWidget* TransformRegistry::createEditorForTransform(MIDIDataTransform* transform, QWidget* parent)
{
    // A null transform returns before getName is called on it.
    if (!transform)
        return nullptr;
    // The entry is found by the transform's own getName. The editor is found only when that text
    // equals the registry name the transform's entry was built with.
    TransformRegistryEntry* entry = getRegistryEntryForTransformNamed(transform->getName());
    return entry ? entry->createTransformEditorWidget(transform, parent) : nullptr;
}

// Each built-in constructor passes, in order, the type name (the map key and lookup text), the
// category, the icon resource path and the description to the base constructor.
NoteTransposerTRE::NoteTransposerTRE()
    : TransformRegistryEntryFor(QStringLiteral("Transpose"), QStringLiteral("Note"),
                                QStringLiteral(":/icons/transpose_16x16.png"),
                                QStringLiteral("Transpose note by a certain number of semitones."))
{
}

ConvergeOnNoteTRE::ConvergeOnNoteTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Converge On Note"), QStringLiteral("Note"),
          QStringLiteral(":/icons/converge_on_note_16x16.png"),
          QStringLiteral("Change all incoming notes to a single, specified note."))
{
}

VelocityMappingTRE::VelocityMappingTRE()
    : TransformRegistryEntryFor(QStringLiteral("Velocity Map"), QStringLiteral("Note"),
                                QStringLiteral(":/icons/velocity_map_16x16.png"),
                                QStringLiteral("Remap note velocities."))
{
}

VelocityToCCTRE::VelocityToCCTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Velocity To CC"), QStringLiteral("Note"),
          QStringLiteral(":/icons/velocity_to_cc_16x16.png"),
          QStringLiteral("Create new continuous controller (CC) message from note velocity."))
{
}

VelocityFromCCTRE::VelocityFromCCTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Velocity From CC"), QStringLiteral("Note"),
          QStringLiteral(":/icons/velocity_from_cc_16x16.png"),
          QStringLiteral("Set note velocity from a continuous controller (CC)."))
{
}

MakeMonophonicTRE::MakeMonophonicTRE()
    : TransformRegistryEntryFor(QStringLiteral("Make Monophonic"), QStringLiteral("Note"),
                                QStringLiteral(":/icons/make_monophonic_16x16.png"),
                                QStringLiteral("Turn off sounding note when a new note is played."))
{
}

NoteFilterTRE::NoteFilterTRE()
    : TransformRegistryEntryFor(QStringLiteral("Note Filter"), QStringLiteral("Note"),
                                QStringLiteral(":/icons/note_filter_16x16.png"),
                                QStringLiteral("Filter out (ignore) desired notes."))
{
}

VelocityFilterTRE::VelocityFilterTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Velocity Filter"), QStringLiteral("Note"),
          QStringLiteral(":/icons/velocity_filter_16x16.png"),
          QStringLiteral("Filter out (ignore) notes above or below a certain velocity."))
{
}

VelocityVariationTRE::VelocityVariationTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Velocity Variation"), QStringLiteral("Note"),
          QStringLiteral(":/icons/velocity_variation_16x16.png"),
          QStringLiteral("Randomly vary note velocities by a specified amount."))
{
}

NoteBlockerTRE::NoteBlockerTRE()
    : TransformRegistryEntryFor(QStringLiteral("Ignore All Notes"), QStringLiteral("Note"),
                                QStringLiteral(":/icons/ignore_all_notes_16x16.png"),
                                QStringLiteral("Filter out (ignore) all notes."))
{
}

// "Control" must be spelled exactly as in the setIconPathForCategoryNamed call, or the category
// gets a null icon.
CCNumberChangerTRE::CCNumberChangerTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Change CC#"), QStringLiteral("Control"),
          QStringLiteral(":/icons/change_cc_num_16x16.png"),
          QStringLiteral("Change one continuous controller (CC) number to another."))
{
}

CCMappingTRE::CCMappingTRE()
    : TransformRegistryEntryFor(QStringLiteral("CC Map"), QStringLiteral("Control"),
                                QStringLiteral(":/icons/cc_map_16x16.png"),
                                QStringLiteral("Remap continuous controller (CC) values."))
{
}

CCCopyTRE::CCCopyTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("CC Copy"), QStringLiteral("Control"),
          QStringLiteral(":/icons/cc_copy_16x16.png"),
          QStringLiteral("Create new continuous controller (CC) message from another."))
{
}

IgnoreCCTRE::IgnoreCCTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Ignore CC"), QStringLiteral("Control"),
          QStringLiteral(":/icons/ignore_cc_16x16.png"),
          QStringLiteral("Ignore certain continuous controller (CC) messages."))
{
}

CCBlockerTRE::CCBlockerTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Ignore All Controllers"), QStringLiteral("Control"),
          QStringLiteral(":/icons/ignore_all_cc_16x16.png"),
          QStringLiteral("Filter out (ignore) all continuous controller (CC) messages."))
{
}

// The category name contains a space. Lookups in getTransformRegEntriesInCategory and
// getIconPathForCategoryNamed must match it exactly.
PitchChangeInverterTRE::PitchChangeInverterTRE()
    : TransformRegistryEntryFor(QStringLiteral("Invert Pitch Change"),
                                QStringLiteral("Pitch Change"),
                                QStringLiteral(":/icons/invert_pitch_change_16x16.png"),
                                QStringLiteral("Invert direction of pitch change messages."))
{
}

PitchChangeToCCTRE::PitchChangeToCCTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Pitch Change To CC"), QStringLiteral("Pitch Change"),
          QStringLiteral(":/icons/pitch_change_to_cc_16x16.png"),
          QStringLiteral(
              "Create new continuous controller (CC) message from a pitch change message."))
{
}

IgnorePitchChangeTRE::IgnorePitchChangeTRE()
    : TransformRegistryEntryFor(QStringLiteral("Ignore Pitch Change"),
                                QStringLiteral("Pitch Change"),
                                QStringLiteral(":/icons/ignore_pitch_change_16x16.png"),
                                QStringLiteral("Ignore pitch change messages."))
{
}

ChannelAftertouchToCCTRE::ChannelAftertouchToCCTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Channel Aftertouch To CC"), QStringLiteral("Aftertouch"),
          QStringLiteral(":/icons/aftertouch_to_cc_16x16.png"),
          QStringLiteral(
              "Create new continuous controller (CC) message from channel aftertouch pressure."))
{
}

IgnoreChannelAftertouchTRE::IgnoreChannelAftertouchTRE()
    : TransformRegistryEntryFor(QStringLiteral("Ignore Channel Aftertouch"),
                                QStringLiteral("Aftertouch"),
                                QStringLiteral(":/icons/ignore_channel_aftertouch_16x16.png"),
                                QStringLiteral("Ignore channel aftertouch messages."))
{
}

// "Utility" holds only this entry, so it is the last category in the list.
MessageInspectorTRE::MessageInspectorTRE()
    : TransformRegistryEntryFor(
          QStringLiteral("Inspector"), QStringLiteral("Utility"),
          QStringLiteral(":/icons/inspector_16x16.png"),
          QStringLiteral("Inspect incoming MIDI messages without affecting them."))
{
}

// Registration order is menu order. Each category's first registered entry fixes that category's
// place, and the entries inside it follow the call order below. Setting an icon before a
// category's entries does not affect ordering, because icons live in a separate map.
void registerBuiltInTransforms()
{
    TransformRegistry* registry = TransformRegistry::GetInstance();
    registry->setIconPathForCategoryNamed(QStringLiteral("Note"),
                                          QStringLiteral(":/icons/note_16x16.png"));
    // "Note" enters the category list here, first of the five.
    registry->registerTransform(new NoteTransposerTRE);
    registry->registerTransform(new ConvergeOnNoteTRE);
    registry->registerTransform(new VelocityMappingTRE);
    registry->registerTransform(new VelocityToCCTRE);
    registry->registerTransform(new VelocityFromCCTRE);
    registry->registerTransform(new MakeMonophonicTRE);
    registry->registerTransform(new NoteFilterTRE);
    registry->registerTransform(new VelocityFilterTRE);
    registry->registerTransform(new VelocityVariationTRE);
    registry->registerTransform(new NoteBlockerTRE);
    registry->setIconPathForCategoryNamed(QStringLiteral("Control"),
                                          QStringLiteral(":/icons/cc_16x16.png"));
    // "Control" is registered here, so it becomes the second category.
    registry->registerTransform(new CCNumberChangerTRE);
    registry->registerTransform(new CCMappingTRE);
    registry->registerTransform(new CCCopyTRE);
    registry->registerTransform(new IgnoreCCTRE);
    registry->registerTransform(new CCBlockerTRE);
    registry->setIconPathForCategoryNamed(QStringLiteral("Pitch Change"),
                                          QStringLiteral(":/icons/pitch_16x16.png"));
    // "Pitch Change" is registered here, so it becomes the third category.
    registry->registerTransform(new PitchChangeInverterTRE);
    registry->registerTransform(new PitchChangeToCCTRE);
    registry->registerTransform(new IgnorePitchChangeTRE);
    registry->setIconPathForCategoryNamed(QStringLiteral("Aftertouch"),
                                          QStringLiteral(":/icons/aftertouch_16x16.png"));
    // "Aftertouch" is registered here, so it becomes the fourth category.
    registry->registerTransform(new ChannelAftertouchToCCTRE);
    registry->registerTransform(new IgnoreChannelAftertouchTRE);
    registry->setIconPathForCategoryNamed(QStringLiteral("Utility"),
                                          QStringLiteral(":/icons/settings_16x16.png"));
    // "Utility" is registered here, the fifth and last category.
    registry->registerTransform(new MessageInspectorTRE);
}

MIDIDataTransform* createMIDIDataTransformOfType(const QString& typeName, QObject* parent)
{
    // Going through GetInstance creates the registry if needed. Before registerBuiltInTransforms
    // has run, the map is empty and every name gives null.
    return TransformRegistry::GetInstance()->createInstanceOfTransformNamed(typeName, parent);
}

QWidget* createEditorForTransform(MIDIDataTransform* transform, QWidget* parent)
{
    // Null for a null transform or for a name with no entry, as in the registry method.
    return TransformRegistry::GetInstance()->createEditorForTransform(transform, parent);
}

QLabel* _createNothingToEditLabelIn(QWidget* parent)
{
    // The label becomes a child of parent and is deleted with it.
    auto* label = new QLabel(QStringLiteral("(nothing to edit)"), parent);
    label->setAlignment(Qt::AlignCenter);
    return label;
}
