#pragma once

#include "widgets/ColorChoice.h"

#include <QList>
#include <QObject>

// The colour labels that inputs, outputs and patches may carry: ten named
// colours, in a fixed order (list position = label index, -1 = no label).
// Built from the defaults, then from the user's stored colours and names;
// every later change of a label is reported with its index and stored in the
// preferences. Reached through getColorChoiceRegistryInstance(). GUI thread
// only.
class ColorChoiceRegistry : public QObject
{
    Q_OBJECT

public:
    // The program uses the one instance; tests build their own.
    explicit ColorChoiceRegistry(QObject* parent = nullptr);
    ~ColorChoiceRegistry() override;

    int getNumRegisteredColors() const;
    ColorChoice* getColorChoiceAtIndex(int index) const;  // null outside 0..count-1
    QString getNameOfColorChoiceAtIndex(int index) const; // empty outside
    QColor getColorOfChoiceAtIndex(int index) const;      // invalid outside
    int getIndexOfColorChoice(ColorChoice* choice);       // -1 when not registered

    // A new, unparented list of the ten built-in labels, in index order.
    static QList<ColorChoice> getDefaultColorChoices();

    // Takes ownership of choice and follows its changes.
    void registerColorChoice(ColorChoice* choice);

    // Writes the colour and name of every label (twenty keys).
    void saveColorChoicesToPrefs();

signals:
    void colorChoiceAtIndexChangedColorTo(int colorChoiceIndex, QColor newColor);
    void colorChoiceAtIndexChangedNameTo(int colorChoiceIndex, QString newName);

private slots:
    void _colorChoiceColorChangedToSLOT(QColor newColor);
    void _colorChoiceNameChangedToSLOT(QString newName);

private:
    void _connectToColorChoice(ColorChoice* choice);
    void _initDefaultColorChoices();
    void _initColorChoicesFromPrefs();

    QList<ColorChoice*> choices;
    // Set while the stored values are read in, so reading them writes nothing.
    bool loadingFromPrefs = false;
};

// The process-wide registry, made and filled on the first call.
ColorChoiceRegistry* getColorChoiceRegistryInstance();
