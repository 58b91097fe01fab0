/*
 * Implements the value-like copy and the change-guarded setters of a named colour. Because of the
 * guards, assigning an equal choice or setting the current value emits nothing.
 */
#include "widgets/ColorChoice.h"

ColorChoice::ColorChoice(const QColor& color, const QString& name, QObject* parent)
    : QObject(parent), color(color), name(name)
{
}

ColorChoice::ColorChoice(const ColorChoice& other)
    : QObject(nullptr), color(other.color), name(other.name)
{
}

ColorChoice& ColorChoice::operator=(const ColorChoice& other)
{
    if (this != &other) {
        setColor(other.color);
        setName(other.name);
    }
    return *this;
}

ColorChoice::~ColorChoice() = default;

void ColorChoice::setColor(const QColor& newColor)
{
    if (newColor == color) {
        return;
    }
    // The value is stored before the signal goes out, so a slot that calls getColor() sees the new
    // colour.
    color = newColor;
    emit colorChangedTo(newColor);
}

void ColorChoice::setName(const QString& newName)
{
    if (newName == name) {
        return;
    }
    name = newName;
    emit nameChangedTo(newName);
}
