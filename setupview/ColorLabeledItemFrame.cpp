#include "setupview/ColorLabeledItemFrame.h"

#include "widgets/ColorChoiceMenu.h"
#include "widgets/ColorChoiceRegistry.h"
#include "widgets/ModifierKeysKeepMenuOpen.h"

#include <QContextMenuEvent>
#include <QIcon>
#include <QPainter>
#include <QPointer>

namespace {

// The colour strip lies inside the frame, 6 pixels beyond its line.
constexpr int ColorStripExtent = 6;

} // namespace

ColorLabeledItemFrame::ColorLabeledItemFrame(QWidget* parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
    setLineWidth(1);
    setMidLineWidth(1);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    connect(getColorChoiceRegistryInstance(),
            &ColorChoiceRegistry::colorChoiceAtIndexChangedColorTo, this,
            &ColorLabeledItemFrame::_colorChoiceRegColorAtIndexChangedToSLOT);
}

// ---- the colour strip ---------------------------------------------------------------

void ColorLabeledItemFrame::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    const int label = _colorLabelIndex();
    if (label < 0) {
        return;
    }
    const QColor color = getColorChoiceRegistryInstance()->getColorOfChoiceAtIndex(label);
    // A label the registry does not know paints nothing.
    if (!color.isValid()) {
        return;
    }
    const int fw = frameWidth();
    QPainter painter(this);
    painter.setPen(color);
    painter.setBrush(QBrush(color, Qt::SolidPattern));
    painter.drawRect(fw, fw, fw + ColorStripExtent, height() - fw - 2);
}

bool ColorLabeledItemFrame::isPositionInColorStrip(const QPoint& pos) const
{
    return pos.x() <= frameWidth() + ColorStripExtent;
}

void ColorLabeledItemFrame::_colorChoiceRegColorAtIndexChangedToSLOT(int colorChoiceIndex,
                                                                     const QColor&)
{
    const int label = _colorLabelIndex();
    if (label >= 0 && label == colorChoiceIndex) {
        update();
    }
}

// ---- menus --------------------------------------------------------------------------

void ColorLabeledItemFrame::contextMenuEvent(QContextMenuEvent* event)
{
    event->accept();
    if (_isObjectGone()) {
        return;
    }
    if (isPositionInColorStrip(event->pos())) {
        _doColorMenuAt(event->pos());
        return;
    }
    if (QMenu* menu = buildContextMenu()) {
        _runMenu(menu, event->globalPos());
    }
}

void ColorLabeledItemFrame::_runMenu(QMenu* menu, const QPoint& globalPos)
{
    // The menu's entries may have changed the setup, and the item may go
    // while the menu runs (the setup view waits for open menus, but the
    // guard costs nothing); the menu then goes with it. The menu is only
    // touched again when it still exists.
    QPointer<QMenu> guard(menu);
    // Alt (from here on) and Shift (all) pressed with the menu open count.
    ModifierKeysKeepMenuOpen::install(menu);
    menu->exec(globalPos);
    if (guard) {
        guard->setParent(nullptr);
        guard->deleteLater();
    }
}

void ColorLabeledItemFrame::_doColorMenuAt(const QPoint& pos)
{
    _runMenu(buildColorMenu(), mapToGlobal(pos));
}

ColorChoiceMenu* ColorLabeledItemFrame::buildColorMenu()
{
    auto* menu = new ColorChoiceMenu(this);
    _connectColorMenu(menu);
    return menu;
}

void ColorLabeledItemFrame::_addColorLabelMenuTo(QMenu* menu)
{
    auto* colorMenu = new ColorChoiceMenu(menu);
    colorMenu->setTitle(QStringLiteral("Set Color Label"));
    colorMenu->setIcon(QIcon(QStringLiteral(":/icons/labels_16x16.png")));
    _connectColorMenu(colorMenu);
    menu->addMenu(colorMenu);
}

void ColorLabeledItemFrame::_connectColorMenu(ColorChoiceMenu* menu)
{
    connect(menu, &ColorChoiceMenu::colorChoiceSelected, this,
            &ColorLabeledItemFrame::_menuColorChoiceSelectedSLOT);
    connect(menu, &ColorChoiceMenu::noColorSelected, this,
            &ColorLabeledItemFrame::_menuColorClearedSLOT);
}

void ColorLabeledItemFrame::_menuColorChoiceSelectedSLOT(ColorChoice* colorChoice)
{
    _setColorLabelFromMenu(getColorChoiceRegistryInstance()->getIndexOfColorChoice(colorChoice));
}

void ColorLabeledItemFrame::_menuColorClearedSLOT()
{
    _clearColorLabelFromMenu();
}
