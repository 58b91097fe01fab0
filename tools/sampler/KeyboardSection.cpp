/*
 * Builds a sample of the all-notes keyboard in set states, then magnified crops of it and pictures
 * of two keys' tool tips. The keyboard gets all its states first: keyswitch marks, a disabled
 * range, and pressed notes with velocities. Only after that are crops grabbed and tool tips
 * copied. Each grab and each tool tip picture records the keyboard as it stands at that moment, so
 * marking a key later would not reach the pictures below.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/AllNotesKeyboardWidget.h"
#include "widgets/KeyWidget.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

QWidget* buildKeyboardSection()
{
    auto* widget = new QWidget;
    auto* layout = new QVBoxLayout(widget);

    auto* keyboard = new AllNotesKeyboardWidget;
    // Keyswitches at the bottom, as an input with three outputs shows them.
    keyboard->getKeyWidgetForNote(24)->showAsKeyswitch(true, "Strings");
    keyboard->getKeyWidgetForNote(25)->showAsKeyswitch(true, "Choir");
    keyboard->getKeyWidgetForNote(26)->showAsKeyswitch(true, "Brass");
    keyboard->getKeyWidgetForNote(28)->showAsKeyswitch(true, "Muted");
    // Note 28 is both a keyswitch and disabled, so one crop shows how the two marks combine.
    keyboard->getKeyWidgetForNote(28)->showAsDisabled(true);
    // A filtered-out range, as the note filter shows it.
    for (int note = 96; note < 108; ++note) {
        keyboard->getKeyWidgetForNote(note)->showAsDisabled(true);
    }
    // Sounding notes with their velocities, and one held with the mouse.
    keyboard->showNotePressed(48, 40);
    keyboard->showNotePressed(60, 100);
    // Unlike its neighbours, this note gets no velocity; the crop's caption lists it as v127.
    keyboard->showNotePressed(64);
    keyboard->showNotePressed(66, 100);
    keyboard->showNotePressed(67, -1);
    keyboard->showNotePressed(101, 80);
    layout->addWidget(keyboard);

    auto* details = new QWidget;
    auto* detailsLayout = new QHBoxLayout(details);
    detailsLayout->setContentsMargins(0, 0, 0, 0);
    detailsLayout->setSpacing(16);
    // Magnified stretches of the keyboard above; x is a white key's left edge.
    const struct
    {
        // The area is in the keyboard's own pixels, counted at 15 per white key from note 0. Note
        // 60 lies five octaves of seven white keys in, so it starts at 15 * 35. The -2 and +4
        // widen each crop by 2 pixels on both sides.
        QRect area;
        const char* caption;
    } crops[] = {
        {QRect(15 * 14 - 2, 0, 15 * 4 + 4, 80),
         "24-28: keyswitches (white, black),\n28 also disabled"},
        {QRect(15 * 35 - 2, 0, 15 * 5 + 4, 80),
         "60 v100, 64 v127, 66 (black) v100,\n67 pressed without a line"},
        {QRect(15 * 59 - 2, 0, 15 * 3 + 4, 80), "disabled range,\n101 pressed v80"},
        {QRect(1125 - 34, 0, 35, 80), "right end: the\nbackground closes\nthe last key"},
    };
    for (const auto& crop : crops) {
        auto* column = new QVBoxLayout;
        // grab renders only the crop's rectangle of the keyboard at its current state, and
        // magnified enlarges it three times without smoothing.
        column->addWidget(SamplerKit::magnified(keyboard->grab(crop.area), 3));
        column->addWidget(SamplerKit::caption(QString::fromLatin1(crop.caption)));
        column->addStretch(1);
        detailsLayout->addLayout(column);
    }
    auto* tips = new QVBoxLayout;
    // toolTipOf copies each key's tool tip text as it is at this call, so these lines must come
    // after the keyswitch and disabled marks set above.
    tips->addWidget(SamplerKit::toolTipOf(keyboard->getKeyWidgetForNote(24)));
    tips->addWidget(SamplerKit::toolTipOf(keyboard->getKeyWidgetForNote(28)));
    tips->addWidget(SamplerKit::caption("tool tips of 24 and 28"));
    tips->addStretch(1);
    detailsLayout->addLayout(tips);
    detailsLayout->addStretch(1);
    layout->addWidget(details);
    return widget;
}
