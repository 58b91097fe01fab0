#pragma once

#include <QLabel>

// A label that paints its text as one plain line over a drop shadow (1 px
// right, 2 px down) whenever the text is lighter than the window behind it.
class DropShadowLabel : public QLabel
{
    Q_OBJECT

public:
    explicit DropShadowLabel(QWidget* parent = nullptr);

    QSize sizeHint() const override;

    // The painting shared with ShrinkableDropShadowLabel.
    static void paintTextWithDropShadow(QLabel* label, const QString& text);

protected:
    void paintEvent(QPaintEvent* event) override;
};
