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

// Creates the kind given as the template argument.
template <class Kind> class TransformRegistryEntryFor : public TransformRegistryEntry
{
public:
    using TransformRegistryEntry::TransformRegistryEntry;
    MIDIDataTransform* createTransformInstance(QObject* parent) override
    {
        return new Kind(parent);
    }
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

class NoteTransposerTRE : public TransformRegistryEntryFor<NoteTransposer>
{
public:
    NoteTransposerTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class ConvergeOnNoteTRE : public TransformRegistryEntryFor<ConvergeOnNote>
{
public:
    ConvergeOnNoteTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class VelocityMappingTRE : public TransformRegistryEntryFor<VelocityMapping>
{
public:
    VelocityMappingTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class VelocityToCCTRE : public TransformRegistryEntryFor<VelocityToCC>
{
public:
    VelocityToCCTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class VelocityFromCCTRE : public TransformRegistryEntryFor<VelocityFromCC>
{
public:
    VelocityFromCCTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class MakeMonophonicTRE : public TransformRegistryEntryFor<MakeMonophonic>
{
public:
    MakeMonophonicTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class NoteFilterTRE : public TransformRegistryEntryFor<NoteFilter>
{
public:
    NoteFilterTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class VelocityFilterTRE : public TransformRegistryEntryFor<VelocityFilter>
{
public:
    VelocityFilterTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class VelocityVariationTRE : public TransformRegistryEntryFor<VelocityVariation>
{
public:
    VelocityVariationTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class NoteBlockerTRE : public TransformRegistryEntryFor<NoteBlocker>
{
public:
    NoteBlockerTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class CCNumberChangerTRE : public TransformRegistryEntryFor<CCNumberChanger>
{
public:
    CCNumberChangerTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class CCMappingTRE : public TransformRegistryEntryFor<CCMapping>
{
public:
    CCMappingTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class CCCopyTRE : public TransformRegistryEntryFor<CCCopy>
{
public:
    CCCopyTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class IgnoreCCTRE : public TransformRegistryEntryFor<IgnoreCC>
{
public:
    IgnoreCCTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class CCBlockerTRE : public TransformRegistryEntryFor<CCBlocker>
{
public:
    CCBlockerTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class PitchChangeInverterTRE : public TransformRegistryEntryFor<PitchChangeInverter>
{
public:
    PitchChangeInverterTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class PitchChangeToCCTRE : public TransformRegistryEntryFor<PitchChangeToCC>
{
public:
    PitchChangeToCCTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class IgnorePitchChangeTRE : public TransformRegistryEntryFor<IgnorePitchChange>
{
public:
    IgnorePitchChangeTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class ChannelAftertouchToCCTRE : public TransformRegistryEntryFor<ChannelAftertouchToCC>
{
public:
    ChannelAftertouchToCCTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class IgnoreChannelAftertouchTRE : public TransformRegistryEntryFor<IgnoreChannelAftertouch>
{
public:
    IgnoreChannelAftertouchTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
};

class MessageInspectorTRE : public TransformRegistryEntryFor<MessageInspector>
{
public:
    MessageInspectorTRE();
    QWidget* createTransformEditorWidget(MIDIDataTransform* transform, QWidget* parent) override;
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
