#pragma once

#include <QColor>
#include <QMenu>
#include <QString>

class ColorChoice;

// The pop-up from which an item picks its colour label: "No Color", a
// separator, then one swatch and name per label. Make a new one each time it
// is offered, so it shows the labels as they are now.
class ColorChoiceMenu : public QMenu
{
    Q_OBJECT

public:
    explicit ColorChoiceMenu(QWidget* parent = nullptr);

signals:
    void colorChoiceSelected(ColorChoice* colorChoice);
    void colorSelected(QColor colorValue, QString colorName);
    void noColorSelected();

private slots:
    void _actionTriggeredSLOT(QAction* action);

private:
    void _buildMenu();

    QAction* noColorAction = nullptr;
};
