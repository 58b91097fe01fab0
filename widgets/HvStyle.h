#pragma once

#include <QProxyStyle>

// The application style: Fusion with our own check-box indicator and menu
// separators, and sliders handed wholly (drawing, geometry and hit-testing) to
// the Windows style so the handle is grabbed exactly where it is drawn.
// Dialogs and message boxes get an outline of their own: drawn in the
// window's colour over a window of the same colour, with no window manager
// to frame them, their edges would not show, and the box would seem a blank
// part of the window under it.
class HvStyle : public QProxyStyle
{
    Q_OBJECT

public:
    HvStyle();
    ~HvStyle() override;

    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
    void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                            QPainter* painter, const QWidget* widget = nullptr) const override;

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                         SubControl subControl, const QWidget* widget = nullptr) const override;
    SubControl hitTestComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     const QPoint& pos,
                                     const QWidget* widget = nullptr) const override;
    QSize sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& size,
                           const QWidget* widget = nullptr) const override;
    int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                    const QWidget* widget = nullptr) const override;

    void polish(QWidget* widget) override;
    void unpolish(QWidget* widget) override;
    using QProxyStyle::polish;
    using QProxyStyle::unpolish;

protected:
    // Draws a dialog's outline once the dialog has painted (GUI thread).
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void _drawCheckBoxIndicator(const QStyleOption* option, QPainter* painter) const;
    void _drawMenuSeparator(const QStyleOption* option, QPainter* painter) const;

    QStyle* _sliderStyle; // owned as a child object
};
