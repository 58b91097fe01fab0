#pragma once

#include <QProxyStyle>

// The application style: Fusion with our own check-box indicator and menu
// separators, and sliders handed wholly (drawing, geometry and hit-testing) to
// the Windows style so the handle is grabbed exactly where it is drawn.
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

private:
    void _drawCheckBoxIndicator(const QStyleOption* option, QPainter* painter) const;
    void _drawMenuSeparator(const QStyleOption* option, QPainter* painter) const;

    QStyle* _sliderStyle; // owned as a child object
};
