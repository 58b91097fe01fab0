/*
 * Drives the CC Map and Velocity Map editors and their value-map menu under QtTest. Each test gets
 * a transform from makeTransform with its modified flag cleared, opens an editor or menu for it
 * under a throwaway parent widget, then checks the transform, the graph and the clipboard. Graphs
 * are compared entry by entry against the transform's 128-entry map, and menu operations are found
 * and triggered by their entry text. initTestCase registers the built-in transforms and
 * initializers before any test slot asks for a transform by kind name.
 */
#include "EditorTestKit.h"

#include "editors/TransformEditors.h"
#include "midi/RoutingLock.h"
#include "model/MIDIDataTransform.h"
#include "model/MIMEUtils.h"
#include "processing/InitializerRegistry.h"
#include "processing/TransformRegistry.h"
#include "support/MenuHelpers.h"
#include "widgets/LabeledValueMappingWidget.h"
#include "widgets/ValueMappingWidget.h"

#include <QAction>
#include <QImage>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>

#include <memory>

namespace {

// The transform is created with a null parent and owned by the returned pointer. Its modified flag
// is cleared so a test can tell that only its own later actions set it.
std::unique_ptr<MIDIDataTransform> makeTransform(const QString& kind)
{
    std::unique_ptr<MIDIDataTransform> mdt(createMIDIDataTransformOfType(kind, nullptr));
    mdt->setModified(false);
    return mdt;
}

// "i:v" for the given entries of the map.
QString entries(MIDIDataTransform* mdt, const QList<int>& indexes)
{
    // Example: on the default identity map, entries(mdt, {4, 6}) gives "4:4 6:6".
    QStringList parts;
    for (int i : indexes)
        parts << QString("%1:%2").arg(i).arg(mdt->getMapValueAt(BYTE(i)));
    return parts.join(' ');
}

bool graphShowsMap(LabeledValueMappingWidget* graph, MIDIDataTransform* mdt)
{
    // Checks every entry from 0 to 127 and stops at the first one where the graph and the map
    // disagree.
    for (int i = 0; i < 128; ++i)
        if (graph->getValueAt(i) != mdt->getMapValueAt(BYTE(i)))
            return false;
    return true;
}

// Menu entries as "text" with "-" for separators and "(off)" for disabled.
QStringList menuEntries(QMenu* menu)
{
    // Example: a disabled Paste action is listed as "Paste(off)".
    QStringList texts;
    for (QAction* action : menu->actions())
        texts << (action->isSeparator() ? QString("-")
                                        : action->text() + (action->isEnabled() ? "" : "(off)"));
    return texts;
}

// How many pixels of the graph are painted in its Highlight colour.
int highlightedPixels(LabeledValueMappingWidget* labeled)
{
    // Renders the inner ValueMappingWidget to an image and counts pixels exactly equal to the
    // palette's Highlight colour. Pixels blended with other colours do not count, and zero means
    // nothing is highlighted.
    auto* graph = labeled->findChild<ValueMappingWidget*>();
    const QImage image = graph->grab().toImage();
    const QRgb highlight = graph->palette().color(QPalette::Highlight).rgb();
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += image.pixel(x, y) == highlight;
    return count;
}

} // namespace

class ValueMapEditorsTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all test slots.
    void initTestCase()
    {
        quietOffscreenPlatformWarnings();
        registerBuiltInTransforms();
        registerBuiltInInitializers();
    }

    // Each row gives a transform kind, the editor class it must get, and the layout text
    // describeLayout must produce for it. Only the CC Map row expects more than the graph alone.
    void editors_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("editorClass");
        QTest::addColumn<QString>("layout");
        QTest::newRow("CC Map")
            << "CC Map"
            << "CCMappingWidget"
            << "('Remap Values For' [combo:120] ~) ~ [LabeledValueMappingWidget]";
        QTest::newRow("Velocity Map") << "Velocity Map"
                                      << "VelocityMappingWidget"
                                      << "[LabeledValueMappingWidget]";
    }

    // The editor loads the map without writing it, and every later write
    // to the map, wherever it comes from, shows on the graph.
    void editors()
    {
        QFETCH(QString, kind);
        QFETCH(QString, editorClass);
        QFETCH(QString, layout);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform(kind);
        // Entry 10 is set to 99 before the editor exists, so the graph showing 99 proves the
        // editor read the current map. The flag is then cleared so construction alone is judged.
        mdt->setMapValueAt(10, 99);
        mdt->setModified(false);
        // The spy is attached before the editor is built, so any write made while loading the map
        // would be counted and fail the check that expects zero writes.
        QSignalSpy writes(mdt.get(), &MIDIDataTransform::mapValueChangedTo);
        QWidget parent;
        QWidget* editor = createEditorForTransform(mdt.get(), &parent);
        QCOMPARE(editor->metaObject()->className(), editorClass);
        QCOMPARE(describeLayout(editor->layout()), layout);
        // All four layout margins must be zero.
        QVERIFY(editor->layout()->contentsMargins().isNull());
        auto* graph = nthChild<LabeledValueMappingWidget>(editor);
        QVERIFY(graphShowsMap(graph, mdt.get()));
        QCOMPARE(graph->getValueAt(10), 99);
        QCOMPARE(writes.count(), 0);
        QVERIFY(!mdt->isModified());

        // These writes happen after the editor exists: one single entry, then a whole-map rewrite
        // by the sine ramp, and the graph must follow both.
        mdt->setMapValueAt(3, 7);
        QCOMPARE(graph->getValueAt(3), 7);
        mdt->setMappingToSineRampUp();
        QVERIFY(graphShowsMap(graph, mdt.get()));
    }

    // Drawing one value writes exactly that entry, once.
    void drawingWritesOneEntry()
    {
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("Velocity Map");
        QWidget parent;
        auto* graph =
            nthChild<LabeledValueMappingWidget>(createEditorForTransform(mdt.get(), &parent));
        QSignalSpy writes(mdt.get(), &MIDIDataTransform::mapValueChangedTo);
        graph->setValueAt(5, 100); // what the graph reports for a drawn value
        // Exactly one signal shows that the editor does not echo the write back into the
        // transform.
        QCOMPARE(writes.count(), 1);
        QCOMPARE(int(mdt->getMapValueAt(5)), 100);
        // The neighbours 4 and 6 keep their identity values, so only entry 5 was written.
        QCOMPARE(entries(mdt.get(), {4, 6}), QString("4:4 6:6"));
        QVERIFY(mdt->isModified());
    }

    void controllerChoice()
    {
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("CC Map");
        // Byte1 is 121 before the editor is built; the combo then selects nothing (index -1),
        // while index 119 reads "CC119".
        mdt->setByte1(121);
        QWidget parent;
        QWidget* editor = createEditorForTransform(mdt.get(), &parent);
        auto* combo = nthChild<QComboBox>(editor);
        QCOMPARE(combo->currentIndex(), -1);
        QCOMPARE(combo->itemText(119), QString("CC119"));
        // Picking index 74 writes 74 to byte1.
        chooseItem(combo, 74);
        QCOMPARE(int(mdt->getByte1()), 74);
        mdt->setByte1(2); // the combo does not follow
        QCOMPARE(combo->currentIndex(), 74);
    }

    // The value mapped last is highlighted once the notice of the pass that
    // mapped it reaches the event loop.
    void lastValueIsHighlighted()
    {
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("CC Map");
        QWidget window;
        auto* graph =
            nthChild<LabeledValueMappingWidget>(createEditorForTransform(mdt.get(), &window));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(highlightedPixels(graph), 0);
        // Status 0xB0 is a Control Change on the first channel, here for controller 1 with value
        // 64.
        midiMessage_t controller{0xB0, 1, 64};
        midiMessageList_t list{&controller};
        {
            // The transform runs while a RoutingLock::Locker is held, and the lock is released at
            // the end of the block, before any pixel is checked.
            RoutingLock::Locker locker;
            mdt->transformWhatYouCan(&list);
        }
        // Right after the pass nothing is highlighted yet; QTRY_VERIFY then spins the event loop
        // until the highlight appears or the wait times out.
        QCOMPARE(highlightedPixels(graph), 0);
        QTRY_VERIFY(highlightedPixels(graph) > 0);
    }

    void menuEntriesAndPaste_data()
    {
        QTest::addColumn<QString>("clipboard");
        QTest::addColumn<bool>("pasteEnabled");
        // "map" puts a 128-character value map of value 5 on the clipboard; "text" puts plain text
        // there, which must leave Paste disabled.
        QTest::newRow("value map") << "map" << true;
        QTest::newRow("text") << "text" << false;
    }

    void menuEntriesAndPaste()
    {
        QFETCH(QString, clipboard);
        QFETCH(bool, pasteEnabled);
        if (clipboard == "map")
            putValueMapInClipboardAsString(QString(128, QChar(5)));
        else
            putTextInClipboard("a copied patch");
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("CC Map");
        QWidget parent;
        // The menu is declared after parent, so the unique_ptr deletes it before parent is
        // destroyed, and parent never deletes it a second time.
        std::unique_ptr<QMenu> menu(createValueMapMenuForTransform(mdt.get(), &parent));
        QCOMPARE(menu->parentWidget(), &parent);
        QCOMPARE(
            menuEntries(menu.get()),
            QStringList({"Set To Default", "-", "Sine Ramp Up", "-", "Reverse", "Invert", "-",
                         "Ceiling", "Floor", "-", "Copy", pasteEnabled ? "Paste" : "Paste(off)"}));
        // Every entry that is not a separator must carry an icon.
        for (QAction* action : menu->actions())
            QVERIFY(action->isSeparator() || !action->icon().isNull());
    }

    // Each entry runs its operation on the whole map; the open editor
    // follows, and the transform is marked modified even when nothing
    // changes. `steps` are menu entries, or "clip:N" for a clipboard value
    // map of N bytes of value 100, or "map:ceiling" to start from all 127.
    void menuOperations_data()
    {
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("after");
        // The default map maps each index to itself.
        const QString identity = "0:0 2:2 32:32 64:64 96:96 126:126 127:127";
        QTest::newRow("sine ramp")
            << QStringList{"Sine Ramp Up"} << "0:0 2:3 32:48 64:90 96:117 126:126 127:127";
        QTest::newRow("default") << QStringList{"Sine Ramp Up", "Set To Default"} << identity;
        // Reverse turns entry i into 127 - i, for example 2:125 and 32:95. On the identity map,
        // Invert gives the same result, so the "twice" rows start from the sine ramp to tell the
        // two apart.
        QTest::newRow("reverse") << QStringList{"Reverse"}
                                 << "0:127 2:125 32:95 64:63 96:31 126:1 127:0";
        QTest::newRow("invert") << QStringList{"Invert"}
                                << "0:127 2:125 32:95 64:63 96:31 126:1 127:0";
        QTest::newRow("reverse twice") << QStringList{"Sine Ramp Up", "Reverse", "Reverse"}
                                       << "0:0 2:3 32:48 64:90 96:117 126:126 127:127";
        QTest::newRow("invert twice") << QStringList{"Sine Ramp Up", "Invert", "Invert"}
                                      << "0:0 2:3 32:48 64:90 96:117 126:126 127:127";
        // The map is already all 127, so this row shows that Ceiling marks the transform modified
        // even when no entry changes.
        QTest::newRow("ceiling on ceiling") << QStringList{"map:ceiling", "Ceiling"}
                                            << "0:127 2:127 32:127 64:127 96:127 126:127 "
                                               "127:127";
        QTest::newRow("floor") << QStringList{"Floor"} << "0:0 2:0 32:0 64:0 96:0 126:0 127:0";
        // Three bytes of value 100 overwrite only entries 0 to 2; entry 32 keeps 32.
        QTest::newRow("short paste")
            << QStringList{"clip:3", "Paste"} << "0:100 2:100 32:32 64:64 96:96 126:126 127:127";
        QTest::newRow("copy") << QStringList{"Copy"} << identity;
        QTest::newRow("copy then paste")
            << QStringList{"Sine Ramp Up", "Copy", "Set To Default", "Paste"}
            << "0:0 2:3 32:48 64:90 96:117 126:126 127:127";
    }

    void menuOperations()
    {
        QFETCH(QStringList, steps);
        QFETCH(QString, after);
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("Velocity Map");
        QWidget parent;
        auto* graph =
            nthChild<LabeledValueMappingWidget>(createEditorForTransform(mdt.get(), &parent));
        // A fresh menu is built for each step, so enabled states such as Paste's are taken after
        // the previous step has run.
        for (const QString& step : steps) {
            if (step.startsWith("clip:")) {
                putValueMapInClipboardAsString(QString(step.mid(5).toInt(), QChar(100)));
                continue;
            }
            if (step == "map:ceiling") {
                mdt->setAllMappingValuesToMax();
                // Clears the flag so the row judges only the menu steps that follow.
                mdt->setModified(false);
                continue;
            }
            std::unique_ptr<QMenu> menu(createValueMapMenuForTransform(mdt.get(), &parent));
            QAction* action = menuEntry(menu.get(), step);
            // On failure, QVERIFY2 prints the name of the step that was missing or disabled.
            QVERIFY2(action && action->isEnabled(), qPrintable(step));
            action->trigger();
        }
        QCOMPARE(entries(mdt.get(), {0, 2, 32, 64, 96, 126, 127}), after);
        QVERIFY(graphShowsMap(graph, mdt.get()));
        // Only the row whose steps are exactly {"Copy"} expects the transform to stay unmodified.
        QCOMPARE(mdt->isModified(), steps != QStringList{"Copy"});
        if (steps.contains("Copy"))
            QVERIFY(doesClipboardHaveValueMap());
    }

    // The graph's context menu runs the menu where it was asked for; the
    // chosen entry acts and the menu is released afterwards.
    void contextMenuFromTheGraph()
    {
        std::unique_ptr<MIDIDataTransform> mdt = makeTransform("CC Map");
        QWidget window;
        QWidget* editor = createEditorForTransform(mdt.get(), &window);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QPointer<QMenu> shown;
        // Queued before the emit, this timer fires inside the event loop the popup runs; the emit
        // does not return until the menu has closed, as the checks after it rely on.
        QTimer::singleShot(0, [&] {
            QTRY_VERIFY(QApplication::activePopupWidget());
            shown = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(shown);
            QCOMPARE(shown->parentWidget(), editor);
            // Makes Invert the active entry, then presses Return to trigger it as a user would.
            shown->setActiveAction(menuEntry(shown, "Invert"));
            QTest::keyClick(shown, Qt::Key_Return);
        });
        // A point inside the window at (30, 40), given in global coordinates as the signal carries
        // them.
        const QPoint where = window.mapToGlobal(QPoint(30, 40));
        emit nthChild<LabeledValueMappingWidget>(editor)->contextMenuRequestedAtGlobalPos(where);
        QVERIFY(shown);
        // Invert on the identity map sends 0 to 127 and 127 to 0.
        QCOMPARE(entries(mdt.get(), {0, 127}), QString("0:127 127:0"));
        QVERIFY(!shown->parentWidget());
        // Delivers pending deleteLater events; the QPointer turning null proves the menu was
        // deleted.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!shown);
    }
};

// QTEST_MAIN creates the application object the widget tests need and runs every private slot.
QTEST_MAIN(ValueMapEditorsTest)
#include "ValueMapEditorsTest.moc"
