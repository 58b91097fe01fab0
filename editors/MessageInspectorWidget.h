#pragma once

#include <QWidget>

class MIDIDataTransform;
class QTextEdit;
class QVBoxLayout;

// The view of an "Inspector" transform: a read-only log that starts with the
// text of the last pass and appends the text of every later pass that had
// messages, one line per message. It changes nothing in the transform. The
// log keeps the most recent MaxLogLines lines, so a dialog left open through
// a long set does not grow without end. GUI thread only.
class MessageInspectorWidget : public QWidget
{
    Q_OBJECT

public:
    static constexpr int MaxLogLines = 5000;

    MessageInspectorWidget(MIDIDataTransform* transform, QWidget* parent);

private slots:
    void _messageDescriptionsChangedToSLOT(const QString& messageDescs);

private:
    void _buildUI();
    void _setWidgetValuesFromData();
    void _makeConnections();

    MIDIDataTransform* transform;
    QVBoxLayout* layout = nullptr;
    QTextEdit* log = nullptr;
};
