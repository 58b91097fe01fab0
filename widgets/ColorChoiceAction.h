#pragma once

#include <QAction>

class ColorChoice;

// A menu item standing for one colour label: a 16x16 swatch of its colour and
// its name, both as they were when the item was made.
class ColorChoiceAction : public QAction
{
    Q_OBJECT

public:
    ColorChoiceAction(ColorChoice* choice, QObject* parent);

    ColorChoice* getColorChoice() const { return choice; }

private:
    ColorChoice* choice; // not owned
};
