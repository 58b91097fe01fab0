// The port and channel selector over a fixed port layout (ModelTestRig):
//   input ports  "Thru In" (not to use), "Keys In", "Pads In" (shown as "Stage")
//   output ports "Thru Out" (not to use), "Synth A", "Synth B" (shown as "Stage")

#include "model/ModelTestRig.h"

#include "midi/MIDIPortInfo.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "model/MIDIRoutingSetupManager.h"
#include "support/MenuHelpers.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/ShrinkableLabel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <functional>

// Exercises MIDIPortChannelSelector, the widget that shows and picks a MIDI port and channel,
// through its setter, its open-state indicator and its pop-up menu. The tests check the label
// text, tool tip, font and the portAndChannelChangedTo signal. initTestCase builds one routing
// setup that stays current for all tests. init restores the port display names before each test,
// because some tests change them. Menu tests go through openMenu: the opening click blocks in the
// menu's own event loop, so a polling timer finds the pop-up and drives it with keys or clicks
// from inside that loop. The metatype declaration lets MIDIPortType serve as a QTest data column
// and in QFETCH.
Q_DECLARE_METATYPE(MIDIPortType)

namespace {

// Returns the text of the selector's ShrinkableLabel. Callers fix the selector's width first, so
// how far the text is elided depends only on that width.
QString shownText(MIDIPortChannelSelector* selector)
{
    // A hidden label is resized without being told: shown, it elides to
    // its real width.
    selector->show();
    return selector->findChild<ShrinkableLabel*>()->text();
}

QImage iconImage(const QIcon& icon)
{
    // Reduces an icon to a 16x16 ARGB32 image, so that two icons can be compared pixel by pixel
    // with QCOMPARE.
    return icon.pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
}

QImage sideIcon(MIDIPortType type)
{
    // Gives the mark that a selected menu entry should carry, which depends on the selector's
    // side: the input icon for input selectors and the output icon otherwise.
    return iconImage(QIcon(type == MIDIInputPortType ? ":/icons/midi_input_16x16.png"
                                                     : ":/icons/midi_output_16x16.png"));
}

// Runs `handle` on the selector's pop-up menu as soon as it is up, while the
// selector's press waits in the menu's own event loop. The handler inspects
// the menu and must close it (by keys, or Escape).
void openMenu(MIDIPortChannelSelector* selector, std::function<void(QMenu*)> handle)
{
    // Records whether a pop-up was ever found; it is checked once the click has returned.
    bool handled = false;
    // The lambda captures handled by reference, so the timer is deleted before this frame ends and
    // cannot fire after openMenu returns.
    auto* timer = new QTimer;
    // Polls every 5 ms, because the menu exists only once the press has been delivered.
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle, &handled] {
        // Gives null while no pop-up is up, or when the pop-up is not a QMenu; polling then goes
        // on.
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!menu) {
            return;
        }
        // Stopped before the handler runs, so that the handler runs only once, even if events
        // processed inside it let the timer fire again.
        timer->stop();
        handled = true;
        handle(menu);
        // A failed check returns early from the handler: close what is left
        // open, so the test goes on.
        while (QWidget* popup = QApplication::activePopupWidget()) {
            popup->close();
        }
    });
    timer->start();
    // Returns only after the menu has closed. By then the timer has either run the handler or
    // never found a pop-up.
    QTest::mouseClick(selector, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));
    // The timer may still be running if no menu ever appeared.
    delete timer;
    // Fails when the click opened no menu at all.
    QVERIFY(handled);
}

// Types the keys into whichever pop-up menu is up at each step, so that a
// Right into a sub-menu sends the following keys there. The last key is
// pressed with the modifiers and not released: the menu acts on the press,
// and the modifiers are still held when it has closed, as when a player
// shift-clicks a choice. releaseKeys() lets go afterwards.
void typeIntoMenus(const QList<Qt::Key>& keys, Qt::KeyboardModifiers lastKeyModifiers)
{
    // The active pop-up is looked up again for each key, since a Right or Return can change which
    // menu is up.
    for (int i = 0; i < keys.size(); ++i) {
        QWidget* popup = QApplication::activePopupWidget();
        // Fails if an earlier key already closed every menu before the last key.
        QVERIFY(popup);
        if (i < keys.size() - 1) {
            QTest::keyClick(popup, keys.at(i));
        } else {
            QTest::keyPress(popup, keys.at(i), lastKeyModifiers);
        }
    }
}

// Sent to the selector, because the menu has closed by the time the keys are let go. The modifiers
// match those of the held press.
void releaseKeys(QWidget* widget, Qt::Key key, Qt::KeyboardModifiers modifiers)
{
    QTest::keyRelease(widget, key, modifiers);
}

// Only entries with a sub-menu count, so a plain entry such as "(none)" never matches. The first
// match wins. Returns null when nothing matches, and callers check this with QVERIFY.
QMenu* subMenuTitled(QMenu* menu, const QString& title)
{
    for (QAction* action : menu->actions()) {
        // Compares the shown title, which for an aliased port is its display name and not the port
        // name.
        if (action->menu() && action->text() == title) {
            return action->menu();
        }
    }
    return nullptr;
}

} // namespace

class TestPortChannelSelector : public QObject
{
    Q_OBJECT

private slots:
    // Runs once. The routing setup built here stays current for every test, and the in-use font
    // test relies on it.
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
        buildSetup();
    }

    // Before each test, Pads In and Synth B are shown as "Stage" again. Synth A is set to its own
    // name, which leaves it with no display name.
    void init()
    {
        MIDIPortInfo* directory = MIDIPortInfo::GetInstance();
        directory->setInputPortAlias("Pads In", "Stage");
        directory->setOutputPortAlias("Synth A", "Synth A");
        directory->setOutputPortAlias("Synth B", "Stage");
    }

    // Both rows expect port 0, so a new selector starts there on either side.
    void newSelectorShowsFirstPortWithoutTipOrItalics_data()
    {
        QTest::addColumn<MIDIPortType>("type");
        QTest::addColumn<QString>("text");
        // Port 0 is taken even though it is on the not-use list.
        QTest::newRow("input") << MIDIInputPortType << "Thru In, Ch. 1";
        QTest::newRow("output") << MIDIOutputPortType << "Thru Out, Ch. 1";
    }

    void newSelectorShowsFirstPortWithoutTipOrItalics()
    {
        QFETCH(MIDIPortType, type);
        QFETCH(QString, text);
        MIDIPortChannelSelector selector(type);
        selector.setFixedWidth(400);
        QCOMPARE(shownText(&selector), text);
        // There is no tool tip and no italics until indicatePortOpen is called.
        QCOMPARE(selector.toolTip(), QString());
        QVERIFY(!selector.font().italic());
        // The expected height is the selector's height under the styled application.
        QCOMPARE(selector.height(), 21);
    }

    // Channels are zero-based, so 2 shows as "Ch. 3" and 15 as "Ch. 16". A channel of 127 shows as
    // "Any Channel" in the tip and drops the ", Ch." part from the text. A closed port adds an
    // italic font and a second tip line.
    void textAndToolTipFollowPortChannelAndOpenState_data()
    {
        QTest::addColumn<MIDIPortType>("type");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<bool>("open");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("toolTip");
        QTest::addColumn<bool>("italic");

        QTest::newRow("input, channel 3, open")
            << MIDIInputPortType << "Keys In" << 2 << true << "Keys In, Ch. 3"
            << "Input From Keys In, Channel 3" << false;
        QTest::newRow("input, any channel, closed")
            << MIDIInputPortType << "Keys In" << 127 << false << "Keys In"
            << "Input From Keys In, Any Channel\n(not currently open)" << true;
        QTest::newRow("input with a display name")
            << MIDIInputPortType << "Pads In" << 15 << true << "Stage, Ch. 16"
            << "Input From Stage, Channel 16" << false;
        QTest::newRow("output with a display name, any channel")
            << MIDIOutputPortType << "Synth B" << 127 << true << "Stage"
            << "Output To Stage, Any Channel" << false;
        QTest::newRow("output, closed")
            << MIDIOutputPortType << "Synth A" << 0 << false << "Synth A, Ch. 1"
            << "Output To Synth A, Channel 1\n(not currently open)" << true;
        // No port: never italic, whatever the owner reports.
        QTest::newRow("no input port") << MIDIInputPortType << "" << 4 << false << "(none)"
                                       << "(no MIDI input)" << false;
        QTest::newRow("no output port") << MIDIOutputPortType << "" << 4 << false << "(none)"
                                        << "(no MIDI output)" << false;
        // Stored and shown as given.
        QTest::newRow("a port the system does not have")
            << MIDIInputPortType << "Gone Keys" << 6 << false << "Gone Keys, Ch. 7"
            << "Input From Gone Keys, Channel 7\n(not currently open)" << true;
        // A port on the not-use list can still be set and shown, and when open its tip has no
        // note.
        QTest::newRow("a port on the not-use list")
            << MIDIOutputPortType << "Thru Out" << 9 << true << "Thru Out, Ch. 10"
            << "Output To Thru Out, Channel 10" << false;
    }

    void textAndToolTipFollowPortChannelAndOpenState()
    {
        QFETCH(MIDIPortType, type);
        QFETCH(QString, port);
        QFETCH(int, channel);
        QFETCH(bool, open);
        QFETCH(QString, text);
        QFETCH(QString, toolTip);
        QFETCH(bool, italic);

        MIDIPortChannelSelector selector(type);
        selector.setFixedWidth(400);
        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);
        // The last argument false means no signal is sent, which the spy confirms below.
        selector.setMIDIPortNameAndChannel(port, BYTE(channel), Qt::NoModifier, false);
        QCOMPARE(spy.count(), 0);
        QCOMPARE(shownText(&selector), text);
        QCOMPARE(selector.toolTip(), QString()); // only indicatePortOpen builds it

        // The tip is built here from the port and channel set above.
        selector.indicatePortOpen(open);
        QCOMPARE(selector.toolTip(), toolTip);
        QCOMPARE(selector.font().italic(), italic);
        // Only the italic flag changes; the point size stays that of the application font.
        QCOMPARE(selector.font().pointSizeF(), QApplication::font().pointSizeF());
        QCOMPARE(selector.whatsThis(), QString());
    }

    // With true as the last argument, each call emits, even when the port and channel are
    // unchanged. The signal carries the modifiers passed in, so the second emission reports Ctrl.
    void setterEmitsOnRequestEvenWithoutChange()
    {
        MIDIPortChannelSelector selector(MIDIInputPortType);
        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);
        selector.setMIDIPortNameAndChannel("Keys In", 3, Qt::ShiftModifier, true);
        selector.setMIDIPortNameAndChannel("Keys In", 3, Qt::ControlModifier, true);
        QCOMPARE(spy.count(), 2);
        QCOMPARE(spy.at(1).at(0).toString(), QString("Keys In"));
        QCOMPARE(spy.at(1).at(1).value<BYTE>(), BYTE(3));
        QCOMPARE(spy.at(1).at(2).value<Qt::KeyboardModifiers>(),
                 Qt::KeyboardModifiers(Qt::ControlModifier));
    }

    void displayNameChangesOfItsOwnPortOnlyChangeTheText()
    {
        MIDIPortInfo* directory = MIDIPortInfo::GetInstance();
        MIDIPortChannelSelector selector(MIDIOutputPortType);
        selector.setFixedWidth(400);
        selector.setMIDIPortNameAndChannel("Synth A", 1, Qt::NoModifier, false);
        selector.indicatePortOpen(true);
        // Captured while Synth A has no display name and is shown under its own name.
        const QString tip = selector.toolTip();

        // Giving another port a display name leaves this selector's text alone.
        directory->setOutputPortAlias("Synth B", "Strings Rack");
        QCOMPARE(shownText(&selector), QString("Synth A, Ch. 2"));

        // A new display name for the selector's own port changes its text at once.
        directory->setOutputPortAlias("Synth A", "Horns");
        QCOMPARE(shownText(&selector), QString("Horns, Ch. 2"));
        // The tip is not rebuilt until the next indicatePortOpen call, below.
        QCOMPARE(selector.toolTip(), tip);
        selector.indicatePortOpen(true);
        QCOMPARE(selector.toolTip(), QString("Output To Horns, Channel 2"));

        directory->setOutputPortAlias("Synth A", "Synth A"); // the name itself: none
        // Synth B gets "Stage" back, as it has after init.
        directory->setOutputPortAlias("Synth B", "Stage");
        QCOMPARE(shownText(&selector), QString("Synth A, Ch. 2"));
    }

    // Only usable ports appear, each under its display name if it has one; Thru In and Thru Out
    // never do. A current port the menu does not offer, whether not to be used or unknown, leaves
    // every entry unmarked, including "(none)".
    void menuOffersUsablePortsAndMarksCurrentChoice_data()
    {
        QTest::addColumn<MIDIPortType>("type");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QStringList>("titles"); // top level, after "(none)" and a separator
        QTest::addColumn<QStringList>("marked"); // "port/item" carrying the icon

        QTest::newRow("input, Keys In channel 3")
            << MIDIInputPortType << "Keys In" << 2 << QStringList{"Keys In", "Stage"}
            << QStringList{"Keys In", "Keys In/3"};
        QTest::newRow("input with a display name, any channel")
            << MIDIInputPortType << "Pads In" << 127 << QStringList{"Keys In", "Stage"}
            << QStringList{"Stage", "Stage/Any"};
        QTest::newRow("output, no port")
            << MIDIOutputPortType << "" << 5 << QStringList{"Synth A", "Stage"}
            << QStringList{"(none)"};
        QTest::newRow("current port not to be used: nothing marked")
            << MIDIInputPortType << "Thru In" << 0 << QStringList{"Keys In", "Stage"}
            << QStringList{};
        QTest::newRow("a port the system does not have")
            << MIDIOutputPortType << "Gone Synth" << 0 << QStringList{"Synth A", "Stage"}
            << QStringList{};
    }

    void menuOffersUsablePortsAndMarksCurrentChoice()
    {
        QFETCH(MIDIPortType, type);
        QFETCH(QString, port);
        QFETCH(int, channel);
        QFETCH(QStringList, titles);
        QFETCH(QStringList, marked);

        MIDIPortChannelSelector selector(type);
        // With this width, the menu's minimum width is expected to match it below.
        selector.setFixedWidth(260);
        selector.setMIDIPortNameAndChannel(port, BYTE(channel), Qt::NoModifier, false);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);
        const QImage icon = sideIcon(type);

        openMenu(&selector, [&](QMenu* menu) {
            // The menu is parented to the selector, at least as wide as it, and opened at its top
            // left corner with no item highlighted.
            QCOMPARE(menu->parent(), &selector);
            QCOMPARE(menu->minimumWidth(), 260);
            QCOMPARE(menu->pos(), selector.mapToGlobal(QPoint(0, 0)));
            QCOMPARE(menu->activeAction(), nullptr);
            const QList<QAction*> items = menu->actions();
            // Two leading entries, "(none)" and a separator, plus one sub-menu per usable port.
            QCOMPARE(items.size(), 2 + titles.size());
            QCOMPARE(items.at(0)->text(), QString("(none)"));
            QVERIFY(items.at(1)->isSeparator());

            QStringList titlesSeen;
            QStringList marksSeen;
            // "(none)" carries the mark only when the selector has no port.
            if (!items.at(0)->icon().isNull()) {
                QCOMPARE(iconImage(items.at(0)->icon()), icon);
                marksSeen << "(none)";
            }
            for (int i = 2; i < items.size(); ++i) {
                QMenu* sub = items.at(i)->menu();
                QVERIFY(sub);
                titlesSeen << items.at(i)->text();
                // A sub-menu's object name is the real port name even under a display name. Both
                // aliased ports are titled "Stage", so the expected name depends on the side.
                QCOMPARE(sub->objectName(),
                         items.at(i)->text() == "Stage"
                             ? QString(type == MIDIInputPortType ? "Pads In" : "Synth B")
                             : items.at(i)->text());
                if (!items.at(i)->icon().isNull()) {
                    QCOMPARE(iconImage(items.at(i)->icon()), icon);
                    marksSeen << items.at(i)->text();
                }
                const QList<QAction*> channels = sub->actions();
                // Each sub-menu has 18 entries: "Any", a separator, then channels 1 to 16.
                QCOMPARE(channels.size(), 18);
                QCOMPARE(channels.at(0)->text(), QString("Any"));
                QVERIFY(channels.at(1)->isSeparator());
                for (int c = 0; c < 16; ++c) {
                    QCOMPARE(channels.at(2 + c)->text(), QString::number(c + 1));
                }
                // Every entry is scanned, so a second marked channel would also show up in
                // marksSeen and fail the comparison.
                for (QAction* item : channels) {
                    if (!item->icon().isNull()) {
                        QCOMPARE(iconImage(item->icon()), icon);
                        marksSeen << items.at(i)->text() + "/" + item->text();
                    }
                }
            }
            QCOMPARE(titlesSeen, titles);
            QCOMPARE(marksSeen, marked);
            // Escape closes the menu, and the click inside openMenu then returns.
            QTest::keyClick(menu, Qt::Key_Escape);
        });
        // Dismissed: nothing chosen, nothing announced.
        QCOMPARE(spy.count(), 0);
        // Polls until the last pop-up has gone.
        QTRY_VERIFY(!QApplication::activePopupWidget());
    }

    void menuSetsPortsAndChannelsInUseInLargerBoldItalics_data()
    {
        QTest::addColumn<MIDIPortType>("type");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("portInUse");
        QTest::addColumn<QList<int>>("channelsInUse");

        // The setup (buildSetup): inputs on Keys In channels 3 and 5 and on
        // any channel, patches on Synth A channel 1 and 10 and on Synth B on
        // any channel.
        QTest::newRow("input port used on two channels and on any")
            << MIDIInputPortType << "Keys In" << true << QList<int>{2, 4};
        // This "Stage" is Pads In, which no route uses.
        QTest::newRow("input port no input uses")
            << MIDIInputPortType << "Stage" << false << QList<int>{};
        QTest::newRow("output port used on two channels")
            << MIDIOutputPortType << "Synth A" << true << QList<int>{0, 9};
        // Synth B is used only on any channel, so its title is marked and none of its channels
        // are.
        QTest::newRow("output port used only on any channel")
            << MIDIOutputPortType << "Stage" << true << QList<int>{};
    }

    void menuSetsPortsAndChannelsInUseInLargerBoldItalics()
    {
        QFETCH(MIDIPortType, type);
        QFETCH(QString, title);
        QFETCH(bool, portInUse);
        QFETCH(QList<int>, channelsInUse);

        MIDIPortChannelSelector selector(type);
        // The selector itself has no port and is closed, so the marks checked below come only from
        // the routing setup.
        selector.setMIDIPortNameAndChannel("", 0, Qt::NoModifier, false);
        selector.indicatePortOpen(false);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        // Used as the base size: port titles in use are expected one point larger, and channels in
        // use two points larger.
        const qreal size = selector.font().pointSizeF();

        openMenu(&selector, [&](QMenu* menu) {
            QMenu* sub = subMenuTitled(menu, title);
            QVERIFY(sub);
            const QFont portFont = sub->menuAction()->font();
            // An entry counts as in use only when it is both bold and italic.
            QCOMPARE(portFont.bold() && portFont.italic(), portInUse);
            if (portInUse) {
                QCOMPARE(portFont.pointSizeF(), size + 1);
            }
            // "Any" is never marked, even for uses on any channel.
            QVERIFY(!menuEntry(sub, "Any")->font().bold());
            for (int c = 0; c < 16; ++c) {
                const QFont font = menuEntry(sub, QString::number(c + 1))->font();
                // channelsInUse holds zero-based indices, so 2 stands for the entry "3".
                const bool inUse = channelsInUse.contains(c);
                QCOMPARE(font.bold() && font.italic(), inUse);
                if (inUse) {
                    QCOMPARE(font.pointSizeF(), size + 2);
                }
            }
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }

    // Regression: a display name such as "Keys & Pads" lost its ampersand to
    // a shortcut mark in the menu, which showed "Keys  Pads" with the P
    // underlined.
    void subMenuShowsADisplayNameAsTyped()
    {
        // init puts back "Stage" before the next test.
        MIDIPortInfo::GetInstance()->setInputPortAlias("Pads In", "Keys & Pads");
        MIDIPortChannelSelector selector(MIDIInputPortType);
        selector.setFixedWidth(400);
        selector.setMIDIPortNameAndChannel("Pads In", 0, Qt::NoModifier, false);
        // The label keeps the ampersand as typed.
        QCOMPARE(shownText(&selector), QString("Keys & Pads, Ch. 1"));
        QVERIFY(QTest::qWaitForWindowExposed(&selector));

        openMenu(&selector, [&](QMenu* menu) {
            // Looked up by object name, which is the real port name, since the title is the
            // display name.
            auto* pads = menu->findChild<QMenu*>("Pads In");
            QVERIFY(pads);
            // iconText() is the title with the shortcut marks taken out.
            QCOMPARE(pads->menuAction()->iconText(), QString("Keys & Pads"));
            QTest::keyClick(menu, Qt::Key_Escape);
        });
    }

    void choiceIsAnnouncedWithTheModifiersHeld_data()
    {
        QTest::addColumn<MIDIPortType>("type");
        QTest::addColumn<QString>("startPort");
        QTest::addColumn<int>("startChannel");
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<QString>("port");
        QTest::addColumn<int>("channel");
        QTest::addColumn<QString>("text");

        const Qt::Key down = Qt::Key_Down;
        const Qt::Key right = Qt::Key_Right;
        const Qt::Key ret = Qt::Key_Return;
        // Menu: (none), separator, first usable port, second usable port.
        QTest::newRow("(none) keeps the channel")
            << MIDIInputPortType << "Keys In" << 6 << QList<Qt::Key>{down, ret}
            << Qt::KeyboardModifiers(Qt::NoModifier) << "" << 6 << "(none)";
        // Two Downs reach the first usable port, and Right opens its sub-menu on "Any", which is
        // announced as 127.
        QTest::newRow("Any of the first port, with Shift")
            << MIDIInputPortType << "" << 0 << QList<Qt::Key>{down, down, right, ret}
            << Qt::KeyboardModifiers(Qt::ShiftModifier) << "Keys In" << 127 << "Keys In";
        // Three Downs reach Synth B, titled "Stage". Right opens it on "Any", and three Downs step
        // past the separator to 1, 2 and 3, giving index 2.
        QTest::newRow("channel 3 of a port with a display name, with Ctrl")
            << MIDIOutputPortType << "Synth A" << 0
            << QList<Qt::Key>{down, down, down, right, down, down, down, ret}
            << Qt::KeyboardModifiers(Qt::ControlModifier) << "Synth B" << 2 << "Stage, Ch. 3";
        // From "Any", Up wraps round to the last channel, 16, which is index 15.
        QTest::newRow("channel 16 (Up wraps round), with Shift and Ctrl")
            << MIDIOutputPortType << "Synth B" << 127
            << QList<Qt::Key>{down, down, right, Qt::Key_Up, ret}
            << Qt::KeyboardModifiers(Qt::ShiftModifier | Qt::ControlModifier) << "Synth A" << 15
            << "Synth A, Ch. 16";
        // Choosing the current port and channel again still produces one emission.
        QTest::newRow("the current choice again")
            << MIDIInputPortType << "Keys In" << 0 << QList<Qt::Key>{down, down, right, down, ret}
            << Qt::KeyboardModifiers(Qt::NoModifier) << "Keys In" << 0 << "Keys In, Ch. 1";
    }

    void choiceIsAnnouncedWithTheModifiersHeld()
    {
        QFETCH(MIDIPortType, type);
        QFETCH(QString, startPort);
        QFETCH(int, startChannel);
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(QString, port);
        QFETCH(int, channel);
        QFETCH(QString, text);

        MIDIPortChannelSelector selector(type);
        selector.setFixedWidth(300);
        selector.setMIDIPortNameAndChannel(startPort, BYTE(startChannel), Qt::NoModifier, false);
        // The tip is built before the choice; after the choice it is expected unchanged.
        selector.indicatePortOpen(true);
        const QString tip = selector.toolTip();
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);

        openMenu(&selector, [&](QMenu*) { typeIntoMenus(keys, modifiers); });
        // The last key was pressed and not released inside the menu.
        releaseKeys(&selector, keys.last(), modifiers);

        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), port);
        // The BYTE argument is widened to int to match the data column.
        QCOMPARE(int(spy.at(0).at(1).value<BYTE>()), channel);
        QCOMPARE(spy.at(0).at(2).value<Qt::KeyboardModifiers>(), modifiers);
        QCOMPARE(shownText(&selector), text);
        // The owner rebuilds the tool tip once it has applied the choice.
        QCOMPARE(selector.toolTip(), tip);
        // The menu is gone once the event loop has run.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // No QMenu child is left once deferred deletes have run.
        QCOMPARE(selector.findChildren<QMenu*>().size(), 0);
    }

    // Regression: pressing Alt while the channel sub-menu was open closed
    // the whole menu, so the Alt and Ctrl+Alt bulk choices only worked with
    // the keys held before the menu opened.
    void modifiersPressedInTheOpenMenuKeepItOpenAndCount_data()
    {
        QTest::addColumn<QList<Qt::Key>>("keys");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Alt") << QList<Qt::Key>{Qt::Key_Alt}
                             << Qt::KeyboardModifiers(Qt::AltModifier);
        QTest::newRow("Ctrl, then Alt")
            << QList<Qt::Key>{Qt::Key_Control, Qt::Key_Alt}
            << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::AltModifier);
        QTest::newRow("Alt, then Shift")
            << QList<Qt::Key>{Qt::Key_Alt, Qt::Key_Shift}
            << Qt::KeyboardModifiers(Qt::AltModifier | Qt::ShiftModifier);
        QTest::newRow("Ctrl") << QList<Qt::Key>{Qt::Key_Control}
                              << Qt::KeyboardModifiers(Qt::ControlModifier);
    }

    void modifiersPressedInTheOpenMenuKeepItOpenAndCount()
    {
        QFETCH(QList<Qt::Key>, keys);
        QFETCH(Qt::KeyboardModifiers, modifiers);

        MIDIPortChannelSelector selector(MIDIOutputPortType);
        selector.setFixedWidth(300);
        selector.setMIDIPortNameAndChannel("Synth A", 0, Qt::NoModifier, false);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);

        bool stayedOpen = true;
        openMenu(&selector, [&](QMenu* top) {
            // Into the sub-menu of the second port, as the player does.
            for (Qt::Key key : {Qt::Key_Down, Qt::Key_Down, Qt::Key_Down, Qt::Key_Right}) {
                QTest::keyClick(QApplication::activePopupWidget(), key);
            }
            auto* channels = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            // The channel sub-menu, not the top menu, must now be the active pop-up.
            QVERIFY(channels && channels != top);
            // The modifier keys go down one after the other with the menu open.
            Qt::KeyboardModifiers held;
            for (Qt::Key key : keys) {
                // Builds up the modifiers as each key goes down, so a later press reports the
                // earlier keys as held too.
                held |= key == Qt::Key_Alt       ? Qt::AltModifier
                        : key == Qt::Key_Control ? Qt::ControlModifier
                                                 : Qt::ShiftModifier;
                // A press with no text and no auto-repeat, sent to whichever pop-up is active.
                QTest::simulateEvent(QApplication::activePopupWidget(), true, key, held, QString(),
                                     false);
                // Lets the menus react to the press before they are checked.
                QCoreApplication::processEvents();
                // Becomes false for good once any press closes the top menu or moves focus off the
                // channel sub-menu.
                stayedOpen =
                    stayedOpen && QApplication::activePopupWidget() == channels && top->isVisible();
            }
            if (!stayedOpen) {
                // openMenu closes whatever is left open, and the QVERIFY after it reports the
                // failure.
                return;
            }
            // Channel 3, clicked with the keys still down.
            QAction* three = menuEntry(channels, QStringLiteral("3"));
            QVERIFY(three);
            // Clicks the centre of the entry "3" with all the modifier keys held, so the choice
            // should carry them.
            QTest::mouseClick(channels, Qt::LeftButton, modifiers,
                              channels->actionGeometry(three).center());
        });
        for (Qt::Key key : keys) {
            // The releases go to the selector, because the menu has closed by now.
            QTest::simulateEvent(&selector, false, key, Qt::NoModifier, QString(), false);
        }

        QVERIFY(stayedOpen);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("Synth B"));
        // The entry "3" is channel index 2.
        QCOMPARE(int(spy.at(0).at(1).value<BYTE>()), 2);
        QCOMPARE(spy.at(0).at(2).value<Qt::KeyboardModifiers>(), modifiers);
    }

private:
    void buildSetup()
    {
        // Keys In routes on indices 2 and 4 and on any channel give Keys In its marks. Synth A
        // patch targets on 0 and 9, and Synth B on any channel, give the output ports theirs.
        auto* setup = new MIDIRoutingSetup("Uses", nullptr);
        auto* keysOn3 = new MIDIRoute("Keys In", 2, "Keys 3", nullptr);
        auto* keysOn5 = new MIDIRoute("Keys In", 4, "Keys 5", nullptr);
        // A use on any channel marks the port title but no channel entry.
        auto* keysOnAny = new MIDIRoute("Keys In", AnyMIDIChannel, "Keys any", nullptr);
        auto* output = new MIDIOutput("Out", nullptr);
        output->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 0, "A1", nullptr));
        output->addMIDIPatchTarget(new MIDIPatchTarget("Synth A", 9, "A10", nullptr));
        output->addMIDIPatchTarget(new MIDIPatchTarget("Synth B", AnyMIDIChannel, "B", nullptr));
        // The output goes on one route only, and its patch targets alone give Synth A and Synth B
        // their marks.
        keysOn3->addMIDIOutput(output);
        setup->addMIDIRoute(keysOn3);
        setup->addMIDIRoute(keysOn5);
        setup->addMIDIRoute(keysOnAny);
        MIDIRoutingSetupManager::GetInstance()->setCurrentRoutingSetup(setup, true);
    }
};

// QTEST_MAIN creates the QApplication that the widgets and pop-ups need, then runs the slots.
QTEST_MAIN(TestPortChannelSelector)
#include "test_port_channel_selector.moc"
