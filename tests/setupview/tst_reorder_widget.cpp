#include "setupview/ReorderWidget.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

// Gestures go through the window (QPA), so the implicit mouse grab and the
// propagation of ignored presses to parent widgets happen as in real use.
class TestReorderWidget : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void dragRequestsTheDropIndex_data();
    void dragRequestsTheDropIndex();
    void dropBarIsListedOnlyWhileDragging();
    void pressOnTheInnerListOfOneDragsTheOuterItem();
    void candidateRemovedDuringADragEndsItWithoutRequest();
    void pressWhoseReleaseIsLostEndsDroppedNowhere_data();
    void pressWhoseReleaseIsLostEndsDroppedNowhere();
    void directOperations();

private:
    QPoint windowPos(QWidget* w, QPoint p) const { return w->mapTo(window.get(), p); }
    void press(QWidget* w, QPoint p);
    void move(QWidget* w, QPoint p);
    void release(QWidget* w, QPoint p);
    // The label that shows the dragged item's image; null while none is
    // the list's child.
    QLabel* dragLabel() const;

    std::unique_ptr<QWidget> window;
    ReorderWidget* list = nullptr;
    QList<QLabel*> labels; // A, B, C: 100 x 40 each, centre lines 20, 60, 100
};

void TestReorderWidget::initTestCase()
{
    QApplication::setStartDragDistance(4);
}

void TestReorderWidget::init()
{
    window = std::make_unique<QWidget>();
    window->resize(200, 300);
    list = new ReorderWidget(Qt::Vertical, -1, 1, window.get());
    list->setReorderMode(ReorderWidget::ReorderByRequest);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    list->setGeometry(0, 0, 100, 250);
    labels.clear();
    for (const char* name : {"A", "B", "C"}) {
        auto* label = new QLabel(QString::fromLatin1(name));
        label->setFixedSize(100, 40);
        list->addWidget(label);
        labels.append(label);
    }
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    QTRY_COMPARE(labels.at(2)->geometry().y(), 80);
}

void TestReorderWidget::cleanup()
{
    window.reset();
}

void TestReorderWidget::press(QWidget* w, QPoint p)
{
    QTest::mousePress(window->windowHandle(), Qt::LeftButton, {}, windowPos(w, p));
}

void TestReorderWidget::move(QWidget* w, QPoint p)
{
    QTest::mouseMove(window->windowHandle(), windowPos(w, p));
}

void TestReorderWidget::release(QWidget* w, QPoint p)
{
    QTest::mouseRelease(window->windowHandle(), Qt::LeftButton, {}, windowPos(w, p));
}

QLabel* TestReorderWidget::dragLabel() const
{
    for (QLabel* child : list->findChildren<QLabel*>()) {
        if (!labels.contains(child) && !list->isDropIndicatorWidget(child)) {
            return child;
        }
    }
    return nullptr;
}

void TestReorderWidget::dragRequestsTheDropIndex_data()
{
    QTest::addColumn<int>("startItem");
    QTest::addColumn<int>("pressY");
    QTest::addColumn<int>("dropY");
    QTest::addColumn<int>("expectedIndex"); // -1: no request

    QTest::newRow("A below the last centre line") << 0 << 10 << 110 << 2;
    QTest::newRow("C above the first") << 2 << 90 << 5 << 0;
    QTest::newRow("B just past its own centre") << 1 << 50 << 61 << 1;
    QTest::newRow("B dropped in place") << 1 << 50 << 45 << 1;
    QTest::newRow("A past B's centre") << 0 << 10 << 70 << 1;
    QTest::newRow("shorter than the start distance") << 0 << 10 << 12 << -1;
}

void TestReorderWidget::dragRequestsTheDropIndex()
{
    QFETCH(int, startItem);
    QFETCH(int, pressY);
    QFETCH(int, dropY);
    QFETCH(int, expectedIndex);
    QSignalSpy requests(list, &ReorderWidget::reorderRequested);

    press(list, QPoint(50, pressY));
    move(list, QPoint(50, dropY));
    QCOMPARE(list->isReorderInProgress(), expectedIndex >= 0);
    release(list, QPoint(50, dropY));

    QVERIFY(!list->isReorderInProgress());
    if (expectedIndex < 0) {
        QCOMPARE(requests.count(), 0);
        return;
    }
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<QWidget*>(), labels.at(startItem));
    QCOMPARE(requests.at(0).at(1).toInt(), expectedIndex);
    // By request: the list itself has not moved anything.
    QCOMPARE(list->getWidgetIndex(labels.at(startItem)), startItem);
}

void TestReorderWidget::dropBarIsListedOnlyWhileDragging()
{
    QSignalSpy added(list, &ReorderWidget::widgetAdded);
    QSignalSpy dragging(list, &ReorderWidget::draggingToPoint);
    press(list, QPoint(50, 10));
    move(list, QPoint(50, 50));
    QCOMPARE(list->getNumWidgets(), 4);
    QVERIFY(list->isDropIndicatorAtIndex(1));
    QCOMPARE(added.count(), 0);
    move(list, QPoint(50, 110));

    QCOMPARE(list->getNumWidgets(), 4);
    QVERIFY(list->isDropIndicatorAtIndex(3));
    // The bar moving to the end counts as an addition (the view scrolls to it).
    QCOMPARE(added.count(), 1);
    QVERIFY(list->isDropIndicatorWidget(added.at(0).at(0).value<QWidget*>()));
    QCOMPARE(dragging.count(), 2);
    QPointer<QLabel> image = dragLabel();
    QVERIFY(image);
    QVERIFY(image->isVisible());

    release(list, QPoint(50, 110));
    QCOMPARE(list->getNumWidgets(), 3);
    QVERIFY(!list->isDropIndicatorAtIndex(3));
    QTRY_VERIFY(!image);
}

void TestReorderWidget::pressOnTheInnerListOfOneDragsTheOuterItem()
{
    QWidget outerWindow;
    auto* outer = new ReorderWidget(Qt::Vertical, -1, 1, &outerWindow);
    outer->setReorderMode(ReorderWidget::ReorderByRequest);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->setGeometry(0, 0, 120, 250);
    QList<QWidget*> containers;
    QList<QLabel*> innerLabels;
    for (int i = 0; i < 2; ++i) {
        auto* container = new QWidget;
        container->setFixedSize(120, 60);
        auto* layout = new QVBoxLayout(container);
        layout->setContentsMargins(0, 0, 0, 0);
        auto* inner = new ReorderWidget(Qt::Vertical, -1, 1, container);
        inner->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(inner);
        auto* label = new QLabel(QStringLiteral("patch"));
        label->setFixedSize(100, 40);
        inner->addWidget(label);
        outer->addWidget(container);
        containers.append(container);
        innerLabels.append(label);
    }
    outerWindow.resize(200, 300);
    outerWindow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&outerWindow));
    QSignalSpy requests(outer, &ReorderWidget::reorderRequested);

    QWindow* handle = outerWindow.windowHandle();
    QLabel* first = innerLabels.at(0);
    QTest::mousePress(handle, Qt::LeftButton, {}, first->mapTo(&outerWindow, QPoint(10, 10)));
    QTest::mouseMove(handle, QPoint(10, 115));
    QTest::mouseRelease(handle, Qt::LeftButton, {}, QPoint(10, 115));

    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<QWidget*>(), containers.at(0));
    QCOMPARE(requests.at(0).at(1).toInt(), 1);
}

void TestReorderWidget::candidateRemovedDuringADragEndsItWithoutRequest()
{
    QSignalSpy requests(list, &ReorderWidget::reorderRequested);
    press(list, QPoint(50, 10));
    move(list, QPoint(50, 110));
    QVERIFY(list->isReorderInProgress());

    QLabel* a = labels.takeFirst();
    list->removeWidget(a, true);
    delete a;
    release(list, QPoint(50, 110));

    QCOMPARE(requests.count(), 0);
    QVERIFY(!list->isReorderInProgress());
    QCOMPARE(list->getNumWidgets(), 2);
    QVERIFY(!list->isDropIndicatorAtIndex(0) && !list->isDropIndicatorAtIndex(1));
}

namespace {

// How a held press loses its release.
enum Loss
{
    ModalDialog,
    WindowDisabled,
    WindowHidden,
    PopupTookTheMouse,
    WindowUnexposed
};

} // namespace

// Regression: a drag whose release never reached the list (Ctrl+N's Save
// Current Setup prompt opened mid-drag, a pop-up took the mouse, the window
// went away) left the drag image and the drop bar on the screen until the
// next click in the list, and a press only armed then started a drag at the
// next move with the button held.
void TestReorderWidget::pressWhoseReleaseIsLostEndsDroppedNowhere_data()
{
    QTest::addColumn<bool>("dragging");
    QTest::addColumn<int>("loss");
    const char* const losses[] = {"modal dialog opened", "top window disabled", "window hidden",
                                  "pop-up took the mouse", "window unexposed"};
    for (bool dragging : {true, false}) {
        for (int loss = ModalDialog; loss <= WindowUnexposed; ++loss) {
            if (!dragging && loss == PopupTookTheMouse) {
                // A pop-up takes a press only with its release, as for a drag.
                continue;
            }
            QTest::newRow(qPrintable(QStringLiteral("%1, %2").arg(
                dragging ? QStringLiteral("dragging") : QStringLiteral("pressed"),
                QLatin1String(losses[loss]))))
                << dragging << loss;
        }
    }
}

void TestReorderWidget::pressWhoseReleaseIsLostEndsDroppedNowhere()
{
    QFETCH(bool, dragging);
    QFETCH(int, loss);
    QSignalSpy requests(list, &ReorderWidget::reorderRequested);
    QSignalSpy drags(list, &ReorderWidget::draggingToPoint);

    press(list, QPoint(50, 10));
    QPointer<QLabel> image;
    if (dragging) {
        move(list, QPoint(50, 110));
        QVERIFY(list->isReorderInProgress());
        image = dragLabel();
        QVERIFY(image && image->isVisible());
    }

    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<QMenu> popup;
    switch (loss) {
    case ModalDialog:
        dialog = std::make_unique<QDialog>(window.get());
        dialog->setWindowModality(Qt::ApplicationModal);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog.get()));
        break;
    case WindowDisabled:
        window->setEnabled(false);
        break;
    case WindowHidden:
        window->hide();
        break;
    case PopupTookTheMouse:
        popup = std::make_unique<QMenu>();
        popup->addAction(QStringLiteral("entry"));
        popup->popup(window->mapToGlobal(QPoint(150, 150)));
        QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
        break;
    case WindowUnexposed:
        // Unmapped without being hidden: a window of no height is taken off
        // the screen, and the window system tells it so while the widgets
        // stay shown.
        if (window->layout())
            window->layout()->setSizeConstraint(QLayout::SetNoConstraint);
        window->setMinimumSize(0, 0);
        window->resize(window->width(), 0);
        QTRY_VERIFY(!window->windowHandle()->isExposed());
        QVERIFY(window->isVisible());
        break;
    }

    // A drag lets go where it was: Qt passes nothing on to a blocked or
    // disabled window, and a pop-up takes it. A hidden or unmapped window is
    // sent nothing at all, so the button is still down when it comes back;
    // a press only armed holds on through the loss (a prompt answered with
    // the keyboard).
    const bool stillHeld = !dragging || loss == WindowHidden || loss == WindowUnexposed;
    if (!stillHeld) {
        release(list, QPoint(50, 110));
    }
    // Ended with the window still lost, before any other press: no drag
    // image, no drop bar, nothing moved.
    QVERIFY(!list->isReorderInProgress());
    QVERIFY(!dragLabel());
    QVERIFY(!image || !image->isVisible());
    QCOMPARE(list->getNumWidgets(), 3);
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(list->getWidgetAtIndex(i), labels.at(i));
    }
    QVERIFY(!list->testAttribute(Qt::WA_SetCursor));

    dialog.reset();
    popup.reset();
    window->setEnabled(true);
    window->resize(200, 300);
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    if (stillHeld) {
        // The press ended: moving on with the button held drags nothing.
        drags.clear();
        move(list, QPoint(50, 60));
        move(list, QPoint(50, 110));
        QCOMPARE(drags.count(), 0);
        QVERIFY(!list->isReorderInProgress());
        release(list, QPoint(50, 110));
    }
    QCOMPARE(requests.count(), 0);
    QCOMPARE(list->getNumWidgets(), 3);
    QTRY_VERIFY(!image);

    // The list drags as before.
    press(list, QPoint(50, 10));
    move(list, QPoint(50, 110));
    release(list, QPoint(50, 110));
    QCOMPARE(requests.count(), 1);
    QCOMPARE(requests.at(0).at(0).value<QWidget*>(), labels.at(0));
    QCOMPARE(requests.at(0).at(1).toInt(), 2);
}

void TestReorderWidget::directOperations()
{
    QSignalSpy added(list, &ReorderWidget::widgetAdded);
    QSignalSpy moved(list, qOverload<QWidget*, int>(&ReorderWidget::widgetMovedToIndex));
    QSignalSpy movedFrom(list, qOverload<int, int>(&ReorderWidget::widgetMovedToIndex));

    list->moveWidgetToIndex(labels.at(0), 1000);
    QCOMPARE(list->getWidgetIndex(labels.at(0)), 2);
    QCOMPARE(added.count(), 1);
    QCOMPARE(moved.at(0).at(1).toInt(), 2);
    QCOMPARE(movedFrom.at(0).at(0).toInt(), 0);

    list->moveWidgetToIndex(labels.at(2), 0);
    QCOMPARE(list->getWidgetIndex(labels.at(2)), 0);
    QCOMPARE(added.count(), 1);

    auto* d = new QLabel(QStringLiteral("D"));
    list->insertWidget(d, -5);
    QCOMPARE(list->getWidgetIndex(d), 3);
    QCOMPARE(d->parentWidget(), list);
    QCOMPARE(added.count(), 1); // insertWidget never reports an addition

    list->removeWidget(d, true);
    QVERIFY(!list->hasWidget(d));
    QCOMPARE(d->parentWidget(), nullptr);
    delete d;

    int l = 0, t = 0, r = 0, b = 0;
    list->setContentsMargins(5, 5, 5, 5);
    list->getContentsMargins(&l, &t, &r, &b);
    QCOMPARE(QList<int>({l, t, r, b}), QList<int>({5, 5, 5, 5}));
    QCOMPARE(list->getWidgetAtIndex(3), nullptr);
    QCOMPARE(list->getWidgetAtIndex(-1), nullptr);
}

QTEST_MAIN(TestReorderWidget)
#include "tst_reorder_widget.moc"
