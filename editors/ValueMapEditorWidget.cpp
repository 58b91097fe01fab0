/*
 * Keeps a 128-entry graph and a transform's value map in step in both directions. Graph edits are
 * written entry by entry through setMapValueAt, and the transform's mapValueChangedTo updates the
 * matching graph entry. On each live-state notice the widget compares the transform's last value
 * report with the one it saw before, and moves the highlight only when they differ. The guarded
 * transform pointer is checked on every path that the user or the notifier can trigger.
 */
#include "editors/ValueMapEditorWidget.h"

#include "editors/TransformEditors.h"
#include "midi/LiveDisplayNotifier.h"
#include "model/MIDIDataTransform.h"
#include "widgets/LabeledValueMappingWidget.h"

#include <QVBoxLayout>

ValueMapEditorWidget::ValueMapEditorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void ValueMapEditorWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    mappingWidget =
        new LabeledValueMappingWidget(0, 127, this, QStringLiteral("In"), QStringLiteral("Out"));
    layout->addWidget(mappingWidget, 0);
}

void ValueMapEditorWidget::_setWidgetValuesFromData()
{
    // Loaded before the graph's valueChanged is connected: nothing is
    // written back.
    for (int index = 0; index < 128; ++index) {
        mappingWidget->setValueAt(index, transform->getMapValueAt(BYTE(index)));
    }
}

void ValueMapEditorWidget::_makeConnections()
{
    connect(transform, &MIDIDataTransform::mapValueChangedTo, this,
            &ValueMapEditorWidget::_mdtValueChangedSLOT);
    // Passes record the value they mapped; the highlight trails the stream,
    // looking once per event-loop turn in which passes recorded something.
    lastValueSeen = transform->getLastValueReport();
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &ValueMapEditorWidget::_liveStateChangedSLOT);
    connect(mappingWidget, &LabeledValueMappingWidget::valueChanged, this,
            &ValueMapEditorWidget::_valueChangedSLOT);
    connect(mappingWidget, &LabeledValueMappingWidget::contextMenuRequestedAtGlobalPos, this,
            &ValueMapEditorWidget::_contextMenuReqSlot);
}

void ValueMapEditorWidget::_valueChangedSLOT(int index, int newValue)
{
    if (transform) {
        // Indexes and values are masked to one byte before storage.
        transform->setMapValueAt(BYTE(index & 0xFF), BYTE(newValue & 0xFF));
    }
}

void ValueMapEditorWidget::_mdtValueChangedSLOT(BYTE in, BYTE out)
{
    mappingWidget->setValueAt(in, out);
}

void ValueMapEditorWidget::_liveStateChangedSLOT()
{
    if (!transform) {
        return;
    }
    const quint32 report = transform->getLastValueReport();
    // A report unchanged since the last notice leaves the highlight where it is; any new report is
    // stored and its value is highlighted.
    if (report != lastValueSeen) {
        lastValueSeen = report;
        mappingWidget->highlightValue(MIDIDataTransform::lastValueOf(report));
    }
}

void ValueMapEditorWidget::_contextMenuReqSlot(const QPoint& globalPos)
{
    if (transform) {
        // This editor is the menu's parent, so the menu goes with the editor.
        doContextMenuForTransformAtGlobalPos(transform, globalPos, this);
    }
}
