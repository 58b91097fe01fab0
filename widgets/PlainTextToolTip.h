#pragma once

#include <QString>

// Tool tips treat text that looks like markup as rich text, so a name the
// user typed, such as "<b>Lead", would show bold. This returns text that a
// tool tip shows exactly as given: unchanged when Qt would take it for plain
// text anyway, else escaped inside a rich-text paragraph.
QString plainTextToolTip(const QString& text);
