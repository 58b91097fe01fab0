/*
 * Builds rows of MIDI port and channel selectors and pictures of two of their tool tips. The
 * selectors cover input and output ports: open and not open, without a port, narrow, on an
 * activated palette, and disabled. The last row is filled in later. After a delay, photographMenu
 * opens the first selector's real menu and waits for the menu and its Keys In sub-menu to pop up.
 * It then paints both into one picture, closes them, and enlarges the surrounding scroll area's
 * contents. The stage setup is prepared first, since the menu marks the ports and channels that
 * setup uses.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"
#include "SamplerSetup.h"

#include "widgets/ApplicationLook.h"
#include "widgets/MIDIPortChannelSelector.h"

#include <QApplication>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollArea>
#include <QTimer>

namespace {

MIDIPortChannelSelector* selector(MIDIPortType type, const QString& port, int channel, bool open,
                                  int width)
{
    auto* selector = new MIDIPortChannelSelector(type);
    // Channels are passed from 0: the caption calls channel 0 Ch. 1 and channel 9 shows as 10,
    // while 127 is the any-channel row.
    selector->setMIDIPortNameAndChannel(port, BYTE(channel), Qt::NoModifier, false);
    selector->indicatePortOpen(open);
    selector->setFixedWidth(width);
    return selector;
}

void sendKey(QWidget* to, int key)
{
    // Only a key press is sent, with no release.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QCoreApplication::sendEvent(to, &press);
}

// The menu is modal and short-lived: open it for real, with the current
// port's sub-menu, paint both into one picture, and close it again.
void photographMenu(MIDIPortChannelSelector* source, QLabel* target)
{
    auto* poll = new QTimer(target);
    poll->setInterval(10);
    // The menu pointer is shared, so each run of the polling lambda sees the value an earlier run
    // stored.
    auto mainMenu = std::make_shared<QMenu*>(nullptr);
    QObject::connect(poll, &QTimer::timeout, target, [poll, mainMenu, target] {
        // Until a popup is up, each tick does nothing and polling goes on every 10 ms.
        auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        if (!popup) {
            return;
        }
        if (!*mainMenu) {
            *mainMenu = popup;
            for (QAction* action : popup->actions()) {
                // The sub-menu is found by object name, not text. If none matches, no Right key is
                // sent and polling keeps waiting for a second popup.
                if (action->menu() && action->menu()->objectName() == "Keys In") {
                    popup->setActiveAction(action);
                    sendKey(popup, Qt::Key_Right);
                }
            }
            return;
        }
        if (popup == *mainMenu) {
            return; // the sub-menu is not up yet
        }
        poll->stop();
        // Drawn with the sub-menu to the right of its port, as it opens where
        // the screen leaves room (here the window may run off the screen).
        QMenu* top = *mainMenu;
        const QRect portRow = top->actionGeometry(top->activeAction());
        const QPoint subAt(top->width() - 2, portRow.top() - 4);
        const QRect both = top->rect().united(QRect(subAt, popup->size()));
        QPixmap picture(both.size());
        // The transparent fill leaves see-through any part of the combined rect that neither menu
        // covers.
        picture.fill(Qt::transparent);
        QPainter painter(&picture);
        painter.drawPixmap(0, 0, top->grab());
        painter.drawPixmap(subAt, popup->grab());
        painter.end();
        target->setPixmap(picture);
        target->setFixedSize(picture.size());
        // The sub-menu is closed before the main menu, innermost first.
        sendKey(popup, Qt::Key_Escape);
        sendKey(top, Qt::Key_Escape);
        // deleteLater is used, not delete, because this code runs inside the timer's own timeout.
        poll->deleteLater();
        // The picture makes the window's contents larger, once the new size
        // has gone up through the layouts.
        QTimer::singleShot(50, target, [target] {
            // Walks up from the label to the nearest scroll area and resizes its contents widget.
            // With no scroll area among the parents, nothing changes.
            for (QWidget* w = target; w; w = w->parentWidget()) {
                if (auto* area = qobject_cast<QScrollArea*>(w)) {
                    area->widget()->adjustSize();
                    break;
                }
            }
        });
    });
    // Polling starts before menuRequested is emitted. The modal menu blocks until it closes, so
    // the timer must already be running to fire while it is open.
    QTimer::singleShot(150, source, [poll, source] {
        poll->start();
        emit source->menuRequested();
    });
}

} // namespace

QWidget* buildPortSelectorSection()
{
    SamplerSetup::stage();
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    auto* current = selector(MIDIInputPortType, "Keys In", 0, true, 200);
    SamplerKit::addRow(grid, "input, open", current);
    SamplerKit::addRow(grid, "any channel", selector(MIDIInputPortType, "Keys In", 127, true, 200));
    SamplerKit::addRow(grid, "display name", selector(MIDIInputPortType, "Pads In", 9, true, 200));
    auto* notOpen = selector(MIDIOutputPortType, "Sampler", 9, false, 200);
    SamplerKit::addRow(grid, "output, not open", notOpen);
    SamplerKit::addRow(grid, "no port", selector(MIDIOutputPortType, "", 0, false, 200));
    SamplerKit::addRow(grid, "narrow: elided",
                       selector(MIDIInputPortType, "Wind Controller", 15, true, 110));
    SamplerKit::addRow(
        grid, "on an activated item",
        SamplerKit::onPalette(selector(MIDIOutputPortType, "Synth B", 127, true, 180),
                              getActivatedPalette(), "activated"));
    auto* disabled = selector(MIDIOutputPortType, "Synth A", 2, true, 200);
    disabled->setEnabled(false);
    SamplerKit::addRow(grid, "disabled", disabled);

    SamplerKit::addRow(grid, "tool tip, open", SamplerKit::toolTipOf(current));
    SamplerKit::addRow(grid, "tool tip, not open", SamplerKit::toolTipOf(notOpen));

    auto* menuPicture = new QLabel;
    menuPicture->setText("(menu opens at start)");
    SamplerKit::addRow(grid,
                       "menu of \"Keys In, Ch. 1\":\nports and channels the\nsetup uses "
                       "in bold italics\n(Keys In: 1 and any;\nPads In: 10)",
                       menuPicture);
    photographMenu(current, menuPicture);
    return widget;
}
