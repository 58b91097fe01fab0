#pragma once

#include <Qt>

// The one place the setup view reads the modifier keys held "now" (after a
// menu entry, a button click or an arrow key). Tests may put a fixed set in
// place, so every modifier gesture can be checked without real key state.
// GUI thread only.

// QApplication::keyboardModifiers(), unless a test override is set.
Qt::KeyboardModifiers currentKeyboardModifiers();

// For tests: answer `modifiers` from now on; clearKeyboardModifiersOverride()
// goes back to the real keys.
void setKeyboardModifiersOverride(Qt::KeyboardModifiers modifiers);
void clearKeyboardModifiersOverride();
