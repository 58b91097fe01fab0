/*
 * Answers the held modifier keys from a file-local override while one is set, else from
 * QApplication; the override stays until cleared.
 */
#include "setupview/ModifierKeys.h"

#include <QApplication>

#include <optional>

namespace {
std::optional<Qt::KeyboardModifiers> modifiersOverride;
}

Qt::KeyboardModifiers currentKeyboardModifiers()
{
    if (modifiersOverride) {
        return *modifiersOverride;
    }
    return QApplication::keyboardModifiers();
}

void setKeyboardModifiersOverride(Qt::KeyboardModifiers modifiers)
{
    modifiersOverride = modifiers;
}

void clearKeyboardModifiersOverride()
{
    modifiersOverride.reset();
}
