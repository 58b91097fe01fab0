/*
 * Keeps the ordered, owned list of ColorChoice objects and copies every change into the
 * preferences. The constructor first registers the ten defaults, then overwrites them from stored
 * keys with loadingFromPrefs raised, so reading in still emits the index signals but writes
 * nothing back. Each registered choice is wired to two slots. Each slot finds the sender's index,
 * re-emits the change with that index, then saves all labels. The singleton is made unparented on
 * first use, and destroying it clears the global pointer.
 */
#include "widgets/ColorChoiceRegistry.h"

#include "midi/AppPrefs.h"

namespace {

ColorChoiceRegistry* ColorChoiceRegistry_singletonInstance = nullptr;

} // namespace

ColorChoiceRegistry* getColorChoiceRegistryInstance()
{
    if (!ColorChoiceRegistry_singletonInstance) {
        ColorChoiceRegistry_singletonInstance = new ColorChoiceRegistry(nullptr);
    }
    return ColorChoiceRegistry_singletonInstance;
}

ColorChoiceRegistry::ColorChoiceRegistry(QObject* parent) : QObject(parent)
{
    _initDefaultColorChoices();
    _initColorChoicesFromPrefs();
}

ColorChoiceRegistry::~ColorChoiceRegistry()
{
    // Owned choices are detached and deleted here, before the QObject base destructor runs.
    for (ColorChoice* choice : std::as_const(choices)) {
        choice->setParent(nullptr);
        delete choice;
    }
    choices.clear();
    // Only the singleton clears the global pointer; a registry built elsewhere leaves it alone.
    if (ColorChoiceRegistry_singletonInstance == this) {
        ColorChoiceRegistry_singletonInstance = nullptr;
    }
}

int ColorChoiceRegistry::getNumRegisteredColors() const
{
    return choices.size();
}

ColorChoice* ColorChoiceRegistry::getColorChoiceAtIndex(int index) const
{
    // An index of -1, meaning no label, yields null here, which the two getters below turn into an
    // empty name or an invalid QColor.
    return index >= 0 && index < choices.size() ? choices.at(index) : nullptr;
}

QString ColorChoiceRegistry::getNameOfColorChoiceAtIndex(int index) const
{
    const ColorChoice* choice = getColorChoiceAtIndex(index);
    return choice ? choice->getName() : QString();
}

QColor ColorChoiceRegistry::getColorOfChoiceAtIndex(int index) const
{
    const ColorChoice* choice = getColorChoiceAtIndex(index);
    return choice ? choice->getColor() : QColor();
}

int ColorChoiceRegistry::getIndexOfColorChoice(ColorChoice* choice)
{
    // The lookup compares pointers, so a copy with equal colour and name is not found.
    return choices.indexOf(choice);
}

QList<ColorChoice> ColorChoiceRegistry::getDefaultColorChoices()
{
    QList<ColorChoice> defaults;
    // The append order below fixes the label indices and their preference keys: Red is index 0,
    // Black index 9.
    defaults.reserve(10);
    defaults.append(ColorChoice(QColor(255, 0, 0), QStringLiteral("Red")));
    defaults.append(ColorChoice(QColor(255, 128, 64), QStringLiteral("Orange")));
    defaults.append(ColorChoice(QColor(255, 255, 0), QStringLiteral("Yellow")));
    defaults.append(ColorChoice(QColor(0, 217, 0), QStringLiteral("Green")));
    defaults.append(ColorChoice(QColor(0, 0, 255), QStringLiteral("Blue")));
    defaults.append(ColorChoice(QColor(128, 0, 255), QStringLiteral("Purple")));
    defaults.append(ColorChoice(QColor(255, 255, 255), QStringLiteral("White")));
    defaults.append(ColorChoice(QColor(175, 175, 175), QStringLiteral("Light Gray")));
    defaults.append(ColorChoice(QColor(89, 89, 89), QStringLiteral("Dark Gray")));
    defaults.append(ColorChoice(QColor(0, 0, 0), QStringLiteral("Black")));
    return defaults;
}

void ColorChoiceRegistry::registerColorChoice(ColorChoice* choice)
{
    // Reparenting makes the registry the owner. Appending last gives the choice the old count as
    // its index, for example 10 after the defaults.
    choice->setParent(this);
    _connectToColorChoice(choice);
    choices.append(choice);
}

void ColorChoiceRegistry::saveColorChoicesToPrefs()
{
    // Returns early while stored values are being applied. Otherwise a save writes keys for
    // indices 0..count-1, with each colour as #rrggbb from QColor::name().
    if (loadingFromPrefs) {
        return;
    }
    for (int i = 0; i < choices.size(); ++i) {
        setStringPrefValue(colorLabelValuePrefKey(i), choices.at(i)->getColor().name());
        setStringPrefValue(colorLabelNamePrefKey(i), choices.at(i)->getName());
    }
}

void ColorChoiceRegistry::_colorChoiceColorChangedToSLOT(QColor newColor)
{
    // sender() is the ColorChoice that emitted; indexOf gives -1 if it is not in the list.
    const int index = choices.indexOf(qobject_cast<ColorChoice*>(sender()));
    emit colorChoiceAtIndexChangedColorTo(index, newColor);
    // Every label is written again, not only the one that changed.
    saveColorChoicesToPrefs();
}

void ColorChoiceRegistry::_colorChoiceNameChangedToSLOT(QString newName)
{
    const int index = choices.indexOf(qobject_cast<ColorChoice*>(sender()));
    emit colorChoiceAtIndexChangedNameTo(index, newName);
    saveColorChoicesToPrefs();
}

void ColorChoiceRegistry::_connectToColorChoice(ColorChoice* choice)
{
    // The choices live on the registry's thread, so these connections run at once, inside setColor
    // or setName.
    connect(choice, &ColorChoice::colorChangedTo, this,
            &ColorChoiceRegistry::_colorChoiceColorChangedToSLOT);
    connect(choice, &ColorChoice::nameChangedTo, this,
            &ColorChoiceRegistry::_colorChoiceNameChangedToSLOT);
}

void ColorChoiceRegistry::_initDefaultColorChoices()
{
    const QList<ColorChoice> defaults = getDefaultColorChoices();
    for (const ColorChoice& choice : defaults) {
        // Heap copies of the temporary entries stay unparented, because the copy constructor
        // passes no parent, until registerColorChoice adopts them.
        registerColorChoice(new ColorChoice(choice));
    }
}

void ColorChoiceRegistry::_initColorChoicesFromPrefs()
{
    // Each key of a label counts on its own: a stored name alone keeps the
    // default colour, and the other way round.
    loadingFromPrefs = true;
    // Runs after the defaults are registered, so the loop covers indices 0..9, the same ones
    // saveColorChoicesToPrefs writes.
    for (int i = 0; i < choices.size(); ++i) {
        const QString valueKey = colorLabelValuePrefKey(i);
        if (hasPrefValueFor(valueKey)) {
            // The stored string is parsed by QColor's string constructor.
            choices.at(i)->setColor(QColor(getStringPrefValue(valueKey, QString())));
        }
        const QString nameKey = colorLabelNamePrefKey(i);
        if (hasPrefValueFor(nameKey)) {
            choices.at(i)->setName(getStringPrefValue(nameKey, QString()));
        }
    }
    // Lowered again so that later edits are saved.
    loadingFromPrefs = false;
}
