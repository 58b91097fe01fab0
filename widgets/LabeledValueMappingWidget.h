#pragma once

#include <QString>
#include <QWidget>

class QGridLayout;
class QLabel;
class ValueMappingWidget;

// The value-mapping graph framed by its axis titles, the range's ends on both
// axes and a read-out of the pointer's position. A right click anywhere on it
// becomes contextMenuRequestedAtGlobalPos().
class LabeledValueMappingWidget : public QWidget
{
    Q_OBJECT

public:
    LabeledValueMappingWidget(int min, int max, QWidget* parent, const QString& xLabel,
                              const QString& yLabel);

    void setValueAt(int index, int value);
    int getValueAt(int index) const;
    void highlightValue(int index);
    int getHighlightedValue() const; // -1: none

    void setXLabel(const QString& xLabel);
    void setYLabel(const QString& yLabel);

signals:
    void valueChanged(int index, int newValue);
    void contextMenuRequestedAtGlobalPos(QPoint globalPos);

private slots:
    void _mouseEnteredValMapSLOT();
    void _mouseExitedValMapSLOT();
    void _valueChangedSLOT(int index, int newValue);
    void _customContextMenuReqSLOT(QPoint pos);

protected slots:
    virtual void _mouseHoveredOverValSLOT(int x, int y);

private:
    void _clearMousePosLabel();
    void _setMousePosLabelFixedSize();
    void _setItsToolTipFor(int index);

    QString _xTitle;
    QString _yTitle;
    QGridLayout* _gridLayout = nullptr;
    ValueMappingWidget* _graph = nullptr;
    QLabel* _yMaxLabel = nullptr;
    QLabel* _yTitleLabel = nullptr;
    QLabel* _yMinLabel = nullptr;
    QLabel* _xMinLabel = nullptr;
    QLabel* _xTitleLabel = nullptr;
    QLabel* _xMaxLabel = nullptr;
    QLabel* _mousePosLabel = nullptr;
};
