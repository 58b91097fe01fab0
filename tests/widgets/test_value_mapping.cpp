/*
 * Tests for ValueMappingWidget, which stores one value per index and is edited with the mouse and
 * the wheel, and for LabeledValueMappingWidget, which wraps it with axis labels and a read-out.
 * For a 0..127 graph the widget is 512 x 256: index i owns the 4-pixel column starting at x = 4i,
 * and value v owns two rows counted up from row 254. Drawing cases replay a small text script of
 * presses, moves and releases through QTest. Each case then compares all 128 values with the
 * identity mapping, overlaid with the indices the case expects to change. Paint tests grab the
 * window and compare single pixels with the theme colours installed by styleTheApplication. Hover,
 * wheel, enter, leave and context-menu events are sent straight to the widget.
 */
#include "widgets/ApplicationLook.h"
#include "widgets/LabeledValueMappingWidget.h"
#include "widgets/ValueMappingWidget.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <cmath>

using IndexValues = QMap<int, int>;

namespace {

// Pixel helpers for a 0..127 graph, 256 px high: index i owns x = 4i..4i+3;
// value v owns rows 253 - 2v and 254 - 2v.
QPoint pointFor(int index, int value)
{
    // x = 4i + 1 sits inside the column, clear of the gap pixel at 4i + 3, and y is the lower of
    // the value's two rows. For example, pointFor(10, 20) gives (41, 214).
    return QPoint(4 * index + 1, 254 - 2 * value);
}

// A pointer move with no button held, delivered straight to the widget (the
// window system would not report a pointer outside the window).
void hoverTo(QWidget* widget, const QPoint& at)
{
    QMouseEvent move(QEvent::MouseMove, at, widget->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
}

void sendWheel(QWidget* widget, const QPoint& at, int delta, Qt::KeyboardModifiers modifiers)
{
    // The wheel turn goes into angleDelta's y with an empty pixelDelta; 120 is one standard notch.
    QWheelEvent wheel(at, widget->mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton,
                      modifiers, Qt::NoScrollPhase, false);
    QApplication::sendEvent(widget, &wheel);
}

// Reads every index, so a comparison also catches a stray change far from the stroke.
QList<int> valuesOf(const ValueMappingWidget& graph)
{
    QList<int> values;
    for (int i = 0; i <= 127; ++i)
        values << graph.getValueAt(i);
    return values;
}

// A new 0..127 graph starts as this mapping, as newGraph checks.
QList<int> identity()
{
    QList<int> values;
    for (int i = 0; i <= 127; ++i)
        values << i;
    return values;
}

} // namespace

class TestValueMapping : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { styleTheApplication(); }

    void newGraph()
    {
        // 128 indices x 4 px = 512 and 128 values x 2 rows = 256, and the size is fixed. Indices
        // outside 0..127 read as -1.
        ValueMappingWidget graph(0, 127, nullptr);
        QCOMPARE(graph.size(), QSize(512, 256));
        QCOMPARE(graph.minimumSize(), graph.maximumSize());
        QCOMPARE(valuesOf(graph), identity());
        QCOMPARE(graph.getValueAt(128), -1);
        QCOMPARE(graph.getValueAt(-1), -1);
        QCOMPARE(graph.getMaxValue(), 127);
        QVERIFY(graph.hasMouseTracking());
    }

    // setValueAt clamps into the range and emits only when the stored value changes. Here 300
    // becomes 127 and emits; a second 300 finds 127 already stored and stays silent. Indices 200
    // and -1 are ignored, -3 becomes 0 for the second emission, and adjustValueAt outside the
    // range adds none.
    void setValueClampsAndEmitsOnlyOnChange()
    {
        ValueMappingWidget graph(0, 127, nullptr);
        QSignalSpy spy(&graph, &ValueMappingWidget::valueChanged);
        graph.setValueAt(5, 300);
        QCOMPARE(graph.getValueAt(5), 127);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), QList<QVariant>({5, 127}));
        graph.setValueAt(5, 300);
        QCOMPARE(spy.count(), 1);
        graph.setValueAt(200, 5);
        graph.setValueAt(-1, 5);
        QCOMPARE(spy.count(), 1);
        graph.setValueAt(6, -3);
        QCOMPARE(graph.getValueAt(6), 0);
        graph.adjustValueAt(128, 1); // outside: ignored
        QCOMPARE(spy.count(), 2);
    }

    void drawing_data()
    {
        // A stroke: "p x y" press, "P x y" middle press, "a x y" press with Alt,
        // "s x y" press with Alt+Shift, "m x y" move, "r x y" release.
        QTest::addColumn<QStringList>("stroke");
        QTest::addColumn<IndexValues>("changed"); // every other index keeps its value

        auto at = [](const char* op, QPoint p) {
            return QString("%1 %2 %3").arg(op).arg(p.x()).arg(p.y());
        };
        // x 10 lies in column 10 / 4 = 2, and y 100 gives (254 - 100) / 2 = 77.
        QTest::newRow("press sets one value")
            << QStringList({"p 10 100", "r 10 100"}) << IndexValues({{2, 77}});
        // Row 255 lies below value 0's single painted row, yet a press there still stores 0.
        QTest::newRow("bottom row is value 0")
            << QStringList({"p 10 255", "r 10 255"}) << IndexValues({{2, 0}});
        // The move jumps from index 10 to index 14, and the skipped indices are filled along the
        // straight line between them: 20 to 28 over four steps is 2 per index.
        QTest::newRow("fast stroke fills the gap")
            << QStringList({at("p", pointFor(10, 20)), at("m", pointFor(10, 20)),
                            at("m", pointFor(14, 28)), at("r", pointFor(14, 28))})
            << IndexValues({{10, 20}, {11, 22}, {12, 24}, {13, 26}, {14, 28}});
        QTest::newRow("fast stroke leftwards")
            << QStringList({at("p", pointFor(14, 28)), at("m", pointFor(14, 28)),
                            at("m", pointFor(10, 20)), at("r", pointFor(10, 20))})
            << IndexValues({{14, 28}, {13, 26}, {12, 24}, {11, 22}, {10, 20}});
        // The press sets index 10, then the move sets only index 20: indices 11..19 keep their
        // values, so nothing joins the press point to the first move.
        QTest::newRow("the press does not start the stroke")
            << QStringList({at("p", pointFor(10, 50)), at("m", pointFor(20, 60)),
                            at("r", pointFor(20, 60))})
            << IndexValues({{10, 50}, {20, 60}});
        // Points below the graph (y 300 and 400) store nothing, and the jump from index 11 to x 45
        // fills no gap either.
        QTest::newRow("stroke below the graph sets nothing")
            << QStringList({at("p", pointFor(10, 50)), at("m", pointFor(11, 50)), "m 45 300",
                            "m 60 400", "r 60 400"})
            << IndexValues({{10, 50}, {11, 50}});
        // A middle-button line whose press and release fall in the same pixel column stores
        // nothing, not even index 10.
        QTest::newRow("line in one pixel column sets nothing")
            << QStringList({"P 41 10", "m 41 100", "r 41 200"}) << IndexValues();
        // The line runs from x 200 (index 50) to x 700, past the 512-px width, at y 100 (value
        // 77). The part beyond the graph is dropped, and indices 50..127 get 77.
        QTest::newRow("line: only its end inside the graph")
            << QStringList({"P 200 100", "m 400 100", "r 700 100"}) << [] {
                   IndexValues m;
                   for (int i = 50; i <= 127; ++i)
                       m[i] = 77;
                   return m;
               }();
        // Alt turns the press into a line start. The move to x 121 (index 30) stores nothing, and
        // the release at x 89 draws index 20 to 22 at y 174, that is (254 - 174) / 2 = 40.
        QTest::newRow("alt draws a line on release")
            << QStringList({"a 81 174", "m 121 174", "r 89 174"})
            << IndexValues({{20, 40}, {21, 40}, {22, 40}});
        // With Shift added as well, the press draws freehand, like a plain press.
        QTest::newRow("alt+shift draws freehand")
            << QStringList({at("s", pointFor(20, 90)), at("r", pointFor(20, 90))})
            << IndexValues({{20, 90}});
        // A line's points just above the top edge lie outside (floor, not
        // truncation toward zero, which counted them as the top row).
        QTest::newRow("line points just above the top are outside")
            << QStringList({"P 0 10", "r 100 -1"}) << [] {
                   IndexValues m;
                   // Each expected value samples the line at the column's last pixel, 4i + 3,
                   // rounding y with floor. For i = 0: y = floor(10 - 0.33 + 0.5) = 10, giving
                   // value 122. For i = 23: y = floor(0.05) = 0, giving 127. Index 24 would give
                   // floor(-0.39) = -1, which lies above the top, so it is left out.
                   for (int i = 0; i <= 23; ++i) {
                       const int px = 4 * i + 3;
                       const int py = int(std::floor(10 + px * (-11.0 / 100.0) + 0.5));
                       m[i] = (254 - py) / 2;
                   }
                   return m;
               }();
    }

    void drawing()
    {
        QFETCH(QStringList, stroke);
        QFETCH(IndexValues, changed);
        ValueMappingWidget graph(0, 127, nullptr);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        // The pressed button is remembered so the release uses the same one; releases carry no
        // modifiers.
        Qt::MouseButton held = Qt::LeftButton;
        for (const QString& step : stroke) {
            const QStringList parts = step.split(' ');
            const QPoint p(parts[1].toInt(), parts[2].toInt());
            const QString op = parts[0];
            if (op == "p" || op == "P" || op == "a" || op == "s") {
                held = op == "P" ? Qt::MiddleButton : Qt::LeftButton;
                const Qt::KeyboardModifiers mods = op == "a"   ? Qt::AltModifier
                                                   : op == "s" ? Qt::AltModifier | Qt::ShiftModifier
                                                               : Qt::NoModifier;
                QTest::mousePress(&graph, held, mods, p);
            } else if (op == "m") {
                QTest::mouseMove(&graph, p);
            } else {
                QTest::mouseRelease(&graph, held, Qt::NoModifier, p);
            }
        }
        QList<int> expected = identity();
        for (auto it = changed.cbegin(); it != changed.cend(); ++it)
            expected[it.key()] = it.value();
        QCOMPARE(valuesOf(graph), expected);
    }

    // The graph starts as a falling ramp, so every index must change for the test to pass.
    void middleDragDrawsARisingRamp()
    {
        ValueMappingWidget graph(0, 127, nullptr);
        for (int i = 0; i <= 127; ++i)
            graph.setValueAt(i, 127 - i);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        // The drag runs from the bottom-left to the top-right pixel. On release the values rise
        // with the index but may differ from it by 1, because each column is sampled on a line
        // across 512 x 256 pixels.
        QTest::mousePress(&graph, Qt::MiddleButton, Qt::NoModifier, QPoint(0, 255));
        QTest::mouseMove(&graph, QPoint(300, 100));
        QCOMPARE(graph.getValueAt(0), 127); // nothing set while dragging
        QTest::mouseRelease(&graph, Qt::MiddleButton, Qt::NoModifier, QPoint(511, 0));
        QCOMPARE(graph.getValueAt(0), 0);
        QCOMPARE(graph.getValueAt(127), 127);
        for (int i = 1; i <= 127; ++i) {
            QVERIFY(graph.getValueAt(i) >= graph.getValueAt(i - 1));
            QVERIFY(qAbs(graph.getValueAt(i) - i) <= 1);
        }
    }

    // Hover reports the index and value under the pointer, not the stored value: (10, 100) reports
    // 77 while index 2 keeps 2. A point below the graph reports (0, 0) rather than index 2.
    void hoverReportsIndexAndValue()
    {
        ValueMappingWidget graph(0, 127, nullptr);
        graph.show();
        QVERIFY(QTest::qWaitForWindowExposed(&graph));
        QSignalSpy hover(&graph, &ValueMappingWidget::mouseHoveredOverValue);
        hoverTo(&graph, QPoint(10, 100));
        QCOMPARE(hover.count(), 1);
        QCOMPARE(hover.last(), QList<QVariant>({2, 77}));
        hoverTo(&graph, QPoint(10, 300));
        QCOMPARE(hover.last(), QList<QVariant>({0, 0}));
        QCOMPARE(graph.getValueAt(2), 2); // hovering sets nothing
    }

    // All wheel events land on index 5, which holds 5. One notch (120) adds 1, two notches add 2,
    // and 100 is less than a notch and changes nothing. With Shift, every index moves and is
    // clamped: index 0 rises to 1 or stays 0, and index 127 stays 127 or falls to 126.
    void wheel_data()
    {
        QTest::addColumn<int>("delta");
        QTest::addColumn<bool>("shift");
        QTest::addColumn<int>("index5");
        QTest::addColumn<int>("index0");
        QTest::addColumn<int>("index127");
        QTest::newRow("notch up") << 120 << false << 6 << 0 << 127;
        QTest::newRow("notch down") << -120 << false << 4 << 0 << 127;
        QTest::newRow("two notches") << 240 << false << 7 << 0 << 127;
        QTest::newRow("fine step") << 100 << false << 5 << 0 << 127;
        QTest::newRow("shift up: all, clamped") << 120 << true << 6 << 1 << 127;
        QTest::newRow("shift down: all, clamped") << -120 << true << 4 << 0 << 126;
    }

    void wheel()
    {
        QFETCH(int, delta);
        QFETCH(bool, shift);
        QFETCH(int, index5);
        QFETCH(int, index0);
        QFETCH(int, index127);
        ValueMappingWidget graph(0, 127, nullptr);
        sendWheel(&graph, pointFor(5, 40), delta, shift ? Qt::ShiftModifier : Qt::NoModifier);
        QCOMPARE(graph.getValueAt(5), index5);
        QCOMPARE(graph.getValueAt(0), index0);
        QCOMPARE(graph.getValueAt(127), index127);
        if (!shift)
            QCOMPARE(graph.getValueAt(6), 6);
    }

    // The 512 x 256 graph sits at the parent's origin, so the parent's pixels line up with the
    // graph's.
    void paintsColumnsBarsAndHighlight()
    {
        QWidget parent;
        parent.setFixedSize(520, 260);
        auto* graph = new ValueMappingWidget(0, 127, &parent);
        graph->move(0, 0);
        graph->setValueAt(3, 127);
        graph->highlightValue(10);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage image = parent.grab().toImage();
        const QRgb window = qRgb(41, 41, 41), mid = qRgb(55, 55, 55), light = qRgb(114, 114, 114),
                   highlight = qRgb(63, 127, 202);
        auto px = [&](int x, int y) { return image.pixel(x, y); };
        // Value 0 paints only row 254 of its column; the rest of the column shows the column
        // background.
        for (int x = 0; x <= 2; ++x) {
            QCOMPARE(px(x, 254), light); // value 0: a single row
            QCOMPARE(px(x, 253), mid);
            QCOMPARE(px(x, 0), mid);
        }
        QCOMPARE(px(3, 100), window);      // the gap between columns
        QCOMPARE(px(1, 255), window);      // the bottom row
        QCOMPARE(px(4 * 3 + 1, 0), light); // value 127 fills the column
        // Index 10 is highlighted, and it holds 10: rows 234..254 are 2 x 10 + 1 = 21 rows in the
        // highlight colour.
        for (int y = 234; y <= 254; ++y)
            QCOMPARE(px(41, y), highlight); // index 10, value 10
        QCOMPARE(px(41, 233), mid);
        // Index 11 is not highlighted, so its bar keeps the plain colour.
        QCOMPARE(px(4 * 11 + 1, 240), light);
    }

    void lineBeingDraggedIsHighlighted()
    {
        QWidget parent;
        parent.setFixedSize(520, 260);
        auto* graph = new ValueMappingWidget(0, 127, &parent);
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        // The middle-button drag shows the pending line before release. x 203 is the gap pixel of
        // index 50, so only the line can colour it, and the release removes it.
        QTest::mousePress(graph, Qt::MiddleButton, Qt::NoModifier, QPoint(100, 50));
        QTest::mouseMove(graph, QPoint(300, 50));
        // Seen in the gap between two columns, where nothing else is drawn.
        QCOMPARE(parent.grab().toImage().pixel(203, 50), qRgb(63, 127, 202));
        QTest::mouseRelease(graph, Qt::MiddleButton, Qt::NoModifier, QPoint(300, 50));
        QCOMPARE(parent.grab().toImage().pixel(203, 50), qRgb(41, 41, 41));
    }

    // Regression: bars were 2 x |value| high, so a range not starting at 0
    // drew every bar too tall.
    void barsOfARangeNotStartingAtZero()
    {
        // A 10..20 range has 11 indices and 11 values: 11 x 4 = 44 wide and 11 x 2 = 22 high.
        // Indices also run 10..20, so column 0 is index 10, holding the minimum as one row at y
        // 20, and column 10 is index 20, filling its column.
        QWidget parent;
        parent.setFixedSize(60, 30);
        auto* graph = new ValueMappingWidget(10, 20, &parent);
        QCOMPARE(graph->size(), QSize(44, 22));
        parent.show();
        QVERIFY(QTest::qWaitForWindowExposed(&parent));
        const QImage image = parent.grab().toImage();
        QCOMPARE(image.pixel(1, 20), qRgb(114, 114, 114)); // the minimum: one row
        QCOMPARE(image.pixel(1, 19), qRgb(55, 55, 55));
        QCOMPARE(image.pixel(41, 0), qRgb(114, 114, 114)); // the maximum: full column
        // x 5 is column 1, which is index 11, and the top row stores the maximum, 20.
        QTest::mousePress(graph, Qt::LeftButton, Qt::NoModifier, QPoint(5, 0));
        QCOMPARE(graph->getValueAt(11), 20);
    }

    void labelledWidgetLayoutAndTexts()
    {
        // The composite has a fixed size. The axis names are 14 pt bold, the four range numbers
        // (min and max on both axes) are 12 pt, and the read-out is the only two-line label.
        LabeledValueMappingWidget widget(0, 127, nullptr, "In", "Out");
        QCOMPARE(widget.minimumSize(), widget.maximumSize());
        auto* graph = widget.findChild<ValueMappingWidget*>();
        QVERIFY(graph);
        QVERIFY(graph->whatsThis().startsWith("<p><b>Value Mapping.</b>  Used to map"));
        QLabel* readOut = nullptr;
        QStringList numbers;
        for (QLabel* label : widget.findChildren<QLabel*>()) {
            if (label->text() == "In" || label->text() == "Out") {
                QCOMPARE(label->font().pointSize(), 14);
                QVERIFY(label->font().bold());
            } else if (label->text().contains('\n')) {
                readOut = label;
            } else {
                numbers << label->text();
                QCOMPARE(label->font().pointSize(), 12);
            }
        }
        numbers.sort();
        QCOMPARE(numbers, QStringList({"0", "0", "127", "127"}));
        QVERIFY(readOut);
        QCOMPARE(readOut->text(), QString("In:\nOut:"));
        const QSize readOutSize = readOut->size();

        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        // Entering alone leaves the read-out blank; only a move fills it.
        QEnterEvent enter(QPointF(10, 100), QPointF(10, 100), graph->mapToGlobal(QPointF(10, 100)));
        QApplication::sendEvent(graph, &enter);
        QCOMPARE(readOut->text(), QString("In:\nOut:"));
        hoverTo(graph, QPoint(10, 100));
        QCOMPARE(readOut->text(), QString("In: 2\nOut: 77"));
        // The read-out shows the pointer's value (77), while the tooltip shows the value stored at
        // index 2.
        QCOMPARE(graph->toolTip(), QString("In: 2\nOut: 2"));
        // The read-out keeps one size for every text, so hovering does not resize the layout.
        QCOMPARE(readOut->size(), readOutSize); // sized once for "127"

        hoverTo(graph, QPoint(10, 300));
        QCOMPARE(readOut->text(), QString("In: 0\nOut: 0"));

        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(graph, &leave);
        QCOMPARE(readOut->text(), QString("In:\nOut:"));

        // Renaming the x axis also renames the read-out's first line.
        widget.setXLabel("Velocity");
        QCOMPARE(readOut->text(), QString("Velocity:\nOut:"));
    }

    void labelledWidgetPassesValueChangesOn()
    {
        LabeledValueMappingWidget widget(0, 127, nullptr, "In", "Out");
        auto* graph = widget.findChild<ValueMappingWidget*>();
        // The wrapper re-emits the graph's valueChanged and, like it, stays silent when the value
        // is unchanged. It also updates the graph's tooltip to the changed index and value.
        QSignalSpy spy(&widget, &LabeledValueMappingWidget::valueChanged);
        widget.setValueAt(5, 50);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0), QList<QVariant>({5, 50}));
        QCOMPARE(widget.getValueAt(5), 50);
        QCOMPARE(graph->toolTip(), QString("In: 5\nOut: 50"));
        widget.setValueAt(5, 50);
        QCOMPARE(spy.count(), 1);
        widget.highlightValue(5); // nothing to observe but the paint; must not emit
        QCOMPARE(spy.count(), 1);
    }

    void rightClickRequestsTheContextMenu()
    {
        LabeledValueMappingWidget widget(0, 127, nullptr, "In", "Out");
        widget.show();
        QVERIFY(QTest::qWaitForWindowExposed(&widget));
        auto* graph = widget.findChild<ValueMappingWidget*>();
        QSignalSpy spy(&widget, &LabeledValueMappingWidget::contextMenuRequestedAtGlobalPos);
        QSignalSpy changes(graph, &ValueMappingWidget::valueChanged);

        const QPoint local(30, 40);
        // The right click itself must draw nothing. The context-menu event is sent separately and
        // must come back as one signal carrying the global position.
        QTest::mouseClick(graph, Qt::RightButton, Qt::NoModifier, local);
        QContextMenuEvent event(QContextMenuEvent::Mouse, local, graph->mapToGlobal(local));
        QApplication::sendEvent(graph, &event);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toPoint(), graph->mapToGlobal(local));
        QCOMPARE(changes.count(), 0); // the right button draws nothing
    }
};

QTEST_MAIN(TestValueMapping)
#include "test_value_mapping.moc"
