#pragma once

// What one document (a setup file, a clipboard payload, a setup about to be
// saved) may make: the object and name limits of SetupXmlLimits. Each model
// class that reads an element charges that element here itself, before
// anything is built (MIDIRoutingSetup::chargeElement and its kin), taking
// its children exactly as its reader takes them; so what is counted is what
// the readers make, and there is no second description of the file format
// to keep in step with them. The first limit passed is kept, with where in
// the document it was passed; charging after that does nothing.
//
// The texts of the limits are those the window uses when a command would
// grow a setup past them (SetupCapacity): the limit in the musician's
// words, and what to do. GUI thread only.

#include "model/SetupXml.h"

#include <QDomElement>
#include <QList>
#include <QString>
#include <QtGlobal>

class SetupReadBudget
{
public:
    enum List
    {
        Inputs,       // of a setup
        Outputs,      // of an input
        Patches,      // of an output
        Initializers, // of a patch
        Transforms,   // of a patch
    };

    explicit SetupReadBudget(const SetupXmlLimits& limits);

    // For a payload that goes into an input which, with its setup, already
    // holds this much: the payload's objects count on top of it.
    void startInside(qint64 objectsInInput, qint64 objectsInSetup, qint64 outputsAndPatchesInInput);

    // A list that the owner's reader fills: `itemsBefore` items it holds
    // already or makes of other things (the initializers older files kept
    // in a patch's attributes), then one for each element of `items`. Only
    // the length is charged; the objects are charged one by one.
    void chargeList(List list, const QDomElement& owner, qint64 itemsBefore,
                    const QList<QDomElement>& items);
    // An input. The outputs, patches, initializers and transforms charged
    // after it count toward it, until the next input.
    void chargeInput(const QDomElement& elem);
    // `count` initializers or transforms of the input.
    void chargeObjects(const QDomElement& at, qint64 count = 1);
    // An output or a patch of the input.
    void chargeOutputOrPatch(const QDomElement& at);
    // A name the element stores under `attribute` (absent: nothing), in
    // UTF-16 units as it is held once read: character references resolved.
    void chargeName(const QDomElement& elem, const QString& attribute);

    bool isRefused() const { return !limitText.isEmpty(); }
    // The limit passed and what to do, in one sentence; empty when none.
    QString refusedLimit() const { return limitText; }
    // The same, then where the document passes it, as written in the text
    // `loaded` was parsed from, in a second sentence.
    QString refusal(const SetupXmlParseResult& loaded) const;

    // The limits in words, shared with SetupCapacity.
    static QString listLimit(List list, const SetupXmlLimits& limits);
    static QString inputObjectsLimit(const SetupXmlLimits& limits);
    static QString inputOutputsAndPatchesLimit(const SetupXmlLimits& limits);
    static QString setupObjectsLimit(const SetupXmlLimits& limits);
    static QString nameLimit(const SetupXmlLimits& limits);

private:
    void _refuse(const QString& limit, const QDomElement& at);

    const SetupXmlLimits limits;
    qint64 objectsInInput = 0;
    qint64 objectsInSetup = 0;
    qint64 outputsAndPatchesInInput = 0;
    QString limitText;
    int line = 0;
    int column = 0;
};
