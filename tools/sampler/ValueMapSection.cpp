/*
 * Shows a 0..127 value map filled with a rising quarter-sine curve, with input 64 highlighted. It
 * then sends a synthetic middle-button press and move to the inner graph, so a line drag appears
 * half done.
 */
#include "SamplerSections.h"

#include "widgets/LabeledValueMappingWidget.h"
#include "widgets/ValueMappingWidget.h"

#include <QApplication>
#include <QMouseEvent>

#include <cmath>

QWidget* buildValueMapSection()
{
    auto* map = new LabeledValueMappingWidget(0, 127, nullptr, "In", "Out");
    for (int i = 0; i <= 127; ++i) {
        // i*pi/254 runs from 0 to pi/2 over 0..127, so the outputs rise from 0 towards 127; for
        // example, i = 64 gives floor(127 * 0.7115) = 90.
        map->setValueAt(i, int(std::floor(127.0 * std::sin(i * M_PI / 254.0))));
    }
    map->highlightValue(64);

    // A straight line being dragged with the middle button, left in progress.
    if (auto* graph = map->findChild<ValueMappingWidget*>()) {
        const QPointF from(260, 230), to(500, 40);
        QMouseEvent press(QEvent::MouseButtonPress, from, graph->mapToGlobal(from),
                          Qt::MiddleButton, Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &press);
        // A move event reports its button as NoButton; the held middle button is carried only in
        // buttons(), as in a real drag.
        QMouseEvent move(QEvent::MouseMove, to, graph->mapToGlobal(to), Qt::NoButton,
                         Qt::MiddleButton, Qt::NoModifier);
        QApplication::sendEvent(graph, &move);
    }
    return map;
}
