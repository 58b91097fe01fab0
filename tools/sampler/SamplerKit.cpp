/*
 * Provides the helpers the sections build with. These are captions, palette frames, magnified
 * pixmaps, tool tip pictures, rows and grid rows, and a list of actions to run before a
 * screenshot. The actions live in one function-local static list. onBeforeScreenshot fills it
 * while sections are built, and runBeforeScreenshot runs it in that order. Nothing in this file
 * clears the list, so running it twice repeats every action.
 */
#include "SamplerKit.h"

#include "widgets/ApplicationLook.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>

namespace SamplerKit {

namespace {
QList<std::function<void()>>& beforeScreenshotActions()
{
    // Created on first use and kept for the rest of the program.
    static QList<std::function<void()>> actions;
    return actions;
}
// Painted the way Qt's own tool tip label paints: the tip panel under a plain
// label, with the tool tips' palette and font.
class ToolTipPicture : public QLabel
{
public:
    explicit ToolTipPicture(const QString& text) : QLabel(text)
    {
        setPalette(QToolTip::palette());
        setFont(QToolTip::font());
        setForegroundRole(QPalette::ToolTipText);
        setBackgroundRole(QPalette::ToolTipBase);
        // The margin is one pixel more than the style's tool tip frame width.
        setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
        setIndent(1);
        setTextFormat(Qt::AutoText);
        // The size is fixed after font, margin and indent are set, so the size hint accounts for
        // them.
        setFixedSize(sizeHint());
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        {
            // The style painter lives in its own block so it is destroyed before
            // QLabel::paintEvent opens its painter on the same widget.
            QStylePainter painter(this);
            QStyleOptionFrame option;
            option.initFrom(this);
            painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
        }
        QLabel::paintEvent(event);
    }
};

} // namespace

QWidget* toolTipOf(QWidget* widget)
{
    // The text is copied at this call; later changes to the widget's tool tip do not reach the
    // picture.
    return new ToolTipPicture(widget->toolTip());
}

void onBeforeScreenshot(std::function<void()> action)
{
    beforeScreenshotActions() << std::move(action);
}

void runBeforeScreenshot()
{
    for (const auto& action : beforeScreenshotActions()) {
        action();
    }
}

QLabel* caption(const QString& text)
{
    auto* label = new QLabel(text);
    label->setFont(getSmallFont());
    // The Light role makes captions stand apart from the window text of the samples.
    label->setForegroundRole(QPalette::Light);
    return label;
}

QWidget* onPalette(QWidget* child, const QPalette& palette, const QString& name)
{
    auto* frame = new QFrame;
    frame->setPalette(palette);
    frame->setAutoFillBackground(true);
    frame->setToolTip(name);
    auto* layout = new QHBoxLayout(frame);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(child);
    return frame;
}

QLabel* magnified(const QPixmap& pixmap, int factor)
{
    auto* label = new QLabel;
    // FastTransformation turns each pixel into a factor×factor block: 15×15 at factor 4 becomes
    // 60×60, and the label is fixed to that size.
    label->setPixmap(
        pixmap.scaled(pixmap.size() * factor, Qt::IgnoreAspectRatio, Qt::FastTransformation));
    label->setFixedSize(pixmap.size() * factor);
    return label;
}

QWidget* row(std::initializer_list<QWidget*> widgets)
{
    auto* widget = new QWidget;
    auto* layout = new QHBoxLayout(widget);
    layout->setContentsMargins(0, 0, 0, 0);
    for (QWidget* w : widgets) {
        layout->addWidget(w);
    }
    // The trailing stretch takes the leftover width, keeping the samples packed to the left.
    layout->addStretch(1);
    return widget;
}

void addRow(QGridLayout* grid, const QString& text, QWidget* sample)
{
    // The current row count is the next free row, so each call lands below the rows added before
    // it.
    const int row = grid->rowCount();
    grid->addWidget(caption(text), row, 0, Qt::AlignRight | Qt::AlignVCenter);
    grid->addWidget(sample, row, 1, Qt::AlignLeft | Qt::AlignVCenter);
}

} // namespace SamplerKit
