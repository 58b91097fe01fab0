#pragma once

// The catalogue of transform kinds: each kind has an entry keyed by its type
// name and filed under a category; each category has an icon. The creation
// menu shows one submenu per category, in the order categories first
// appeared, with the entries in registration order.
//
// GUI thread only. Filled once at start-up by registerBuiltInTransforms()
// (before the initializers) and read-only afterwards.

#include "processing/TransformImplementations.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>

class QLabel;
class QWidget;

class CCCopyEditorWidget;
class CCMappingWidget;
class CCNumberChangerEditorWidget;
class ChannelAftertouchToCCEditorWidget;
class ConvergeOnNoteEditorWidget;
class IgnoreCCEditorWidget;
class MessageInspectorWidget;
class NoteFilterEditorWidget;
class NoteTransposerEditorWidget;
class PitchChangeToCCEditorWidget;
class VelocityFilterEditorWidget;
class VelocityFromCCEditorWidget;
class VelocityMappingWidget;
class VelocityToCCEditorWidget;
class VelocityVariationEditorWidget;

class TransformRegistryEntry : public QObject
{
public:
    TransformRegistryEntry(QString name, QString categoryName, QString iconPath,
                           QString description);

    QString getName() const { return name; }
    QString getCategoryName() const { return categoryName; }
    QString getIconPath() const { return iconPath; }
    QString getDescription() const { return description; }

    // A new transform of the entry's kind with its defaults.
    virtual MIDIDataTransform* createTransformInstance(QObject* parent) = 0;
    // A new editor of the transform, a child of parent.
    virtual QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) = 0;

private:
    QString name;
    QString categoryName;
    QString iconPath;
    QString description;
};

// Stands for the editor of the kinds without parameters: the
// "(nothing to edit)" label.
class NothingToEdit;

// An entry that creates the transform kind Kind and edits it with the widget
// class Editor (constructed with the transform and the parent widget). The
// editor is made in EditorFactories.cpp, the one place where the registries
// meet the editor widgets; it instantiates every entry used here.
template <class Kind, class Editor> class TransformRegistryEntryFor : public TransformRegistryEntry
{
public:
    using TransformRegistryEntry::TransformRegistryEntry;
    MIDIDataTransform* createTransformInstance(QObject* parent) override
    {
        return new Kind(parent);
    }
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class TransformRegistry : public QObject
{
    Q_OBJECT

public:
    static TransformRegistry* GetInstance();

    // Becomes the entry's parent; adds its category (first appearance fixes
    // the order) and its name to the category's list, each once; maps the
    // name to the entry, replacing an earlier entry of that name.
    void registerTransform(TransformRegistryEntry* entry);

    // Does not make the category appear in getTransformCategoryNames().
    void setIconPathForCategoryNamed(const QString& category, const QString& iconPath);
    QString getIconPathForCategoryNamed(const QString& category) const; // null when unset

    QStringList getTransformCategoryNames() const;
    // Empty for a category that was never registered (exact names).
    QList<TransformRegistryEntry*> getTransformRegEntriesInCategory(const QString& category) const;
    // Exact, case-sensitive; null when no entry carries the name.
    TransformRegistryEntry* getRegistryEntryForTransformNamed(const QString& typeName) const;
    MIDIDataTransform* createInstanceOfTransformNamed(const QString& typeName, QObject* parent);
    QWidget* createEditorForTransform(MIDIDataTransform* transform, QWidget* parent);

private:
    TransformRegistry() = default;

    QStringList transformCategoryNames;
    QMap<QString, QString> categoryIconPaths;
    QMap<QString, QStringList> categoryTransformNames;
    QMap<QString, TransformRegistryEntry*> transformRegEntries;
};

// The built-in entries, in menu order.

class NoteTransposerTRE
    : public TransformRegistryEntryFor<NoteTransposer, NoteTransposerEditorWidget>
{
public:
    NoteTransposerTRE();
};

class ConvergeOnNoteTRE
    : public TransformRegistryEntryFor<ConvergeOnNote, ConvergeOnNoteEditorWidget>
{
public:
    ConvergeOnNoteTRE();
};

class VelocityMappingTRE : public TransformRegistryEntryFor<VelocityMapping, VelocityMappingWidget>
{
public:
    VelocityMappingTRE();
};

class VelocityToCCTRE : public TransformRegistryEntryFor<VelocityToCC, VelocityToCCEditorWidget>
{
public:
    VelocityToCCTRE();
};

class VelocityFromCCTRE
    : public TransformRegistryEntryFor<VelocityFromCC, VelocityFromCCEditorWidget>
{
public:
    VelocityFromCCTRE();
};

class MakeMonophonicTRE : public TransformRegistryEntryFor<MakeMonophonic, NothingToEdit>
{
public:
    MakeMonophonicTRE();
};

class NoteFilterTRE : public TransformRegistryEntryFor<NoteFilter, NoteFilterEditorWidget>
{
public:
    NoteFilterTRE();
};

class VelocityFilterTRE
    : public TransformRegistryEntryFor<VelocityFilter, VelocityFilterEditorWidget>
{
public:
    VelocityFilterTRE();
};

class VelocityVariationTRE
    : public TransformRegistryEntryFor<VelocityVariation, VelocityVariationEditorWidget>
{
public:
    VelocityVariationTRE();
};

class NoteBlockerTRE : public TransformRegistryEntryFor<NoteBlocker, NothingToEdit>
{
public:
    NoteBlockerTRE();
};

class CCNumberChangerTRE
    : public TransformRegistryEntryFor<CCNumberChanger, CCNumberChangerEditorWidget>
{
public:
    CCNumberChangerTRE();
};

class CCMappingTRE : public TransformRegistryEntryFor<CCMapping, CCMappingWidget>
{
public:
    CCMappingTRE();
};

class CCCopyTRE : public TransformRegistryEntryFor<CCCopy, CCCopyEditorWidget>
{
public:
    CCCopyTRE();
};

class IgnoreCCTRE : public TransformRegistryEntryFor<IgnoreCC, IgnoreCCEditorWidget>
{
public:
    IgnoreCCTRE();
};

class CCBlockerTRE : public TransformRegistryEntryFor<CCBlocker, NothingToEdit>
{
public:
    CCBlockerTRE();
};

class PitchChangeInverterTRE : public TransformRegistryEntryFor<PitchChangeInverter, NothingToEdit>
{
public:
    PitchChangeInverterTRE();
};

class PitchChangeToCCTRE
    : public TransformRegistryEntryFor<PitchChangeToCC, PitchChangeToCCEditorWidget>
{
public:
    PitchChangeToCCTRE();
};

class IgnorePitchChangeTRE : public TransformRegistryEntryFor<IgnorePitchChange, NothingToEdit>
{
public:
    IgnorePitchChangeTRE();
};

class ChannelAftertouchToCCTRE
    : public TransformRegistryEntryFor<ChannelAftertouchToCC, ChannelAftertouchToCCEditorWidget>
{
public:
    ChannelAftertouchToCCTRE();
};

class IgnoreChannelAftertouchTRE
    : public TransformRegistryEntryFor<IgnoreChannelAftertouch, NothingToEdit>
{
public:
    IgnoreChannelAftertouchTRE();
};

class MessageInspectorTRE
    : public TransformRegistryEntryFor<MessageInspector, MessageInspectorWidget>
{
public:
    MessageInspectorTRE();
};

// Sets the five category icons and registers the twenty-one built-in kinds
// in menu order: Note, Control, Pitch Change, Aftertouch, Utility.
void registerBuiltInTransforms();

// GetInstance()->createInstanceOfTransformNamed(); null for an unknown name.
MIDIDataTransform* createMIDIDataTransformOfType(const QString& typeName, QObject* parent);
// GetInstance()->createEditorForTransform(); null for an unknown name.
QWidget* createEditorForTransform(MIDIDataTransform* transform, QWidget* parent);

// The editor of the kinds without parameters: "(nothing to edit)", centred.
QLabel* _createNothingToEditLabelIn(QWidget* parent);
