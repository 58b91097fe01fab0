#pragma once

#include <QLabel>

// A label that keeps its full text and shows only what fits its width,
// elided; the full text becomes the tool tip while it is shortened.
// Call setText on this type (or connect to its slot): QLabel::setText is not
// virtual, so a call through a QLabel pointer skips the eliding.
class ShrinkableLabel : public QLabel
{
    Q_OBJECT

public:
    explicit ShrinkableLabel(QWidget* parent = nullptr);

    void setTextElideMode(Qt::TextElideMode mode);
    // The tool tip while the whole text shows (none unless set); while the
    // text is elided the full text is the tool tip instead.
    void setUnelidedToolTip(const QString& toolTip);

    QSize sizeHint() const override;
    // Small, so that layouts may squeeze the label and it gets to elide.
    QSize minimumSizeHint() const override;

public slots:
    void setText(const QString& text);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    // Longer texts are measured and elided sparingly: each character costs
    // shaping, and a font searched for those the label's font lacks.
    static constexpr qsizetype LongText = 128;
    static constexpr qsizetype HiddenStart = 32;

    // Forgets what was measured of the full text (a new text or font).
    void _textOrFontChanged();
    // Elides again even at the width last elided for (a new mode or tool tip).
    void _reElideAnew();
    void _reElide();

    QString _fullText;
    // Measuring a long name is costly (every character shaped, fonts
    // searched for the ones the label's font lacks), and layouts ask for
    // the size hint again and again: the width is measured once, and the
    // text elided again only for a new width. -1: not yet.
    mutable int _fullTextWidth = -1;
    int _elidedForWidth = -1;
    QString _unelidedToolTip;
    Qt::TextElideMode _elideMode = Qt::ElideRight;
};
