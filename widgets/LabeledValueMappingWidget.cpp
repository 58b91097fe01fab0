/*
 * Frames a ValueMappingWidget graph with axis titles, min and max numbers and a readout of the
 * point under the pointer, all in one grid of fixed size. The graph's signals come in here. A
 * changed value refreshes the graph's tool tip and is emitted again, hovering fills the readout,
 * and entering or leaving resets it to the bare titles. Getting and setting values pass straight
 * to the graph. A right click becomes a global position that is handed to the owner to show a
 * menu.
 */
#include "widgets/LabeledValueMappingWidget.h"

#include "widgets/ApplicationLook.h"
#include "widgets/ValueMappingWidget.h"

#include <QGridLayout>
#include <QLabel>

namespace {

QLabel* makeLabel(const QString& text, QWidget* parent)
{
    // The label is plain text, so numbers and titles show as typed, never as markup.
    auto* label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QFont boldTitleFont()
{
    QFont font = getTitleFont();
    font.setBold(true);
    return font;
}

} // namespace

LabeledValueMappingWidget::LabeledValueMappingWidget(int min, int max, QWidget* parent,
                                                     const QString& xLabel, const QString& yLabel)
    : QWidget(parent), _xTitle(xLabel), _yTitle(yLabel)
{
    // With a custom context-menu policy, Qt emits customContextMenuRequested instead of showing a
    // menu; the slot connected below passes the position on.
    setContextMenuPolicy(Qt::CustomContextMenu);
    _gridLayout = new QGridLayout(this);
    _gridLayout->setContentsMargins(0, 0, 0, 0);

    _graph = new ValueMappingWidget(min, max, this);
    _graph->setWhatsThis(
        tr("<p><b>Value Mapping.</b>  Used to map input values to output values.<br><br>"
           "Use the <b>left mouse button</b> to draw curves freehand.<br><br>"
           "The <b>middle mouse button</b> can be used to draw linear ramps.<br><br>"
           "The <b>mouse wheel</b> can be used to increment or decrement a single value.  "
           "<b>Shift+mouse wheel</b> increments or decrements all values at once.<br><br>"
           "Finally, the <b>right mouse button</b> brings up a context menu of additional "
           "options.</p>"));
    // Grid layout: the graph spans rows 0..2 and columns 2..4. Column 1 holds the y max, title and
    // min. Row 3 holds the x min, title and max under the graph, and the readout in column 0.
    _gridLayout->addWidget(_graph, 0, 2, 3, 3);

    const QString minText = QString::number(min);
    const QString maxText = QString::number(max);

    _yMaxLabel = makeLabel(maxText, this);
    _gridLayout->addWidget(_yMaxLabel, 0, 1, 1, 1, Qt::AlignRight | Qt::AlignTop);
    _yTitleLabel = makeLabel(_yTitle, this);
    _yTitleLabel->setFont(boldTitleFont());
    _gridLayout->addWidget(_yTitleLabel, 1, 1, 1, 1, Qt::AlignLeft | Qt::AlignVCenter);
    _yMinLabel = makeLabel(minText, this);
    _gridLayout->addWidget(_yMinLabel, 2, 1, 1, 1, Qt::AlignRight | Qt::AlignBottom);
    _xMinLabel = makeLabel(minText, this);
    _gridLayout->addWidget(_xMinLabel, 3, 2, 1, 1, Qt::AlignLeft | Qt::AlignTop);
    _xTitleLabel = makeLabel(_xTitle, this);
    _xTitleLabel->setFont(boldTitleFont());
    _gridLayout->addWidget(_xTitleLabel, 3, 3, 1, 1, Qt::AlignHCenter | Qt::AlignBottom);
    _xMaxLabel = makeLabel(maxText, this);
    _gridLayout->addWidget(_xMaxLabel, 3, 4, 1, 1, Qt::AlignRight | Qt::AlignTop);

    _mousePosLabel = makeLabel(QString(), this);
    // The readout is sized before the widget is fixed below, since its width enters the grid's
    // size hint.
    _setMousePosLabelFixedSize();
    _gridLayout->addWidget(_mousePosLabel, 3, 0, 1, 1);

    // The widget is fixed at the size the filled grid asks for, once every child has been added.
    setFixedSize(sizeHint());

    connect(_graph, &ValueMappingWidget::valueChanged, this,
            &LabeledValueMappingWidget::_valueChangedSLOT);
    connect(_graph, &ValueMappingWidget::mouseEntered, this,
            &LabeledValueMappingWidget::_mouseEnteredValMapSLOT);
    connect(_graph, &ValueMappingWidget::mouseExited, this,
            &LabeledValueMappingWidget::_mouseExitedValMapSLOT);
    connect(_graph, &ValueMappingWidget::mouseHoveredOverValue, this,
            &LabeledValueMappingWidget::_mouseHoveredOverValSLOT);
    connect(this, &QWidget::customContextMenuRequested, this,
            &LabeledValueMappingWidget::_customContextMenuReqSLOT);
}

void LabeledValueMappingWidget::setValueAt(int index, int value)
{
    _graph->setValueAt(index, value);
}

int LabeledValueMappingWidget::getValueAt(int index) const
{
    return _graph->getValueAt(index);
}

void LabeledValueMappingWidget::highlightValue(int index)
{
    _graph->highlightValue(index);
}

int LabeledValueMappingWidget::getHighlightedValue() const
{
    return _graph->getHighlightedValue();
}

void LabeledValueMappingWidget::setXLabel(const QString& xLabel)
{
    _xTitle = xLabel;
    _xTitleLabel->setText(xLabel);
    // A new title changes the widest readout text, so the readout is sized again.
    _setMousePosLabelFixedSize();
}

void LabeledValueMappingWidget::setYLabel(const QString& yLabel)
{
    _yTitle = yLabel;
    _yTitleLabel->setText(yLabel);
    _setMousePosLabelFixedSize();
}

void LabeledValueMappingWidget::_mouseEnteredValMapSLOT()
{
    _clearMousePosLabel();
}

void LabeledValueMappingWidget::_mouseExitedValMapSLOT()
{
    _clearMousePosLabel();
}

void LabeledValueMappingWidget::_valueChangedSLOT(int index, int newValue)
{
    // The tool tip is refreshed before the re-emit, so it already shows the new value to any slot
    // that reacts.
    _setItsToolTipFor(index);
    emit valueChanged(index, newValue);
}

void LabeledValueMappingWidget::_customContextMenuReqSLOT(QPoint pos)
{
    // mapToGlobal turns the widget-relative point into screen coordinates for the owner to open a
    // menu at.
    emit contextMenuRequestedAtGlobalPos(mapToGlobal(pos));
}

void LabeledValueMappingWidget::_mouseHoveredOverValSLOT(int x, int y)
{
    // x is taken as the index and y as its value: hovering index 10 with value 64 shows the x
    // title with 10 above the y title with 64.
    _mousePosLabel->setText(_xTitle + QStringLiteral(": ") + QString::number(x) +
                            QStringLiteral("\n") + _yTitle + QStringLiteral(": ") +
                            QString::number(y));
    _setItsToolTipFor(x);
}

void LabeledValueMappingWidget::_clearMousePosLabel()
{
    // The titles stay with empty values, so the readout keeps its two lines while the pointer is
    // off the graph.
    _mousePosLabel->setText(_xTitle + QStringLiteral(":\n") + _yTitle + QStringLiteral(":"));
}

// Sized once for the widest text it will show, so the grid never jumps while
// the pointer moves.
void LabeledValueMappingWidget::_setMousePosLabelFixedSize()
{
    // The graph's maximum serves as the widest number for both lines; with a maximum of 127, the
    // label is sized for two three-digit values.
    const QString widest = QString::number(_graph->getMaxValue());
    _mousePosLabel->setText(_xTitle + QStringLiteral(": ") + widest + QStringLiteral("\n") +
                            _yTitle + QStringLiteral(": ") + widest);
    // The size is taken from the widest text and fixed before the clear below puts back the bare
    // titles.
    _mousePosLabel->setFixedSize(_mousePosLabel->sizeHint());
    _clearMousePosLabel();
}

void LabeledValueMappingWidget::_setItsToolTipFor(int index)
{
    // The tool tip shows the index and the graph's current value there.
    _graph->setToolTip(_xTitle + QStringLiteral(": ") + QString::number(index) +
                       QStringLiteral("\n") + _yTitle + QStringLiteral(": ") +
                       QString::number(_graph->getValueAt(index)));
}
