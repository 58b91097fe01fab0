#include "widgets/ColorChoiceAction.h"

#include "widgets/ColorChoice.h"

#include <QIcon>
#include <QPixmap>

ColorChoiceAction::ColorChoiceAction(ColorChoice* choice, QObject* parent)
    : QAction(parent), choice(choice)
{
    QPixmap swatch(16, 16);
    swatch.fill(choice->getColor());
    setIcon(QIcon(swatch));
    // A label named "Drums & Bass" must not lose its ampersand to a mnemonic.
    QString text = choice->getName();
    text.replace(QLatin1Char('&'), QLatin1String("&&"));
    setText(text);
}
