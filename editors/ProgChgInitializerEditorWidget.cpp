/*
 * Edits byte1 of a MIDIPatchInitializer, a program number, with a 128-row combo. The combo is
 * loaded from the stored byte before it is wired, and only user choices write back.
 */
#include "editors/ProgChgInitializerEditorWidget.h"

#include "model/MIDIPatchInitializer.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>

ProgChgInitializerEditorWidget::ProgChgInitializerEditorWidget(MIDIPatchInitializer* mpi,
                                                               QWidget* parent)
    : QWidget(parent), initializer(mpi)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void ProgChgInitializerEditorWidget::_buildUI()
{
    layout = new QHBoxLayout(this);
    sendPCLabel = new QLabel(QStringLiteral("Send PC#"), this);
    layout->addWidget(sendPCLabel, 0, Qt::AlignVCenter);
    programCombo = new QComboBox(this);
    // The row index equals the stored byte while the label counts from 1: row 0 reads "1" and row
    // 127 reads "128".
    for (int program = 0; program < 128; ++program) {
        programCombo->addItem(QString::number(program + 1));
    }
    layout->addWidget(programCombo, 0, Qt::AlignVCenter);
}

void ProgChgInitializerEditorWidget::_setWidgetValuesFromData()
{
    programCombo->setCurrentIndex(initializer->getByte1());
}

void ProgChgInitializerEditorWidget::_makeConnections()
{
    connect(programCombo, &QComboBox::activated, this,
            &ProgChgInitializerEditorWidget::_pcActivatedSLOT);
}

void ProgChgInitializerEditorWidget::_pcActivatedSLOT(int index)
{
    // Picking "1" stores 0.
    initializer->setByte1(BYTE(index & 0xFF));
}
