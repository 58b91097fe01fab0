/*
 * Tests the colour labels: ten named colours kept by a registry. The registry starts from built-in
 * defaults, takes any values found in the application preferences, and writes all twenty
 * preference keys back whenever one label changes. Other tests drive the menu built from the
 * shared registry instance, and the swatch frame. The swatch paints a colour, edits it through a
 * colour dialog, accepts dropped colour data and picks a colour from the screen while it holds the
 * mouse and keyboard grabs. init removes stored preference values before each test, so one test's
 * writes do not become the next registry's starting values.
 */
#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "support/MenuHelpers.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ColorChoice.h"
#include "widgets/ColorChoiceAction.h"
#include "widgets/ColorChoiceMenu.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/ColorSwatchFrame.h"

#include <QApplication>
#include <QColorDialog>
#include <QContextMenuEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QSet>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

// Expected name and colour of one label when nothing is stored; registry lookups, menu texts and
// icon pixels are all checked against these.
struct DefaultLabel
{
    const char* name;
    QColor color;
};

// Listed in the registry's index order, so kDefaults[i] is what label i shows by default; for
// example, index 3 is Green (0, 217, 0).
const DefaultLabel kDefaults[10] = {
    {"Red", QColor(255, 0, 0)},        {"Orange", QColor(255, 128, 64)},
    {"Yellow", QColor(255, 255, 0)},   {"Green", QColor(0, 217, 0)},
    {"Blue", QColor(0, 0, 255)},       {"Purple", QColor(128, 0, 255)},
    {"White", QColor(255, 255, 255)},  {"Light Gray", QColor(175, 175, 175)},
    {"Dark Gray", QColor(89, 89, 89)}, {"Black", QColor(0, 0, 0)},
};

// Builds the keys in the order the registry is expected to write them: for each label the value
// key, then the name key, 20 keys in all.
QStringList allTwentyKeys()
{
    QStringList keys;
    for (int i = 0; i < 10; ++i) {
        keys << colorLabelValuePrefKey(i) << colorLabelNamePrefKey(i);
    }
    return keys;
}

// Runs `handle` on the next modal dialog as soon as it is up (polling, since
// the dialog is opened by a blocking call). Returns the polling timer; the
// caller deletes it.
QTimer* onNextModalDialog(std::function<void(QWidget*)> handle)
{
    auto* timer = new QTimer;
    // The tick still fires while the opening call blocks, because it is delivered by the dialog's
    // own event loop; 5 ms keeps the wait short.
    timer->setInterval(5);
    // The timer is also the connection's context, so deleting it cuts the lambda off; stopping
    // before calling handle keeps further ticks from running the handler a second time.
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            handle(modal);
        }
    });
    timer->start();
    return timer;
}

QImage imageOf(QWidget* widget)
{
    // Converting to RGB32 lets pixel() results be compared directly with qRgb values, whatever
    // format the grab came in.
    return widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

} // namespace

// Each private slot is one test run by QTEST_MAIN; a slot ending in _data supplies the rows for
// the slot of the same name.
class TestColorLabels : public QObject
{
    Q_OBJECT

private slots:
    // Applies the application look once, so the frame shades checked in the swatch tests come from
    // that styled palette.
    void initTestCase() { styleTheApplication(); }
    // Runs before every test function and every data row, so a registry starts from defaults
    // unless the test stores a value first.
    void init() { removeAllPrefValues(); }

    void colorChoiceCopiesLikeAValue()
    {
        QObject owner;
        ColorChoice original(QColor(1, 2, 3), "Lead", &owner);
        // Copying keeps colour and name but not the QObject parent, matching the parentless values
        // that getDefaultColorChoices returns.
        const ColorChoice copy(original);
        QCOMPARE(copy.parent(), nullptr);
        QCOMPARE(copy.getColor(), QColor(1, 2, 3));
        QCOMPARE(copy.getName(), QString("Lead"));

        // Assignment goes through the setters: only what differs is announced.
        ColorChoice target(QColor(1, 2, 3), "Pad");
        QSignalSpy colorSpy(&target, &ColorChoice::colorChangedTo);
        QSignalSpy nameSpy(&target, &ColorChoice::nameChangedTo);
        // The colours are equal and only the names differ, so nameChangedTo fires once with "Lead"
        // and colorChangedTo stays silent.
        target = original;
        QCOMPARE(colorSpy.count(), 0);
        QCOMPARE(nameSpy.count(), 1);
        QCOMPARE(nameSpy.at(0).at(0).toString(), QString("Lead"));
    }

    // Each row stores at most one preference before the registry is built; the label at index must
    // show the row's colour and name, and every other label its default.
    void registryStartsFromDefaultsThenStoredValues_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("storedValue");
        QTest::addColumn<int>("index");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("name");

        QTest::newRow("nothing stored")
            << QString() << QString() << 0 << QColor(255, 0, 0) << "Red";
        QTest::newRow("only a name: default colour kept")
            << colorLabelNamePrefKey(3) << "Strings" << 3 << QColor(0, 217, 0) << "Strings";
        QTest::newRow("only a colour: default name kept")
            << colorLabelValuePrefKey(7) << "#123456" << 7 << QColor(0x12, 0x34, 0x56)
            << "Light Gray";
        // Taken as it is, as stored: a string that names no colour.
        QTest::newRow("a colour string that is no colour")
            << colorLabelValuePrefKey(2) << "not a colour" << 2 << QColor() << "Yellow";
    }

    void registryStartsFromDefaultsThenStoredValues()
    {
        QFETCH(QString, key);
        QFETCH(QString, storedValue);
        QFETCH(int, index);
        QFETCH(QColor, color);
        QFETCH(QString, name);
        // An empty key marks the nothing-stored row, which writes no preference.
        if (!key.isEmpty()) {
            setStringPrefValue(key, storedValue);
        }

        // The spy starts before construction, so it checks that reading the stored values writes
        // nothing back.
        QSignalSpy writes(AppPrefsChangeNotifier::GetInstance(),
                          &AppPrefsChangeNotifier::prefValueChanged);
        ColorChoiceRegistry registry;
        QCOMPARE(writes.count(), 0);
        QCOMPARE(registry.getNumRegisteredColors(), 10);
        for (int i = 0; i < 10; ++i) {
            ColorChoice* choice = registry.getColorChoiceAtIndex(i);
            QVERIFY(choice);
            // Every choice is owned by the registry, and looking it up by pointer gives back the
            // same index.
            QCOMPARE(choice->parent(), &registry);
            QCOMPARE(registry.getIndexOfColorChoice(choice), i);
            // Example: in the only-a-colour row, label 7 expects #123456 with its default name
            // Light Gray, while label 0 still expects Red.
            const QColor expectedColor = i == index ? color : kDefaults[i].color;
            const QString expectedName = i == index ? name : QString(kDefaults[i].name);
            QCOMPARE(registry.getColorOfChoiceAtIndex(i), expectedColor);
            QCOMPARE(registry.getNameOfColorChoiceAtIndex(i), expectedName);
        }
    }

    void registryLookupsOutsideTheList()
    {
        ColorChoiceRegistry registry;
        // Same colour and name as label 0 but a different object, so the lookup, which goes by
        // pointer, gives -1.
        ColorChoice stranger(Qt::red, "Red");
        QCOMPARE(registry.getIndexOfColorChoice(&stranger), -1);
        // One below the range and one past it both give null, an invalid colour and an empty name.
        for (int index : {-1, 10}) {
            QCOMPARE(registry.getColorChoiceAtIndex(index), nullptr);
            QVERIFY(!registry.getColorOfChoiceAtIndex(index).isValid());
            QVERIFY(registry.getNameOfColorChoiceAtIndex(index).isEmpty());
        }
        // The defaults come back as parentless copies, in the same order as kDefaults.
        const QList<ColorChoice> defaults = ColorChoiceRegistry::getDefaultColorChoices();
        QCOMPARE(defaults.size(), 10);
        QCOMPARE(defaults.at(4).getName(), QString("Blue"));
        QCOMPARE(defaults.at(4).parent(), nullptr);
    }

    void labelChangeIsReportedAndStoredForAllLabels_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("renaming");
        QTest::addColumn<QString>("newName");
        QTest::addColumn<QColor>("newColor");
        // The rename row keeps Purple's default colour and the recolour row keeps Yellow's name,
        // so newName and newColor are what both stored keys must hold afterwards.
        QTest::newRow("rename 5") << 5 << true << "Brass" << QColor(128, 0, 255);
        QTest::newRow("recolour 2") << 2 << false << "Yellow" << QColor(10, 20, 30);
    }

    void labelChangeIsReportedAndStoredForAllLabels()
    {
        QFETCH(int, index);
        QFETCH(bool, renaming);
        QFETCH(QString, newName);
        QFETCH(QColor, newColor);

        ColorChoiceRegistry registry;
        QSignalSpy colorSpy(&registry, &ColorChoiceRegistry::colorChoiceAtIndexChangedColorTo);
        QSignalSpy nameSpy(&registry, &ColorChoiceRegistry::colorChoiceAtIndexChangedNameTo);
        QSignalSpy writes(AppPrefsChangeNotifier::GetInstance(),
                          &AppPrefsChangeNotifier::prefValueChanged);
        ColorChoice* choice = registry.getColorChoiceAtIndex(index);
        if (renaming) {
            choice->setName(newName);
        } else {
            choice->setColor(newColor);
        }

        // Only the signal for the changed field fires, carrying the label index and then the new
        // value; the other spy stays empty.
        QSignalSpy& reported = renaming ? nameSpy : colorSpy;
        QCOMPARE(reported.count(), 1);
        QCOMPARE(reported.at(0).at(0).toInt(), index);
        QCOMPARE((renaming ? nameSpy : colorSpy).at(0).at(1),
                 renaming ? QVariant(newName) : QVariant(newColor));
        QCOMPARE((renaming ? colorSpy : nameSpy).count(), 0);

        // One change rewrites every label: the written keys must match all twenty in
        // value-then-name order, and an untouched label such as 9 is stored with its default name.
        QStringList written;
        for (const auto& args : writes) {
            written << args.at(0).toString();
        }
        QCOMPARE(written, allTwentyKeys());
        QCOMPARE(getStringPrefValue(colorLabelNamePrefKey(index), QString()), newName);
        // Colours are stored as QColor::name(); for example, (10, 20, 30) is stored as "#0a141e".
        QCOMPARE(getStringPrefValue(colorLabelValuePrefKey(index), QString()), newColor.name());
        QCOMPARE(getStringPrefValue(colorLabelNamePrefKey(9), QString()), QString("Black"));

        // The next start reads the change back.
        ColorChoiceRegistry restarted;
        QCOMPARE(restarted.getNameOfColorChoiceAtIndex(index), newName);
        QCOMPARE(restarted.getColorOfChoiceAtIndex(index), newColor);

        // Setting what the label already has changes nothing and writes nothing.
        writes.clear();
        choice->setName(choice->getName());
        choice->setColor(choice->getColor());
        QCOMPARE(writes.count(), 0);
        // The one signal counted is the earlier change, so repeating the current values emits
        // nothing.
        QCOMPARE(colorSpy.count() + nameSpy.count(), 1);
    }

    void menuListsNoColorSeparatorAndTheLabels()
    {
        ColorChoiceMenu menu;
        const QList<QAction*> actions = menu.actions();
        // Expected layout: No Color with no icon at 0, a separator at 1, and label actions at 2 to
        // 11, each tied to the registry instance's choice at the same index.
        QCOMPARE(actions.size(), 12);
        QCOMPARE(actions.at(0)->text(), QString("No Color"));
        QVERIFY(actions.at(0)->icon().isNull());
        QVERIFY(actions.at(1)->isSeparator());
        for (int i = 0; i < 10; ++i) {
            auto* action = qobject_cast<ColorChoiceAction*>(actions.at(i + 2));
            QVERIFY(action);
            QCOMPARE(action->getColorChoice(),
                     getColorChoiceRegistryInstance()->getColorChoiceAtIndex(i));
            QCOMPARE(action->text(), QString(kDefaults[i].name));
            const QImage swatch = action->icon().pixmap(16, 16).toImage();
            QCOMPARE(swatch.size(), QSize(16, 16));
            // Sampling two corners and the centre checks that the 16x16 icon is filled with the
            // label colour from edge to edge.
            for (const QPoint& p : {QPoint(0, 0), QPoint(8, 8), QPoint(15, 15)}) {
                QCOMPARE(swatch.pixelColor(p).rgb(), kDefaults[i].color.rgb());
            }
        }
    }

    void menuChoiceIsSignalled()
    {
        ColorChoiceMenu menu;
        QSignalSpy choiceSpy(&menu, &ColorChoiceMenu::colorChoiceSelected);
        QSignalSpy colorSpy(&menu, &ColorChoiceMenu::colorSelected);
        QSignalSpy noneSpy(&menu, &ColorChoiceMenu::noColorSelected);
        QStringList order;
        // Recording arrival order shows that the menu emits colorChoiceSelected before
        // colorSelected.
        connect(&menu, &ColorChoiceMenu::colorChoiceSelected, this, [&] { order << "choice"; });
        connect(&menu, &ColorChoiceMenu::colorSelected, this, [&] { order << "colour"; });

        // The No Color entry emits only noColorSelected.
        menu.actions().at(0)->trigger();
        QCOMPARE(noneSpy.count(), 1);
        QCOMPARE(choiceSpy.count() + colorSpy.count(), 0);

        // Label actions start at 2, after No Color and the separator, so 2 + 4 is label 4.
        menu.actions().at(2 + 4)->trigger(); // "Blue"
        QCOMPARE(noneSpy.count(), 1);
        QCOMPARE(choiceSpy.count(), 1);
        QCOMPARE(choiceSpy.at(0).at(0).value<ColorChoice*>(),
                 getColorChoiceRegistryInstance()->getColorChoiceAtIndex(4));
        QCOMPARE(colorSpy.count(), 1);
        QCOMPARE(colorSpy.at(0).at(0).value<QColor>(), QColor(0, 0, 255));
        QCOMPARE(colorSpy.at(0).at(1).toString(), QString("Blue"));
        QCOMPARE(order, QStringList({"choice", "colour"}));
    }

    void menuShowsAmpersandInNamesLiterally()
    {
        ColorChoice* label = getColorChoiceRegistryInstance()->getColorChoiceAtIndex(0);
        const QString oldName = label->getName();
        label->setName("Drums & Bass");
        ColorChoiceMenu menu;
        // The name is restored as soon as the menu exists, so the menu keeps the text it took at
        // construction, and later tests see the original name.
        label->setName(oldName);
        // "&&" is how a menu item shows one ampersand instead of a shortcut.
        QCOMPARE(menu.actions().at(2)->text(), QString("Drums && Bass"));
        // iconText drops the escaping and shows the name as it was set.
        QCOMPARE(menu.actions().at(2)->iconText(), QString("Drums & Bass"));
    }

    void swatchPaintsItsColourInsideTheFrame()
    {
        ColorSwatchFrame swatch(QColor(200, 30, 40));
        // The frame settings give a one-pixel border, so the fill starts at pixel 1 on every side.
        QCOMPARE(swatch.frameShape(), QFrame::Box);
        QCOMPARE(swatch.frameShadow(), QFrame::Sunken);
        QCOMPARE(swatch.lineWidth(), 1);
        QCOMPARE(swatch.midLineWidth(), 1);
        QVERIFY(swatch.acceptDrops());
        swatch.setFixedSize(50, 50);
        const QImage image = imageOf(&swatch);
        // Shadow shades from the styled palette: the sunken box is dark on its top and left edges
        // and light on its bottom and right edges.
        const QRgb dark = qRgb(22, 22, 22);
        const QRgb light = qRgb(114, 114, 114);
        const QRgb fill = qRgb(200, 30, 40);
        QCOMPARE(image.pixel(25, 0), dark);
        QCOMPARE(image.pixel(0, 25), dark);
        QCOMPARE(image.pixel(25, 49), light);
        QCOMPARE(image.pixel(49, 25), light);
        // Points just inside the border and in the middle all show the fill, so the colour covers
        // everything within the frame.
        for (const QPoint& p : {QPoint(1, 1), QPoint(2, 25), QPoint(25, 25), QPoint(48, 48)}) {
            QCOMPARE(image.pixel(p), fill);
        }

        QSignalSpy spy(&swatch, &ColorSwatchFrame::colorChangedTo);
        // Setting the colour the swatch already has is silent; a new colour emits once and
        // repaints.
        swatch.setColor(QColor(200, 30, 40));
        QCOMPARE(spy.count(), 0);
        swatch.setColor(QColor(0, 0, 255));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(imageOf(&swatch).pixel(25, 25), qRgb(0, 0, 255));
    }

    void swatchClickOpensTheColourDialog_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::addColumn<QColor>("expected");
        // In both rows the handler sets (12, 34, 56) in the dialog; only accepting carries it into
        // the swatch, while cancelling keeps (200, 30, 40) and emits nothing.
        QTest::newRow("a colour chosen") << true << QColor(12, 34, 56);
        QTest::newRow("cancelled") << false << QColor(200, 30, 40);
    }

    void swatchClickOpensTheColourDialog()
    {
        QFETCH(bool, accept);
        QFETCH(QColor, expected);
        ColorSwatchFrame swatch(QColor(200, 30, 40));
        swatch.resize(50, 50);
        QSignalSpy spy(&swatch, &ColorSwatchFrame::colorChangedTo);
        QString title;
        QColor offered;
        // Armed before the click, because the click opens the dialog modally and does not return
        // until it closes.
        QScopedPointer<QTimer> watcher(onNextModalDialog([&](QWidget* modal) {
            auto* dialog = qobject_cast<QColorDialog*>(modal);
            QVERIFY(dialog);
            title = dialog->windowTitle();
            offered = dialog->currentColor();
            dialog->setCurrentColor(QColor(12, 34, 56));
            accept ? dialog->accept() : dialog->reject();
        }));
        QTest::mouseClick(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(25, 25));
        QCOMPARE(title, QString("Select New Color"));
        QCOMPARE(offered, QColor(200, 30, 40));
        QCOMPARE(swatch.getColor(), expected);
        QCOMPARE(spy.count(), accept ? 1 : 0);
    }

    void swatchPressMoveReleaseOpensNoDialog()
    {
        ColorSwatchFrame swatch(QColor(200, 30, 40));
        swatch.resize(50, 50);
        bool opened = false;
        QScopedPointer<QTimer> watcher(onNextModalDialog([&](QWidget* modal) {
            opened = true;
            static_cast<QDialog*>(modal)->reject();
        }));
        // The one-pixel move stays under the drag distance, so no drag starts, yet a release that
        // follows a move still must not open the dialog.
        QVERIFY(QApplication::startDragDistance() > 1);
        QTest::mousePress(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
        QTest::mouseMove(&swatch, QPoint(21, 20));
        QTest::mouseRelease(&swatch, Qt::LeftButton, Qt::NoModifier, QPoint(21, 20));
        // Gives the watcher several 5 ms ticks to catch a dialog if one had opened.
        QTest::qWait(30);
        QVERIFY(!opened);
    }

    void swatchTakesADroppedColour()
    {
        ColorSwatchFrame swatch(QColor(200, 30, 40));
        swatch.resize(50, 50);
        QSignalSpy spy(&swatch, &ColorSwatchFrame::colorChangedTo);

        // Plain text is refused at drag enter, even a colour word; only colour mime data is taken.
        QMimeData textOnly;
        textOnly.setText("red");
        QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &textOnly, Qt::LeftButton,
                                Qt::NoModifier);
        QApplication::sendEvent(&swatch, &refused);
        QVERIFY(!refused.isAccepted());

        QMimeData colourData;
        colourData.setColorData(QColor(0, 217, 0));
        // Each round is accepted, and the offered Copy|Move is narrowed to Copy; only the first
        // drop changes the colour and emits.
        for (int round = 0; round < 2; ++round) {
            QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction | Qt::MoveAction, &colourData,
                                  Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&swatch, &enter);
            QVERIFY(enter.isAccepted());
            QCOMPARE(enter.dropAction(), Qt::CopyAction);
            QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &colourData, Qt::LeftButton,
                            Qt::NoModifier);
            QApplication::sendEvent(&swatch, &drop);
            QVERIFY(drop.isAccepted());
        }
        QCOMPARE(swatch.getColor(), QColor(0, 217, 0));
        QCOMPARE(spy.count(), 1); // the second drop brought the same colour
    }

    void swatchPicksAColourFromTheScreen()
    {
        // Picking reads what is on screen, so this uses a real shown window in which the source
        // widget paints a known solid colour beside the swatch.
        QWidget window;
        window.setGeometry(100, 100, 300, 120);
        auto* source = new QWidget(&window);
        source->setGeometry(200, 20, 60, 60);
        QPalette palette = source->palette();
        palette.setColor(QPalette::Window, QColor(10, 200, 30));
        source->setPalette(palette);
        source->setAutoFillBackground(true);
        auto* swatch = new ColorSwatchFrame(QColor(200, 30, 40), &window);
        swatch->setGeometry(20, 20, 50, 50);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));

        QString itemText;
        // Set up before the event is sent, so the menu the swatch opens is answered with its first
        // entry, whose text is stored in itemText.
        chooseFirstEntryOfNextMenu(&itemText);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(25, 25),
                                    swatch->mapToGlobal(QPoint(25, 25)));
        QApplication::sendEvent(swatch, &menuEvent);
        QCOMPARE(itemText, QString("Pick Color From Screen..."));
        // Choosing that entry puts the swatch into picking mode, holding both the mouse and the
        // keyboard grab.
        QCOMPARE(QWidget::mouseGrabber(), swatch);
        QCOMPARE(QWidget::keyboardGrabber(), swatch);

        // Through the grab the swatch gets the press wherever it happens.
        const QPoint target = swatch->mapFromGlobal(source->mapToGlobal(QPoint(30, 30)));
        QTest::mousePress(swatch, Qt::LeftButton, Qt::NoModifier, target);
        QTest::mouseRelease(swatch, Qt::LeftButton, Qt::NoModifier, target);
        // The release ends picking with the source's colour and releases both grabs.
        QCOMPARE(swatch->getColor(), QColor(10, 200, 30));
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
    }

    void escapeEndsPickingWithoutAColour()
    {
        ColorSwatchFrame swatch(QColor(200, 30, 40));
        swatch.resize(50, 50);
        swatch.show();
        QVERIFY(QTest::qWaitForWindowExposed(&swatch));
        QString itemText;
        chooseFirstEntryOfNextMenu(&itemText);
        QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(25, 25),
                                    swatch.mapToGlobal(QPoint(25, 25)));
        QApplication::sendEvent(&swatch, &menuEvent);
        QCOMPARE(QWidget::mouseGrabber(), &swatch);

        // Escape ends picking: both grabs are released and the colour stays (200, 30, 40).
        QTest::keyClick(&swatch, Qt::Key_Escape);
        QCOMPARE(QWidget::mouseGrabber(), nullptr);
        QCOMPARE(QWidget::keyboardGrabber(), nullptr);
        QCOMPARE(swatch.getColor(), QColor(200, 30, 40));
    }
};

// Creates the QApplication that the widget tests need and runs every slot; the moc include is
// needed because Q_OBJECT is declared in this .cpp file.
QTEST_MAIN(TestColorLabels)
#include "test_color_labels.moc"
