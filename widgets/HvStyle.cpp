/*
 * Builds the application style as a proxy over Fusion, with a second, Windows style kept beside it
 * for sliders. Each override checks its own case first (check-box indicator, text-less menu
 * separator, slider control, metric or size) and otherwise falls through to the Fusion base.
 * Slider calls go to the Windows style only when the factory created it; if it returned null,
 * sliders stay with Fusion. At polish time, dialogs get an event filter that paints their outline
 * after their own painting.
 */
#include "widgets/HvStyle.h"

#include <QDialog>
#include <QEvent>
#include <QPainter>
#include <QPen>
#include <QStyleFactory>
#include <QStyleOption>

namespace {

// The tick is drawn for a 13 x 13 box; Fusion's own indicator is 14.
constexpr int kIndicatorSize = 13;

// One vertical stroke of the tick, placed relative to the indicator's top-left corner; the strokes
// lie side by side, one column each.
struct TickStroke
{
    int x;
    int top; // the stroke covers top..top + 2
};

// For example, {3, 5} becomes a line in column r.x() + 3 from row r.y() + 5 to r.y() + 7, three
// pixels long.
const TickStroke kTickStrokes[] = {{3, 5}, {4, 6}, {5, 7}, {6, 6}, {7, 5}, {8, 4}, {9, 3}};

// These metrics come from the Windows style, along with its slider drawing, geometry and
// hit-testing, so handle length and groove space agree with where the handle is drawn and grabbed.
bool isSliderMetric(QStyle::PixelMetric metric)
{
    switch (metric) {
    case QStyle::PM_SliderLength:
    case QStyle::PM_SliderThickness:
    case QStyle::PM_SliderControlThickness:
    case QStyle::PM_SliderSpaceAvailable:
    case QStyle::PM_SliderTickmarkOffset:
        return true;
    default:
        return false;
    }
}

// A cosmetic pen stays one device pixel wide whatever transform the painter carries, so outlines
// and separators stay single lines.
QPen cosmeticPen(const QColor& color)
{
    QPen pen(color, 1);
    pen.setCosmetic(true);
    return pen;
}

} // namespace

// QProxyStyle takes ownership of the Fusion base style given to it here.
HvStyle::HvStyle()
    : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))),
      _sliderStyle(QStyleFactory::create(QStringLiteral("Windows")))
{
    // Both styles are built into QtWidgets; the Windows one only draws sliders.
    if (_sliderStyle) {
        // No proxy owns the Windows style, so it is parented to this style and deleted with it.
        _sliderStyle->setParent(this);
    }
}

HvStyle::~HvStyle() = default;

void HvStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                            const QWidget* /*widget*/) const
{
    // Only the check box is redrawn; every other primitive goes to Fusion.
    if (element == PE_IndicatorCheckBox) {
        _drawCheckBoxIndicator(option, painter);
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, nullptr);
}

void HvStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                          const QWidget* widget) const
{
    if (element == CE_MenuItem) {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        // Separators that carry a section text keep Fusion's drawing; only bare separators get the
        // single line.
        if (item && item->menuItemType == QStyleOptionMenuItem::Separator && item->text.isEmpty()) {
            _drawMenuSeparator(option, painter);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void HvStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                 QPainter* painter, const QWidget* widget) const
{
    // The same test guards every slider path, so drawing, subcontrol rectangles, hit-testing, size
    // and metrics all come from one style and never mix.
    if (control == CC_Slider && _sliderStyle) {
        _sliderStyle->drawComplexControl(control, option, painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

QRect HvStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                              SubControl subControl, const QWidget* widget) const
{
    if (control == CC_Slider && _sliderStyle) {
        return _sliderStyle->subControlRect(control, option, subControl, widget);
    }
    return QProxyStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl HvStyle::hitTestComplexControl(ComplexControl control,
                                                  const QStyleOptionComplex* option,
                                                  const QPoint& pos, const QWidget* widget) const
{
    if (control == CC_Slider && _sliderStyle) {
        return _sliderStyle->hitTestComplexControl(control, option, pos, widget);
    }
    return QProxyStyle::hitTestComplexControl(control, option, pos, widget);
}

QSize HvStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                                const QWidget* widget) const
{
    if (type == CT_Slider && _sliderStyle) {
        return _sliderStyle->sizeFromContents(type, option, size, widget);
    }
    return QProxyStyle::sizeFromContents(type, option, size, widget);
}

int HvStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                         const QWidget* widget) const
{
    // The size is fixed at 13 so the box Qt lays out matches the tick coordinates, which assume a
    // 13 x 13 rectangle.
    if (metric == PM_IndicatorWidth || metric == PM_IndicatorHeight) {
        return kIndicatorSize;
    }
    if (isSliderMetric(metric) && _sliderStyle) {
        return _sliderStyle->pixelMetric(metric, option, widget);
    }
    return QProxyStyle::pixelMetric(metric, option, widget);
}

void HvStyle::polish(QWidget* widget)
{
    QProxyStyle::polish(widget);
    // The filter goes only on dialogs; unpolish removes it again, so a style switch leaves no
    // filter behind.
    if (qobject_cast<QDialog*>(widget)) {
        widget->installEventFilter(this);
    }
}

void HvStyle::unpolish(QWidget* widget)
{
    if (qobject_cast<QDialog*>(widget)) {
        widget->removeEventFilter(this);
    }
    QProxyStyle::unpolish(widget);
}

bool HvStyle::eventFilter(QObject* watched, QEvent* event)
{
    auto* dialog = qobject_cast<QDialog*>(watched);
    // Dialogs embedded as child widgets are not outlined; only dialogs that are windows are.
    if (event->type() != QEvent::Paint || !dialog || !dialog->isWindow()) {
        return QProxyStyle::eventFilter(watched, event);
    }
    // The dialog paints first, so the outline lies over whatever it draws.
    static_cast<QObject*>(dialog)->event(event);
    // The dialog has already painted through QObject::event, which is public where QWidget::event
    // is protected; the virtual call reaches the dialog's own handler, and this painter then draws
    // over the result.
    QPainter painter(dialog);
    painter.setPen(cosmeticPen(dialog->palette().color(QPalette::Midlight)));
    painter.setBrush(Qt::NoBrush);
    // adjusted(0, 0, -1, -1) keeps the 1 px outline on the dialog's last column and row: a 300 x
    // 200 dialog gets a rectangle covering x 0..299 and y 0..199.
    painter.drawRect(dialog->rect().adjusted(0, 0, -1, -1));
    // Returning true consumes the paint event, so the dialog does not paint a second time over its
    // outline.
    return true;
}

void HvStyle::_drawCheckBoxIndicator(const QStyleOption* option, QPainter* painter) const
{
    const QRect r = option->rect;
    const QPalette& palette = option->palette;
    const bool hovered = option->state & State_MouseOver;

    painter->save();
    // With antialiasing off, the box and the strokes land on whole pixels.
    painter->setRenderHint(QPainter::Antialiasing, false);

    painter->setBrush(hovered ? palette.alternateBase() : palette.base());
    painter->setPen(cosmeticPen(palette.color(QPalette::Shadow)));
    // A 13 x 13 box at the origin is outlined on pixels 0..12, since drawRect with a 1 px pen
    // covers the rectangle's width plus one.
    painter->drawRect(r.adjusted(0, 0, -1, -1));

    // On hover, two inner rings are drawn 1 and 2 px in, in the highlight colour darkened with
    // factors 125 and 150.
    if (hovered) {
        const QColor highlight = palette.color(QPalette::Highlight);
        painter->setPen(cosmeticPen(highlight.darker(125)));
        painter->drawRect(r.adjusted(1, 1, -2, -2));
        painter->setPen(cosmeticPen(highlight.darker(150)));
        painter->drawRect(r.adjusted(2, 2, -3, -3));
    }

    // A checked box gets the tick in the text colour; a partially checked one (NoChange) gets it
    // in the fainter Midlight colour.
    if (option->state & (State_On | State_NoChange)) {
        const QColor tick = (option->state & State_On) ? palette.color(QPalette::WindowText)
                                                       : palette.color(QPalette::Midlight);
        painter->setPen(cosmeticPen(tick));
        for (const TickStroke& stroke : kTickStrokes) {
            const int x = r.x() + stroke.x;
            const int top = r.y() + stroke.top;
            painter->drawLine(x, top, x, top + 2);
        }
    }

    // restore() undoes the brush, pen and render-hint changes, so the caller's painter state is as
    // it was.
    painter->restore();
}

void HvStyle::_drawMenuSeparator(const QStyleOption* option, QPainter* painter) const
{
    // Fusion draws a faint shadow that all but vanishes on the dark menu: a
    // line in the colour of a button's face reads clearly without standing
    // out more than the entries.
    const QRect r = option->rect;
    const int margin = 5;
    // The line lies on the item's vertical centre, 5 px short of each side.
    const int y = r.center().y();
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    painter->setPen(cosmeticPen(option->palette.color(QPalette::Midlight)));
    painter->drawLine(r.left() + margin, y, r.right() - margin, y);
    painter->restore();
}
