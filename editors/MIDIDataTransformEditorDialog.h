#pragma once

#include <QDialog>
#include <QPointer>

class ActivityIndicator;
class DropShadowLabel;
class MIDIDataTransform;
class QDialogButtonBox;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

// The modeless editor of one transform, kept by TransformDialogManager: a
// header (activity light, the kind's icon and name, a Bypass button), the
// kind's editor widget from the transform registry and a centred Close
// button. It floats above the other windows, stores every position it is
// moved to in its transform, and reports its closing once. GUI thread only:
// the light reads the transform's activity count on LiveDisplayNotifier's
// notice, once per event-loop turn.
class MIDIDataTransformEditorDialog : public QDialog
{
    Q_OBJECT

public:
    MIDIDataTransformEditorDialog(MIDIDataTransform* mdt, QWidget* parent);

    MIDIDataTransform* getTransform() const { return transform; }

public slots:
    // The close steps run at the first closing only, however it comes about.
    void reject() override;

signals:
    // The address identifies the dialog to its manager; the transform may be
    // in its destruction when this is emitted.
    void dialogClosed(MIDIDataTransform* transformObj);
    void closeAllRequested();

protected:
    void moveEvent(QMoveEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private slots:
    void _mdtBypassedChangedToSLOT(bool bypassed);
    void _liveStateChangedSLOT();

private:
    void _buildUI();
    void _makeConnections();
    void _setBypassButtonPaletteForBypassed(bool bypassed);
    void _updateEditorPosition();
    void _emitCloseSignals();

    MIDIDataTransform* transform;
    // Empty once the transform's destruction has begun.
    QPointer<MIDIDataTransform> liveTransform;
    QVBoxLayout* mainLayout = nullptr;
    QHBoxLayout* headerLayout = nullptr;
    ActivityIndicator* activityIndicator = nullptr;
    QLabel* iconLabel = nullptr;
    DropShadowLabel* nameLabel = nullptr;
    QPushButton* bypassButton = nullptr;
    QWidget* editorWidget = nullptr;
    QDialogButtonBox* buttonBox = nullptr;
    bool closed = false;
};
