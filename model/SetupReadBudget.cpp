/*
 * Counts what a document's readers are about to build against SetupXmlLimits and keeps the first
 * limit passed, with the element where it was passed. The charge methods share per-input counts
 * and a setup-wide object count. chargeInput clears the per-input counts, so each input is charged
 * before what it holds. startInside seeds the counts for a payload going into an input that
 * already holds objects. Once a limit is refused, every charge returns at once.
 */
#include "model/SetupReadBudget.h"

SetupReadBudget::SetupReadBudget(const SetupXmlLimits& limits) : limits(limits) {}

void SetupReadBudget::startInside(qint64 inInput, qint64 inSetup, qint64 shownInInput)
{
    objectsInInput = inInput;
    objectsInSetup = inSetup;
    outputsAndPatchesInInput = shownInInput;
}

void SetupReadBudget::chargeList(List list, const QDomElement& owner, qint64 itemsBefore,
                                 const QList<QDomElement>& items)
{
    // Nothing is kept when a limit is already refused or when the list fits; a list of exactly
    // maxItemsPerList passes.
    if (isRefused() || itemsBefore + items.size() <= limits.maxItemsPerList)
        return;
    // At the first item beyond the limit, when it is an element of its own.
    const qint64 beyond = limits.maxItemsPerList - itemsBefore;
    _refuse(listLimit(list, limits), beyond >= 0 ? items.at(beyond) : owner);
}

void SetupReadBudget::chargeInput(const QDomElement& elem)
{
    if (isRefused())
        return;
    // A new input starts its own counts; the input itself counts only toward the setup.
    objectsInInput = 0;
    outputsAndPatchesInInput = 0;
    if (++objectsInSetup > limits.maxObjects)
        _refuse(setupObjectsLimit(limits), elem);
}

void SetupReadBudget::chargeObjects(const QDomElement& at, qint64 count)
{
    if (isRefused() || count <= 0)
        return;
    objectsInInput += count;
    objectsInSetup += count;
    // The input limit is checked first, so when one charge passes both limits, the input's text is
    // kept.
    if (objectsInInput > limits.maxObjectsPerInput)
        _refuse(inputObjectsLimit(limits), at);
    else if (objectsInSetup > limits.maxObjects)
        _refuse(setupObjectsLimit(limits), at);
}

void SetupReadBudget::chargeOutputOrPatch(const QDomElement& at)
{
    if (isRefused())
        return;
    // An output or patch counts against its own per-input limit and, while within it, also as one
    // object.
    if (++outputsAndPatchesInInput > limits.maxOutputsAndPatchesPerInput)
        _refuse(inputOutputsAndPatchesLimit(limits), at);
    else
        chargeObjects(at);
}

void SetupReadBudget::chargeName(const QDomElement& elem, const QString& attribute)
{
    // An absent attribute reads as empty, so it never passes.
    if (!isRefused() && elem.attribute(attribute).size() > limits.maxNameLength)
        _refuse(nameLimit(limits), elem);
}

QString SetupReadBudget::refusal(const SetupXmlParseResult& loaded) const
{
    // The kept position is in the parsed text; it is mapped back to where it stands in the text
    // the document was read from.
    const SetupXmlPosition at = loaded.positionAsWritten(line, column);
    return describeLimitRefusal(limitText, at.line, at.column);
}

void SetupReadBudget::_refuse(const QString& limit, const QDomElement& at)
{
    limitText = limit;
    // Elements without a line number from the parser keep line and column 0, which
    // describeLimitRefusal reports without a position.
    line = at.lineNumber() > 0 ? at.lineNumber() : 0;
    column = line > 0 ? at.columnNumber() : 0;
}

QString SetupReadBudget::listLimit(List list, const SetupXmlLimits& limits)
{
    QString text;
    switch (list) {
    case Inputs:
        text = QStringLiteral("A setup may hold at most %1 inputs: split them over two setups.");
        break;
    case Outputs:
        text = QStringLiteral("An input may hold at most %1 outputs: split them over two inputs.");
        break;
    case Patches:
        text =
            QStringLiteral("An output may hold at most %1 patches: split them over two outputs.");
        break;
    case Initializers:
        text = QStringLiteral(
            "A patch may hold at most %1 initializers: split them over two patches.");
        break;
    case Transforms:
        text =
            QStringLiteral("A patch may hold at most %1 transforms: split them over two patches.");
        break;
    }
    // The switch names every List value, so the text is set before the limit is filled in.
    return text.arg(limits.maxItemsPerList);
}

QString SetupReadBudget::inputObjectsLimit(const SetupXmlLimits& limits)
{
    return QStringLiteral("An input may hold at most %1 outputs, patches, initializers and "
                          "transforms in all: split the outputs over two inputs.")
        .arg(limits.maxObjectsPerInput);
}

QString SetupReadBudget::inputOutputsAndPatchesLimit(const SetupXmlLimits& limits)
{
    return QStringLiteral("An input may hold at most %1 outputs and patches in all: split the "
                          "outputs over two inputs.")
        .arg(limits.maxOutputsAndPatchesPerInput);
}

QString SetupReadBudget::setupObjectsLimit(const SetupXmlLimits& limits)
{
    return QStringLiteral("A setup may hold at most %1 inputs, outputs, patches, initializers "
                          "and transforms in all: split the inputs over two setups.")
        .arg(limits.maxObjects);
}

QString SetupReadBudget::nameLimit(const SetupXmlLimits& limits)
{
    return QStringLiteral("A name may be at most %1 characters long: shorten it.")
        .arg(limits.maxNameLength);
}
