#pragma once

#include <QScrollArea>

// A scroll area whose four arrow keys, with any modifiers, become signals
// instead of scrolling; every other key is handled as usual. GUI thread only.
class ArrowKeyPressSignalingScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ArrowKeyPressSignalingScrollArea(QWidget* parent = nullptr);

signals:
    void upArrowKeyPressed();
    void downArrowKeyPressed();
    void leftArrowKeyPressed();
    void rightArrowKeyPressed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
};
