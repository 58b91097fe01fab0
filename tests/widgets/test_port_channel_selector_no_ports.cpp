// The port and channel selector on a side without any port: the system has
// one MIDI input port and no output port.

#include "midi/AppPrefs.h"
#include "midi/MIDIPortInfo.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/ShrinkableLabel.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

// Prefs are cleared before the port list is installed, so no stored port choice can override the
// defaults. The installed list has one input, "Keys In", and an empty output list, and it is set
// before any selector below is built.
class TestPortChannelSelectorNoPorts : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        removeAllPrefValues();
        MIDIPortInfo::setInstanceBeforeFirstUse(new MIDIPortInfo({"Keys In"}, {}));
        styleTheApplication();
    }

    // The output side has no ports, so both the label and the only selectable menu entry read
    // "(none)".
    void sideWithoutPortsOffersOnlyNone()
    {
        MIDIPortChannelSelector selector(MIDIOutputPortType);
        selector.setFixedWidth(200);
        selector.show();
        QVERIFY(QTest::qWaitForWindowExposed(&selector));
        QCOMPARE(selector.findChild<ShrinkableLabel*>()->text(), QString("(none)"));
        // With the port reported closed, the tooltip names the missing output and the font stays
        // upright.
        selector.indicatePortOpen(false);
        QCOMPARE(selector.toolTip(), QString("(no MIDI output)"));
        QVERIFY(!selector.font().italic());

        QSignalSpy spy(&selector, &MIDIPortChannelSelector::portAndChannelChangedTo);
        QStringList texts;
        bool noneMarked = false;
        // The test expects the menu to run and finish before mouseClick returns. A timer therefore
        // polls every 5 ms for the active popup. Once the popup appears, the timer stops itself,
        // records the entries (a separator as "--") and picks an entry with the keyboard, which
        // closes the menu.
        QTimer timer;
        timer.setInterval(5);
        connect(&timer, &QTimer::timeout, this, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            if (!menu) {
                return;
            }
            timer.stop();
            for (QAction* action : menu->actions()) {
                texts << (action->isSeparator() ? QString("--") : action->text());
            }
            // A non-null icon on the first entry marks "(none)" as the current choice.
            noneMarked = !menu->actions().value(0)->icon().isNull();
            // Down then Return must still land on "(none)", because the separator is the only
            // other entry. That choice emits one change with an empty port name and channel 0.
            QTest::keyClick(menu, Qt::Key_Down);
            QTest::keyClick(menu, Qt::Key_Return);
        });
        timer.start();
        QTest::mouseClick(&selector, Qt::LeftButton, Qt::NoModifier, QPoint(5, 5));

        QCOMPARE(texts, (QStringList{"(none)", "--"}));
        QVERIFY(noneMarked);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QString());
        QCOMPARE(spy.at(0).at(1).value<BYTE>(), BYTE(0));
    }

    // The missing output ports leave the input side alone: it starts on its first port and channel
    // 1.
    void otherSideStillStartsOnItsFirstPort()
    {
        MIDIPortChannelSelector selector(MIDIInputPortType);
        selector.setFixedWidth(200);
        selector.show();
        QCOMPARE(selector.findChild<ShrinkableLabel*>()->text(), QString("Keys In, Ch. 1"));
    }
};

QTEST_MAIN(TestPortChannelSelectorNoPorts)
#include "test_port_channel_selector_no_ports.moc"
