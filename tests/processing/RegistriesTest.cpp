/*
 * QtTest checks for the transform and initializer registries, both reached through GetInstance
 * singletons that are filled once in initTestCase. Table-driven slots pin each category's icon and
 * ordered kinds; each transform's name, icon resource, description, concrete class and editor
 * class; and each initializer's index, name lookup, creation and editor. Name lookups are
 * case-sensitive, and unknown names yield null without leaving child objects behind. QtTest runs
 * private slots in declaration order, so the last two slots, which alter the transform registry,
 * sit at the end where no earlier row sees their changes.
 */
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"

#include <QFile>
#include <QLabel>
#include <QTest>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Builds the class checks for the kinds table in transformEntries: each predicate is true only
// when a dynamic_cast to Kind succeeds, so a null object also gives false.
template <class Kind> std::function<bool(QObject*)> isA()
{
    return [](QObject* o) { return dynamic_cast<Kind*>(o) != nullptr; };
}

// The six kinds without editable parameters. transformEntries expects hasEditableParameters to be
// false for exactly these and true for every other kind, and expects a centred QLabel reading
// "(nothing to edit)" as their editor.
const QStringList labelKinds = {"Make Monophonic",        "Ignore All Notes",
                                "Ignore All Controllers", "Invert Pitch Change",
                                "Ignore Pitch Change",    "Ignore Channel Aftertouch"};

// A second entry under an existing name, in another category.
class ReplacementTRE : public TransformRegistryEntry
{
public:
    // Registers under the existing name CC Map, but in the Utility category with its own
    // description, to test what a duplicate name does to lookups and list positions.
    ReplacementTRE()
        : TransformRegistryEntry("CC Map", "Utility", ":/icons/cc_map_16x16.png", "Other.")
    {
    }
    // Returns a plain CCMapping, parented to the given object, so the replacement still creates a
    // working transform.
    MIDIDataTransform* createTransformInstance(QObject* parent) override
    {
        return new CCMapping(parent);
    }
    // A bare QWidget is enough, since the replacement slot never asks for an editor.
    QWidget* createTransformEditorWidget(MIDIDataTransform*, QWidget* parent) override
    {
        return new QWidget(parent);
    }
};

} // namespace

class RegistriesTest : public QObject
{
    Q_OBJECT

private slots:
    // Every later slot reads both singletons, so they are filled once here rather than in each
    // slot.
    void initTestCase()
    {
        // The start-up order: transforms, then initializers.
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    void transformCategories_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QStringList>("kinds");
        QTest::newRow("Note") << "Note"
                              << ":/icons/note_16x16.png"
                              << QStringList{"Transpose",          "Converge On Note",
                                             "Velocity Map",       "Velocity To CC",
                                             "Velocity From CC",   "Make Monophonic",
                                             "Note Filter",        "Velocity Filter",
                                             "Velocity Variation", "Ignore All Notes"};
        QTest::newRow("Control") << "Control"
                                 << ":/icons/cc_16x16.png"
                                 << QStringList{"Change CC#", "CC Map", "CC Copy", "Ignore CC",
                                                "Ignore All Controllers"};
        QTest::newRow("Pitch Change")
            << "Pitch Change"
            << ":/icons/pitch_16x16.png"
            << QStringList{"Invert Pitch Change", "Pitch Change To CC", "Ignore Pitch Change"};
        QTest::newRow("Aftertouch")
            << "Aftertouch"
            << ":/icons/aftertouch_16x16.png"
            << QStringList{"Channel Aftertouch To CC", "Ignore Channel Aftertouch"};
        QTest::newRow("Utility") << "Utility"
                                 << ":/icons/settings_16x16.png" << QStringList{"Inspector"};
        // Category lookup is case-sensitive: "note" gives a null icon path and no entries, the
        // same as an unknown category.
        QTest::newRow("lower case") << "note" << QString() << QStringList();
        QTest::newRow("unknown") << "Sysex" << QString() << QStringList();
    }

    void transformCategories()
    {
        QFETCH(QString, category);
        QFETCH(QString, icon);
        QFETCH(QStringList, kinds);
        TransformRegistry* registry = TransformRegistry::GetInstance();
        QCOMPARE(registry->getIconPathForCategoryNamed(category), icon);
        // QCOMPARE treats a null and an empty QString as equal, so this line separately checks
        // that unknown categories give a null path, not an empty one.
        QCOMPARE(registry->getIconPathForCategoryNamed(category).isNull(), icon.isNull());
        QStringList names;
        // Entries must come back in the order listed in the row, and each must report the category
        // it was listed under.
        for (TransformRegistryEntry* entry : registry->getTransformRegEntriesInCategory(category)) {
            names << entry->getName();
            QCOMPARE(entry->getCategoryName(), category);
        }
        QCOMPARE(names, kinds);
        // Only real categories have an icon path to look for among the resources.
        if (!icon.isNull())
            QVERIFY(QFile::exists(icon));
    }

    void transformCategoryOrder()
    {
        // The category order is fixed, from Note first to Utility last, matching the rows above.
        QCOMPARE(TransformRegistry::GetInstance()->getTransformCategoryNames(),
                 QStringList({"Note", "Control", "Pitch Change", "Aftertouch", "Utility"}));
    }

    void transformEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("description");
        const char* rows[][3] = {
            {"Transpose", "transpose", "Transpose note by a certain number of semitones."},
            {"Converge On Note", "converge_on_note",
             "Change all incoming notes to a single, specified note."},
            {"Velocity Map", "velocity_map", "Remap note velocities."},
            {"Velocity To CC", "velocity_to_cc",
             "Create new continuous controller (CC) message from note velocity."},
            {"Velocity From CC", "velocity_from_cc",
             "Set note velocity from a continuous controller (CC)."},
            {"Make Monophonic", "make_monophonic",
             "Turn off sounding note when a new note is played."},
            {"Note Filter", "note_filter", "Filter out (ignore) desired notes."},
            {"Velocity Filter", "velocity_filter",
             "Filter out (ignore) notes above or below a certain velocity."},
            {"Velocity Variation", "velocity_variation",
             "Randomly vary note velocities by a specified amount."},
            {"Ignore All Notes", "ignore_all_notes", "Filter out (ignore) all notes."},
            {"Change CC#", "change_cc_num",
             "Change one continuous controller (CC) number to another."},
            {"CC Map", "cc_map", "Remap continuous controller (CC) values."},
            {"CC Copy", "cc_copy", "Create new continuous controller (CC) message from another."},
            {"Ignore CC", "ignore_cc", "Ignore certain continuous controller (CC) messages."},
            {"Ignore All Controllers", "ignore_all_cc",
             "Filter out (ignore) all continuous controller (CC) messages."},
            {"Invert Pitch Change", "invert_pitch_change",
             "Invert direction of pitch change messages."},
            {"Pitch Change To CC", "pitch_change_to_cc",
             "Create new continuous controller (CC) message from a pitch change message."},
            {"Ignore Pitch Change", "ignore_pitch_change", "Ignore pitch change messages."},
            {"Channel Aftertouch To CC", "aftertouch_to_cc",
             "Create new continuous controller (CC) message from channel aftertouch pressure."},
            {"Ignore Channel Aftertouch", "ignore_channel_aftertouch",
             "Ignore channel aftertouch messages."},
            {"Inspector", "inspector", "Inspect incoming MIDI messages without affecting them."},
        };
        // Each row's icon path is built from its short key, so cc_map becomes
        // :/icons/cc_map_16x16.png.
        for (const auto& row : rows)
            QTest::newRow(row[0]) << row[0] << QString(":/icons/%1_16x16.png").arg(row[1])
                                  << row[2];
    }

    // Lookup, icon, description, creation by name and the editor seam.
    void transformEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, description);
        // Every name in transformEntries_data needs an entry here. value() on a missing name
        // returns an empty std::function, and calling that throws std::bad_function_call.
        static const QMap<QString, std::function<bool(QObject*)>> kinds = {
            {"Transpose", isA<NoteTransposer>()},
            {"Converge On Note", isA<ConvergeOnNote>()},
            {"Velocity Map", isA<VelocityMapping>()},
            {"Velocity To CC", isA<VelocityToCC>()},
            {"Velocity From CC", isA<VelocityFromCC>()},
            {"Make Monophonic", isA<MakeMonophonic>()},
            {"Note Filter", isA<NoteFilter>()},
            {"Velocity Filter", isA<VelocityFilter>()},
            {"Velocity Variation", isA<VelocityVariation>()},
            {"Ignore All Notes", isA<NoteBlocker>()},
            {"Change CC#", isA<CCNumberChanger>()},
            {"CC Map", isA<CCMapping>()},
            {"CC Copy", isA<CCCopy>()},
            {"Ignore CC", isA<IgnoreCC>()},
            {"Ignore All Controllers", isA<CCBlocker>()},
            {"Invert Pitch Change", isA<PitchChangeInverter>()},
            {"Pitch Change To CC", isA<PitchChangeToCC>()},
            {"Ignore Pitch Change", isA<IgnorePitchChange>()},
            {"Channel Aftertouch To CC", isA<ChannelAftertouchToCC>()},
            {"Ignore Channel Aftertouch", isA<IgnoreChannelAftertouch>()},
            {"Inspector", isA<MessageInspector>()},
        };
        TransformRegistryEntry* entry =
            TransformRegistry::GetInstance()->getRegistryEntryForTransformNamed(name);
        QVERIFY(entry);
        QCOMPARE(entry->getName(), name);
        QCOMPARE(entry->getIconPath(), icon);
        QVERIFY(QFile::exists(icon));
        QCOMPARE(entry->getDescription(), description);
        // Entries are QObject children of the registry, so Qt ties their lifetime to it.
        QCOMPARE(entry->parent(), TransformRegistry::GetInstance());
        // Lookup by name is case-sensitive, so the lower-case form finds nothing.
        QVERIFY(
            !TransformRegistry::GetInstance()->getRegistryEntryForTransformNamed(name.toLower()));

        QObject patch;
        // The factory creates the transform under the given parent, so it is deleted along with
        // patch at the end of the slot.
        MIDIDataTransform* t = createMIDIDataTransformOfType(name, &patch);
        QVERIFY(t);
        QVERIFY(kinds.value(name)(t));
        QCOMPARE(t->getName(), name);
        QCOMPARE(t->parent(), &patch);
        QCOMPARE(t->hasEditableParameters(), !labelKinds.contains(name));

        // The kinds left out of this table are exactly the six in labelKinds, and value(name,
        // "QLabel") gives them the label class name.
        static const QMap<QString, QString> editors = {
            {"Transpose", "NoteTransposerEditorWidget"},
            {"Converge On Note", "ConvergeOnNoteEditorWidget"},
            {"Velocity Map", "VelocityMappingWidget"},
            {"Velocity To CC", "VelocityToCCEditorWidget"},
            {"Velocity From CC", "VelocityFromCCEditorWidget"},
            {"Note Filter", "NoteFilterEditorWidget"},
            {"Velocity Filter", "VelocityFilterEditorWidget"},
            {"Velocity Variation", "VelocityVariationEditorWidget"},
            {"Change CC#", "CCNumberChangerEditorWidget"},
            {"CC Map", "CCMappingWidget"},
            {"CC Copy", "CCCopyEditorWidget"},
            {"Ignore CC", "IgnoreCCEditorWidget"},
            {"Pitch Change To CC", "PitchChangeToCCEditorWidget"},
            {"Channel Aftertouch To CC", "ChannelAftertouchToCCEditorWidget"},
            {"Inspector", "MessageInspectorWidget"},
        };
        QWidget parent;
        QWidget* editor = createEditorForTransform(t, &parent);
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &parent);
        // Compares the runtime class name from the meta-object, so a subclass would fail here even
        // if it looked the same.
        QCOMPARE(editor->metaObject()->className(), editors.value(name, "QLabel"));
        if (labelKinds.contains(name)) {
            auto* label = qobject_cast<QLabel*>(editor);
            QVERIFY(label);
            QCOMPARE(label->text(), QString("(nothing to edit)"));
            QCOMPARE(label->alignment(), Qt::AlignCenter);
        }
    }

    void unknownTransformNames()
    {
        QObject parent;
        QVERIFY(!createMIDIDataTransformOfType("Nope", &parent));
        QVERIFY(!createMIDIDataTransformOfType("cc map", &parent));
        // A failed creation, including the wrong-case "cc map", must not leave a half-built object
        // as a child of parent.
        QVERIFY(parent.children().isEmpty());
        // A transform built directly, under a name that has no registry entry, gets no editor;
        // stray has no parent and lives on the stack.
        MIDIDataTransform stray("Nope", nullptr);
        QWidget widget;
        QVERIFY(!createEditorForTransform(&stray, &widget));
    }

    void initializerEntries_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("description");
        // Indices are registry positions, from Note On at 0 to Pitch Bend at 5.
        QTest::newRow("0") << 0 << "Note On"
                           << ":/icons/note_16x16.png"
                           << "Sends a note on message.";
        QTest::newRow("1") << 1 << "Note Off"
                           << ":/icons/note_off_16x16.png"
                           << "Sends a note off message.";
        QTest::newRow("2") << 2 << "Program Change"
                           << ":/icons/program_change_16x16.png"
                           << "Sends a program change message.";
        QTest::newRow("3") << 3 << "Volume"
                           << ":/icons/volume_16x16.png"
                           << "Sends a volume (CC7) message.";
        QTest::newRow("4") << 4 << "CC"
                           << ":/icons/cc_16x16.png"
                           << "Sends a continuous controller (CC) message.";
        QTest::newRow("5") << 5 << "Pitch Bend"
                           << ":/icons/pitch_16x16.png"
                           << "Sends a pitch bend message.";
    }

    void initializerEntries()
    {
        QFETCH(int, index);
        QFETCH(QString, name);
        QFETCH(QString, icon);
        QFETCH(QString, description);
        InitializerRegistry* registry = InitializerRegistry::GetInstance();
        InitializerRegistryEntry* entry = registry->getRegistryEntryAtIndex(index);
        QVERIFY(entry);
        QCOMPARE(entry->getName(), name);
        QCOMPARE(entry->getIconPath(), icon);
        QVERIFY(QFile::exists(icon));
        QCOMPARE(entry->getDescription(), description);
        // Lookup by name returns the same entry pointer as lookup by index, and the lower-case
        // name finds nothing.
        QCOMPARE(registry->getRegistryEntryNamed(name), entry);
        QVERIFY(!registry->getRegistryEntryNamed(name.toLower()));

        QObject patch;
        MIDIPatchInitializer* i = createMIDIPatchInitializerOfType(name, &patch);
        QVERIFY(i);
        QCOMPARE(i->getName(), name);
        QCOMPARE(i->parent(), &patch);
        // A fresh initializer starts unmodified, which is the baseline for the check after its
        // editor is built.
        QVERIFY(!i->isModified());

        static const QMap<QString, QString> editors = {
            {"Note On", "NoteOnInitializerEditorWidget"},
            {"Note Off", "NoteOffInitializerEditorWidget"},
            {"Program Change", "ProgChgInitializerEditorWidget"},
            {"Volume", "VolumeInitializerEditorWidget"},
            {"CC", "CCInitializerEditorWidget"},
            {"Pitch Bend", "PitchBendInitializerEditorWidget"},
        };
        QWidget parent;
        QWidget* editor = createEditorForInitializer(i, &parent);
        QVERIFY(editor);
        QCOMPARE(editor->parentWidget(), &parent);
        // Every initializer has its own editor class; value(name) has no default here, so an
        // unlisted name would compare against an empty string.
        QCOMPARE(editor->metaObject()->className(), editors.value(name));
        QVERIFY(!i->isModified()); // opening an editor writes nothing
    }

    void initializerRegistryBounds()
    {
        InitializerRegistry* registry = InitializerRegistry::GetInstance();
        // Six built-in initializers, so the valid indices are 0 to 5; -1 and 6 sit just outside
        // that range and give null.
        QCOMPARE(registry->getNumRegistryEntries(), 6);
        QVERIFY(!registry->getRegistryEntryAtIndex(-1));
        QVERIFY(!registry->getRegistryEntryAtIndex(6));
        QVERIFY(!registry->getRegistryEntryNamed("note on"));
        QObject parent;
        QVERIFY(!createMIDIPatchInitializerOfType("Nope", &parent));
        // The failed creation must leave no child under parent.
        QVERIFY(parent.children().isEmpty());

        // The same entry twice stays one list element.
        registry->registerInitializer(registry->getRegistryEntryAtIndex(2));
        // Registering the entry at index 2 again keeps the count at 6 and keeps Program Change at
        // index 2, so a repeated pointer is not appended.
        QCOMPARE(registry->getNumRegistryEntries(), 6);
        QCOMPARE(registry->getRegistryEntryAtIndex(2)->getName(), QString("Program Change"));
    }

    // The converters for older setup files: values above 127 keep defaults.
    void legacyConverters_data()
    {
        QTest::addColumn<QString>("converter");
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<int>("byte2");
        // In range, the value becomes byte1 (program or note number), or byte2 for Volume. At 200
        // the defaults hold: program 0, note number 12 and volume 127. Note On takes velocity 127
        // from the call, Note Off has byte2 0, and Volume always uses CC7.
        QTest::newRow("pc 36") << "pc" << 36 << "Program Change" << 36 << 0;
        QTest::newRow("pc 200") << "pc" << 200 << "Program Change" << 0 << 0;
        QTest::newRow("note on 36") << "noteOn" << 36 << "Note On" << 36 << 127;
        QTest::newRow("note on 200") << "noteOn" << 200 << "Note On" << 12 << 127;
        QTest::newRow("note off 36") << "noteOff" << 36 << "Note Off" << 36 << 0;
        QTest::newRow("note off 200") << "noteOff" << 200 << "Note Off" << 12 << 0;
        QTest::newRow("volume 36") << "volume" << 36 << "Volume" << 7 << 36;
        QTest::newRow("volume 200") << "volume" << 200 << "Volume" << 7 << 127;
    }

    void legacyConverters()
    {
        QFETCH(QString, converter);
        QFETCH(int, value);
        QFETCH(QString, name);
        QFETCH(int, byte1);
        QFETCH(int, byte2);
        QObject patch;
        MIDIPatchInitializer* i = nullptr;
        // The converter is chosen by the row's tag; any tag other than pc, noteOn or noteOff falls
        // through to the volume converter.
        if (converter == "pc")
            i = createPCInitializer(BYTE(value), &patch);
        else if (converter == "noteOn")
            i = createNoteOnInitializer(BYTE(value), 127, &patch);
        else if (converter == "noteOff")
            i = createNoteOffInitializer(BYTE(value), &patch);
        else
            i = createVolumeInitializer(BYTE(value), &patch);
        QVERIFY(i);
        QCOMPARE(i->getName(), name);
        QCOMPARE(i->parent(), &patch);
        QCOMPARE(int(i->getByte1()), byte1);
        QCOMPARE(int(i->getByte2()), byte2);
        // The created initializer's name must resolve back to a registry entry with that same
        // name.
        QCOMPARE(InitializerRegistry::GetInstance()->getRegistryEntryNamed(i->getName())->getName(),
                 name);
    }

    // Changes the singleton: keep these last.
    void iconBeforeRegistrationMakesNoCategory()
    {
        TransformRegistry* registry = TransformRegistry::GetInstance();
        // Sets an icon for a category that has no entries. The path is stored and returned, but
        // the category appears neither in the name list nor in any entry lookup.
        registry->setIconPathForCategoryNamed("Later", ":/icons/note_16x16.png");
        QVERIFY(!registry->getTransformCategoryNames().contains("Later"));
        QCOMPARE(registry->getIconPathForCategoryNamed("Later"), QString(":/icons/note_16x16.png"));
        QVERIFY(registry->getTransformRegEntriesInCategory("Later").isEmpty());
    }

    void reRegistrationReplacesTheEntryNotThePosition()
    {
        TransformRegistry* registry = TransformRegistry::GetInstance();
        auto* replacement = new ReplacementTRE;
        registry->registerTransform(replacement);
        // After re-registration, lookup by name returns the new entry.
        QCOMPARE(registry->getRegistryEntryForTransformNamed("CC Map"), replacement);
        QStringList control;
        for (TransformRegistryEntry* e : registry->getTransformRegEntriesInCategory("Control"))
            control << e->getName();
        // Control still lists CC Map at its old position, between Change CC# and CC Copy.
        QCOMPARE(control, QStringList({"Change CC#", "CC Map", "CC Copy", "Ignore CC",
                                       "Ignore All Controllers"}));
        QStringList utility;
        for (TransformRegistryEntry* e : registry->getTransformRegEntriesInCategory("Utility"))
            utility << e->getName();
        // Utility gains CC Map after its existing Inspector entry.
        QCOMPARE(utility, QStringList({"Inspector", "CC Map"}));
        // Utility already existed, so the category count stays at five.
        QCOMPARE(registry->getTransformCategoryNames().size(), 5);
    }
};

QTEST_MAIN(RegistriesTest)
#include "RegistriesTest.moc"
