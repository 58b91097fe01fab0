/*
 * Tests two vertical MIDI control sliders: a pitch-bend slider over 0 to 16383 that springs back
 * toward the centre, 8192, after release, and a controller slider over 0 to 127 bound to one
 * controller number. Only movement of a held handle is reported as a user change. Keys, the wheel,
 * page steps, code and values set by the owner, such as echoed messages, change the value without
 * a report. The spring-back moves in steps of 1000 and relies on the owner feeding each emitted
 * value back; without that echo it keeps sending the same step until the owner sets the centre.
 */
#include "widgets/ApplicationLook.h"
#include "widgets/MIDICCSlider.h"
#include "widgets/PitchBendSlider.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <qtestspontaneevent.h>

namespace {

// What the user does with the handle: grab it, drag to a value, let go.
void dragTo(QAbstractSlider& slider, int value, bool release = true)
{
    // The press comes first because only a held handle reports moves; release=false leaves the
    // handle down so the test can keep dragging or let go later.
    slider.setSliderDown(true);
    slider.setSliderPosition(value);
    if (release)
        slider.setSliderDown(false);
}

// Collects the first argument of each recorded emission, the pitch-bend value, as ints for list
// comparison.
QList<int> pitchValues(const QSignalSpy& spy)
{
    QList<int> values;
    for (const QList<QVariant>& args : spy)
        values << args.at(0).value<pitchBendValue_t>();
    return values;
}

} // namespace

class TestControlSliders : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }

    void construction()
    {
        // The bend slider covers the full 14-bit range with tracking on, and the controller slider
        // is 7-bit and keeps the controller number it was given.
        PitchBendSlider bend;
        MIDICCSlider mod(1);
        QCOMPARE(bend.orientation(), Qt::Vertical);
        QCOMPARE(bend.minimum(), 0);
        QCOMPARE(bend.maximum(), 16383);
        QVERIFY(bend.hasTracking());
        QCOMPARE(mod.orientation(), Qt::Vertical);
        QCOMPARE(mod.maximum(), 127);
        QCOMPARE(mod.getCCNum(), BYTE(1));
    }

    void draggingEmitsEachValue()
    {
        PitchBendSlider bend;
        QSignalSpy spy(&bend, &PitchBendSlider::userChangedValueTo);
        // Each move of the held handle emits at once; since the handle is back at 8192 before
        // release, there is nothing to spring back.
        dragTo(bend, 9000, false);
        bend.setSliderPosition(10000);
        QCOMPARE(pitchValues(spy), QList<int>({9000, 10000}));
        QCOMPARE(bend.value(), 10000); // tracking: the value follows the handle
        bend.setSliderPosition(8192);
        bend.setSliderDown(false);
        QCOMPARE(pitchValues(spy),
                 QList<int>({9000, 10000, 8192})); // release at centre: nothing more
        QVERIFY(!bend.isSpringingBack());
    }

    void springBackWithEcho_data()
    {
        QTest::addColumn<int>("releasedAt");
        QTest::addColumn<QList<int>>("emitted");
        QTest::newRow("centre") << 8192 << QList<int>();
        // Steps are 1000 and end exactly on 8192: 7192 reaches it in one step, 8193 is nearer than
        // one step and goes straight there, and 0 takes eight full steps and then a last step of
        // 192.
        QTest::newRow("7192 reaches the centre exactly") << 7192 << QList<int>({8192});
        QTest::newRow("8193") << 8193 << QList<int>({8192});
        QTest::newRow("bottom") << 0
                                << QList<int>(
                                       {1000, 2000, 3000, 4000, 5000, 6000, 7000, 8000, 8192});
        QTest::newRow("top") << 16383
                             << QList<int>(
                                    {15383, 14383, 13383, 12383, 11383, 10383, 9383, 8383, 8192});
    }

    void springBackWithEcho()
    {
        QFETCH(int, releasedAt);
        QFETCH(QList<int>, emitted);
        PitchBendSlider bend;
        // The owner sends each value into the input and feeds the echo back.
        connect(&bend, &PitchBendSlider::userChangedValueTo, &bend,
                [&](pitchBendValue_t v) { bend.setValueFromPitchBendMessage(v); });
        dragTo(bend, releasedAt, false);
        QSignalSpy spy(&bend, &PitchBendSlider::userChangedValueTo);
        bend.setSliderDown(false);
        // Each step waits on a timer, so the test polls for up to three seconds until the
        // spring-back has finished.
        QTRY_VERIFY_WITH_TIMEOUT(!bend.isSpringingBack(), 3000);
        QCOMPARE(pitchValues(spy), emitted);
        // Released at the centre the value stays put; otherwise the echoes carry it to 8192.
        QCOMPARE(bend.value(), emitted.isEmpty() ? releasedAt : 8192);
    }

    void springBackWithoutEchoRepeatsAndLeavesTheSlider()
    {
        PitchBendSlider bend;
        dragTo(bend, 0, false);
        QSignalSpy spy(&bend, &PitchBendSlider::userChangedValueTo);
        bend.setSliderDown(false);
        // With no echo the slider still shows 0, so each tick works out the same step from 0 and
        // emits 1000 again.
        QTRY_VERIFY(spy.count() >= 2);
        QCOMPARE(pitchValues(spy).mid(0, 2), QList<int>({1000, 1000}));
        QCOMPARE(bend.value(), 0);
        QVERIFY(bend.isSpringingBack());
        bend.setCurrentValue(8192); // the owner's inactive state: the next tick ends it
        QTRY_VERIFY(!bend.isSpringingBack());
        QCOMPARE(pitchValues(spy).last(), 8192);
    }

    // Regression: the spring-back kept sending values toward the centre while
    // the user had grabbed the handle again, tugging it from under the pointer.
    void grabbingTheHandleStopsTheSpringBack()
    {
        PitchBendSlider bend;
        // Releasing at 2000 starts the spring-back; pressing again stops it at once, and 80 ms of
        // waiting shows that no step is still pending.
        dragTo(bend, 2000);
        QVERIFY(bend.isSpringingBack());
        QSignalSpy spy(&bend, &PitchBendSlider::userChangedValueTo);
        bend.setSliderDown(true);
        QVERIFY(!bend.isSpringingBack());
        QTest::qWait(80);
        QCOMPARE(spy.count(), 0);
        bend.setSliderPosition(3000);
        QCOMPARE(pitchValues(spy), QList<int>({3000}));
    }

    void onlyAHeldHandleEmits_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("key") << "key";
        QTest::newRow("wheel") << "wheel";
        QTest::newRow("page step") << "page";
        QTest::newRow("code") << "code";
    }

    // Both sliders are driven through the shared MIDIControlSlider signal; every way of changing
    // the value must move it and emit no userMovedSliderTo.
    void onlyAHeldHandleEmits()
    {
        QFETCH(QString, how);
        PitchBendSlider bend;
        MIDICCSlider mod(1);
        // Centres the bend so the changes below start from 8192, and the wait at the end checks
        // that none of them started a spring-back.
        bend.setValue(8192);
        for (MIDIControlSlider* slider :
             {static_cast<MIDIControlSlider*>(&bend), static_cast<MIDIControlSlider*>(&mod)}) {
            slider->resize(30, 150);
            QSignalSpy moved(slider, &MIDIControlSlider::userMovedSliderTo);
            const int before = slider->value();
            if (how == "key") {
                QTest::keyClick(slider, Qt::Key_Up);
            } else if (how == "wheel") {
                const QPointF at(10, 70);
                QWheelEvent wheel(at, at, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                                  Qt::NoScrollPhase, false);
                // Marked spontaneous so the wheel event arrives as if it came from the user and
                // not from code.
                QSpontaneKeyEvent::setSpontaneous(&wheel);
                qApp->notify(slider, &wheel);
            } else if (how == "page") {
                slider->triggerAction(QAbstractSlider::SliderPageStepAdd);
            } else {
                slider->setValue(before + 5);
            }
            QVERIFY(slider->value() != before);
            QCOMPARE(moved.count(), 0);
        }
        QTest::qWait(60);
        QVERIFY(!bend.isSpringingBack());
    }

    // Regression: QSlider reports every value change as a move while the
    // handle is held, so an echo or a refresh arriving during a drag was sent
    // back to the input as if the user had played it.
    void valuesSetByTheOwnerDuringADragAreNotReported()
    {
        PitchBendSlider bend;
        MIDICCSlider mod(1);
        QSignalSpy bends(&bend, &PitchBendSlider::userChangedValueTo);
        // qOverload picks the form that carries both the controller number and the value.
        QSignalSpy mods(&mod, qOverload<BYTE, BYTE>(&MIDICCSlider::userChangedValueTo));
        // Both handles stay held while the owner sets values, so only the drag moves may be
        // counted.
        dragTo(bend, 12000, false);
        dragTo(mod, 40, false);
        bend.setCurrentValue(9000);
        bend.setValueFromPitchBendMessage(4000);
        mod.setCurrentValue(70);
        mod.setValueFromControlMessage(1, 90);
        QCOMPARE(bend.value(), 4000);
        QCOMPARE(mod.value(), 90);
        QCOMPARE(pitchValues(bends), QList<int>({12000}));
        QCOMPARE(mods.count(), 1);
        // The hand still moves them.
        bend.setSliderPosition(5000);
        mod.setSliderPosition(50);
        QCOMPARE(pitchValues(bends), QList<int>({12000, 5000}));
        QCOMPARE(mods.count(), 2);
    }

    void ccSliderEmitsBothFormsInOrder()
    {
        MIDICCSlider mod(1);
        QStringList seen;
        // The value-only form is emitted first, then the form with the controller number.
        connect(&mod, qOverload<BYTE>(&MIDICCSlider::userChangedValueTo),
                [&](BYTE v) { seen << QString("value %1").arg(v); });
        connect(&mod, qOverload<BYTE, BYTE>(&MIDICCSlider::userChangedValueTo),
                [&](BYTE cc, BYTE v) { seen << QString("cc %1 = %2").arg(cc).arg(v); });
        dragTo(mod, 64);
        QCOMPARE(seen, QStringList({"value 64", "cc 1 = 64"}));
        QCOMPARE(mod.getCurrentValue(), BYTE(64));
    }

    void ccSliderFollowsItsOwnController_data()
    {
        QTest::addColumn<int>("ccNum");
        QTest::addColumn<int>("expected");
        // The controller number is taken as a byte, so 257 becomes 1 and matches; any other
        // controller leaves the value at 0.
        QTest::newRow("other controller") << 7 << 0;
        QTest::newRow("own controller") << 1 << 100;
        QTest::newRow("taken as a byte") << 257 << 100;
    }

    void ccSliderFollowsItsOwnController()
    {
        QFETCH(int, ccNum);
        QFETCH(int, expected);
        MIDICCSlider mod(1);
        QSignalSpy user(&mod, qOverload<BYTE, BYTE>(&MIDICCSlider::userChangedValueTo));
        mod.setValueFromControlMessage(ccNum, 100);
        QCOMPARE(int(mod.getCurrentValue()), expected);
        // A value from an incoming message never counts as a user change.
        QCOMPARE(user.count(), 0);
    }

    void setCCNumEmitsOnlyOnAChange()
    {
        MIDICCSlider slider(1);
        QSignalSpy spy(&slider, &MIDICCSlider::ccNumChangedTo);
        // Setting the same number is silent; after switching to 11, messages for controller 1 are
        // ignored.
        slider.setCCNum(1);
        QCOMPARE(spy.count(), 0);
        slider.setCCNum(11);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).value<BYTE>(), BYTE(11));
        QCOMPARE(slider.getCCNum(), BYTE(11));
        slider.setValueFromControlMessage(1, 90);
        QCOMPARE(slider.getCurrentValue(), BYTE(0));
    }

    void pitchBendSetters()
    {
        PitchBendSlider bend;
        QSignalSpy spy(&bend, &PitchBendSlider::userChangedValueTo);
        // Both setters change the value without emitting a user change.
        bend.setCurrentValue(300);
        QCOMPARE(bend.getCurrentValue(), pitchBendValue_t(300));
        bend.setValueFromPitchBendMessage(16383);
        QCOMPARE(bend.getCurrentValue(), pitchBendValue_t(16383));
        QCOMPARE(spy.count(), 0);
    }
};

// Runs each slot inside a QApplication; the moc include is needed because Q_OBJECT is declared in
// this .cpp file.
QTEST_MAIN(TestControlSliders)
#include "test_control_sliders.moc"
