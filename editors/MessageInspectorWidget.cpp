#include "editors/MessageInspectorWidget.h"

#include "editors/MessageDescriptionBacklog.h"
#include "midi/LiveDisplayNotifier.h"
#include "processing/TransformImplementations.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QVBoxLayout>

MessageInspectorWidget::MessageInspectorWidget(MIDIDataTransform* mdt, QWidget* parent)
    : QWidget(parent), transform(mdt)
{
    _buildUI();
    _setWidgetValuesFromData();
    _makeConnections();
}

MessageInspectorWidget::~MessageInspectorWidget()
{
    // A pass on a receive thread may be adding to the backlog right now:
    // after this no notice can be posted to this widget any more.
    if (backlog) {
        backlog->detach();
    }
}

void MessageInspectorWidget::_buildUI()
{
    layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    log = new QPlainTextEdit(this);
    log->setReadOnly(true);
    log->setMaximumBlockCount(MaxLogLines);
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
    auto* inspector = qobject_cast<MessageInspector*>(transform);
    if (!inspector) {
        return;
    }
    // The backlog asks for the displays' common notice when a text comes
    // after a take; the log takes what waits on that notice, once per
    // event-loop turn.
    backlog = std::make_shared<MessageDescriptionBacklog>(
        MaxLogLines, [] { LiveDisplayNotifier::requestNotice(); });
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &MessageInspectorWidget::_waitingDescriptionsSLOT);
    // Emitted at the end of a pass, on a receive thread or inside the routing
    // lock on the GUI thread. The text goes into the backlog right there,
    // without touching a widget (one queued event per pass would pile up
    // whenever the stream outruns the window). The functor keeps the backlog
    // alive while a pass is in it, also past this widget's destruction.
    connect(
        inspector, &MessageInspector::mostRecentMessageDescriptionsChangedTo, this,
        [backlog = backlog](const QString& messageDescs) { backlog->add(messageDescs); },
        Qt::DirectConnection);
}

void MessageInspectorWidget::_waitingDescriptionsSLOT()
{
    _appendToLog(backlog->takeAll());
}

void MessageInspectorWidget::_appendToLog(const QString& lines)
{
    if (lines.isEmpty()) {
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
    // One edit for every line waiting: the log drops its oldest lines once.
    cursor.insertText(lines);
    if (atEnd) {
        scrollBar->setValue(scrollBar->maximum());
    }
}
