/*
 * Edits int1 of a MIDIPatchInitializer, a pitch-bend value, with a slider and an entry on one row
 * and a small range note beneath. The slider writes on every change and the entry when its editing
 * ends. The model's int1 signal refreshes both controls.
 */
#include "editors/PitchBendInitializerEditorWidget.h"

#include "editors/EditorControls.h"
#include "model/MIDIPatchInitializer.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSlider>
#include <QVBoxLayout>

namespace {
// Largest 14-bit value, 2^14 - 1, the top of the pitch-bend range for both slider and entry.
constexpr int kMaxBend = 16383;
}

PitchBendInitializerEditorWidget::PitchBendInitializerEditorWidget(MIDIPatchInitializer* mpi,
                                                                   QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void PitchBendInitializerEditorWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    // Built without a parent; addLayout adopts it into the outer layout.
    rowLayout = new QHBoxLayout;
    layout->addLayout(rowLayout);

    sendLabel = new QLabel(QStringLiteral("Send Pitch Bend Value Of"), this);
    rowLayout->addWidget(sendLabel, 0, Qt::AlignVCenter);
    pbSlider = new QSlider(Qt::Horizontal, this);
    pbSlider->setFixedWidth(125);
    pbSlider->setRange(0, kMaxBend);
    rowLayout->addWidget(pbSlider, 0, Qt::AlignVCenter);
    pbEntry = createEditorValueEntry(5, 0, kMaxBend, this);
    rowLayout->addWidget(pbEntry, 0, Qt::AlignVCenter);

    rangeLabel = new QLabel(
        QStringLiteral("(8192 is \"zero\", 0 is max bend down, 16383 is max bend up)"), this);
    rangeLabel->setAlignment(Qt::AlignCenter);
    // The range note is drawn one point smaller than this widget's font.
    QFont smaller = font();
    smaller.setPointSize(smaller.pointSize() - 1);
    rangeLabel->setFont(smaller);
    layout->addWidget(rangeLabel, 0);
}

void PitchBendInitializerEditorWidget::_setWidgetValuesFromData()
{
    pbSlider->setValue(initializer->getInt1());
    pbEntry->setIntValue(initializer->getInt1());
}

void PitchBendInitializerEditorWidget::_makeConnections()
{
    // Made after the slider was loaded: QSlider::setValue emits valueChanged, and if this were
    // connected earlier it would write the loaded value straight back.
    connect(pbSlider, &QSlider::valueChanged, initializer, &MIDIPatchInitializer::setInt1);
    connect(pbEntry, &ValueEntryLineEdit::editingFinished, this,
            &PitchBendInitializerEditorWidget::_pbValueEditingFinishedSLOT);
    connect(initializer, &MIDIPatchInitializer::int1ValueChangedTo, this,
            &PitchBendInitializerEditorWidget::_int1ChangedToSLOT);
}

void PitchBendInitializerEditorWidget::_int1ChangedToSLOT(int newInt1)
{
    showModelValue(pbSlider, pbEntry, newInt1);
}

void PitchBendInitializerEditorWidget::_pbValueEditingFinishedSLOT()
{
    // takeEntryValue gets the range 0..16383 and the stored value; int1 is set only when a value
    // comes back.
    if (const auto value = takeEntryValue(pbEntry, 0, kMaxBend, initializer->getInt1())) {
        initializer->setInt1(*value);
    }
}
