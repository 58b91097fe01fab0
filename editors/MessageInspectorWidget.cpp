#include "editors/MessageInspectorWidget.h"

#include "processing/TransformImplementations.h"

#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextEdit>
#include <QVBoxLayout>

MessageInspectorWidget::MessageInspectorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

void MessageInspectorWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    log = new QTextEdit(this);
    log->setReadOnly(true);
    log->document()->setMaximumBlockCount(MaxLogLines);
    QFont smaller = font();
    smaller.setPointSize(smaller.pointSize() - 1);
    setFont(smaller);
    layout->addWidget(log, 1);
}

void MessageInspectorWidget::_setWidgetValuesFromData()
{
    if (auto* inspector = qobject_cast<MessageInspector*>(transform)) {
        log->setPlainText(inspector->getMostRecentMessageDescriptions());
    }
}

void MessageInspectorWidget::_makeConnections()
{
    if (auto* inspector = qobject_cast<MessageInspector*>(transform)) {
        // Emitted at the end of a pass, on a receive thread or inside the
        // routing lock on the GUI thread: the text is appended once the
        // notice reaches the event loop, in the order of the passes.
        connect(inspector, &MessageInspector::mostRecentMessageDescriptionsChangedTo, this,
                &MessageInspectorWidget::_messageDescriptionsChangedToSLOT, Qt::QueuedConnection);
    }
}

void MessageInspectorWidget::_messageDescriptionsChangedToSLOT(const QString& messageDescs)
{
    if (messageDescs.isEmpty()) {
        return;
    }
    QScrollBar* scrollBar = log->verticalScrollBar();
    // Someone reading further up keeps the place; otherwise follow the end.
    const bool atEnd = scrollBar->value() == scrollBar->maximum();
    QTextCursor cursor(log->document());
    cursor.movePosition(QTextCursor::End);
    if (!log->document()->isEmpty()) {
        cursor.insertBlock();
    }
    cursor.insertText(messageDescs);
    if (atEnd) {
        scrollBar->setValue(scrollBar->maximum());
    }
}
