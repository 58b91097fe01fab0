// Every pop-up menu of the setup view's items, with its item removed from the
// model while it runs. Built with -fsanitize=address this shows any use of the
// freed item (or of the menu it took with it) once exec() returns.

#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIDIRoutingSetup.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/MIDIPatchTargetWidget.h"
#include "setupview/MIDIRouteInputStackWidget.h"
#include "setupview/MIDIRouteInputWidget.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MIDIPortChannelSelector.h"
#include "widgets/MenuButton.h"

#include "../model/ModelTestRig.h"
#include "PatchViewFixture.h"
#include "support/WhenShown.h"

#include <QApplication>
#include <QLayout>
#include <QMenu>
#include <QPointer>
#include <QTest>
#include <QWindow>

#include <memory>

namespace {

enum class MenuKind
{
    ItemMenu,
    ColorStrip,
    InitializerCreation,
    TransformCreation,
    PatchPortSelector,
    InputPortSelector
};

} // namespace

Q_DECLARE_METATYPE(MenuKind)

class TestMenusOutliveItems : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        ModelTestRig::setUp();
        styleTheApplication();
    }

    // Regression: the creation menus' button posted an event to itself, and
    // the port selector detached its menu, after exec() had returned into an
    // item that was removed while the menu ran.
    void removingTheItemWhileItsMenuRuns_data()
    {
        QTest::addColumn<MenuKind>("kind");
        QTest::newRow("patch item menu") << MenuKind::ItemMenu;
        QTest::newRow("patch colour strip") << MenuKind::ColorStrip;
        QTest::newRow("initializer creation menu") << MenuKind::InitializerCreation;
        QTest::newRow("transform creation menu") << MenuKind::TransformCreation;
        QTest::newRow("patch port selector") << MenuKind::PatchPortSelector;
        QTest::newRow("input port selector") << MenuKind::InputPortSelector;
    }

    void removingTheItemWhileItsMenuRuns()
    {
        QFETCH(MenuKind, kind);

        // "Lead" and "P2" in one output of the input "Keys"; a second input,
        // "Pads", whose item is the one removed in the input row.
        PatchViewFixture f({numberedPatches(2)});
        auto* pads = new MIDIRoute(QStringLiteral("Pads In"), 0, QStringLiteral("Pads"), nullptr);
        f.setup()->addMIDIRoute(pads);
        auto* inputs = new MIDIRouteInputStackWidget(f.setup(), f.window());
        f.window()->layout()->addWidget(inputs);
        QVERIFY(f.show());
        QWidget* window = f.window();
        MIDIPatchTargetWidget* patchItem = f.item(0, 0);
        MIDIRouteInputWidget* inputItem = inputs->getWidgetForRoute(pads);
        QVERIFY(patchItem && inputItem);

        QWidget* removedItem = patchItem;
        QWidget* pressed = patchItem;
        QPoint at;
        Qt::MouseButton button = Qt::LeftButton;
        switch (kind) {
        case MenuKind::ItemMenu:
            button = Qt::RightButton;
            at = freeSpot(patchItem, 200);
            break;
        case MenuKind::ColorStrip:
            button = Qt::RightButton;
            at = freeSpot(patchItem, 3);
            break;
        case MenuKind::InitializerCreation:
            pressed = patchItem->findChild<MenuButton*>(QStringLiteral("addInitializerButton"));
            break;
        case MenuKind::TransformCreation:
            pressed = patchItem->findChild<MenuButton*>(QStringLiteral("addTransformButton"));
            break;
        case MenuKind::PatchPortSelector:
            pressed = patchItem->findChild<MIDIPortChannelSelector*>();
            break;
        case MenuKind::InputPortSelector:
            removedItem = inputItem;
            pressed = inputItem->findChild<MIDIPortChannelSelector*>();
            break;
        }
        QVERIFY(pressed);
        if (at.isNull()) {
            at = pressed->rect().center();
        }

        // While the menu runs, its item's object leaves the model, and the
        // list deletes the item (and the menu with it) from the menu's loop.
        const QPointer<QWidget> item(removedItem);
        bool removedWhileOpen = false;
        whenShown([] { return QApplication::activePopupWidget(); },
                  [&](QWidget*) {
                      if (kind == MenuKind::InputPortSelector) {
                          f.setup()->removeMIDIRoute(pads, true);
                      } else {
                          f.output(0)->removeMIDIPatchTarget(f.patch(0, 0), true);
                      }
                      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                      removedWhileOpen = item.isNull();
                      // Whatever the item's deletion left open.
                      while (QWidget* popup = QApplication::activePopupWidget()) {
                          popup->close();
                      }
                  });
        // Through the window, as the window system delivers it: the window
        // outlives the item.
        QTest::mouseClick(window->windowHandle(), button, Qt::NoModifier,
                          pressed->mapTo(window, at));

        QVERIFY(removedWhileOpen);
        QVERIFY(!QApplication::activePopupWidget());
        QCOMPARE(f.output(0)->getNumMIDIPatchTargets(),
                 kind == MenuKind::InputPortSelector ? 2 : 1);
        QCOMPARE(f.setup()->getNumMIDIRoutes(), kind == MenuKind::InputPortSelector ? 1 : 2);
        // The view goes on working: the other patch's menu opens and closes.
        whenShown([] { return QApplication::activePopupWidget(); },
                  [](QWidget* popup) { popup->close(); });
        QWidget* otherSelector = f.item(0, 0)->findChild<MIDIPortChannelSelector*>();
        QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier,
                          otherSelector->mapTo(window, otherSelector->rect().center()));
        QVERIFY(!QApplication::activePopupWidget());
    }

private:
    // A point of the item, at x, that none of its children covers: a right
    // click there reaches the item itself.
    static QPoint freeSpot(QWidget* item, int x)
    {
        for (int y = 2; y < item->height(); ++y) {
            if (!item->childAt(QPoint(x, y))) {
                return QPoint(x, y);
            }
        }
        return QPoint(x, 2);
    }
};

QTEST_MAIN(TestMenusOutliveItems)
#include "tst_menus_outlive_items.moc"
