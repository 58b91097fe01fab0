#pragma once

#include <QWidget>

#include <memory>

class MessageDescriptionBacklog;
class MIDIDataTransform;
class QPlainTextEdit;
class QVBoxLayout;

// The view of an "Inspector" transform: a read-only log that starts with the
// text of the last pass and appends the text of every later pass that had
// messages, one line per message. It changes nothing in the transform. The
// log keeps the most recent MaxLogLines lines, so a dialog left open through
// a long set does not grow without end.
//
// A stream can bring passes faster than the window can show them one by one:
// their texts wait in a bounded backlog and reach the log together, once per
// event-loop turn, and the log is plain text, whose oldest line goes as
// cheaply as a line comes. So the log costs the window one edit per turn
// however fast the stream, and nothing of it queues up behind the window.
//
// Threads: GUI thread, except what the inspector's signal reaches (see
// _makeConnections).
class MessageInspectorWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxLogLines = 5000;

    MessageInspectorWidget(MIDIDataTransform* transform, QWidget* parent);
    ~MessageInspectorWidget() override;

private slots:
    void _waitingDescriptionsSLOT();

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();
    void _appendToLog(const QString& lines);

    MIDIDataTransform* transform;
    QVBoxLayout* layout = nullptr;
    QPlainTextEdit* log = nullptr;
    // Shared with the connection that fills it, which may still be running
    // on a receive thread while this widget is destroyed.
    std::shared_ptr<MessageDescriptionBacklog> backlog;
};
