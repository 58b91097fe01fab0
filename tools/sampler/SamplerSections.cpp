/*
 * Lists the sampler's sections in display order. Each entry holds a title, a number that is 0, 1,
 * 2 or kFullWidth, and the function that builds its widget. The builders are passed by address and
 * not called here, so no section's widget exists until a caller invokes its builder.
 */
#include "SamplerSections.h"

// Add a section here (and its builder in a file of its own).
QList<SamplerSection> samplerSections()
{
    return {
        {QStringLiteral("Palettes"), 0, &buildPaletteSection},
        {QStringLiteral("Look: fonts, arrows, check boxes"), 0, &buildLookSection},
        {QStringLiteral("Control sliders"), 0, &buildSlidersSection},
        {QStringLiteral("Value map"), 1, &buildValueMapSection},
        {QStringLiteral("Labels"), 1, &buildLabelsSection},
        {QStringLiteral("Buttons, lights and entries"), 1, &buildButtonsSection},
        {QStringLiteral("Colour labels"), 2, &buildColorLabelsSection},
        {QStringLiteral("MIDI object widgets"), 2, &buildObjectWidgetsSection},
        {QStringLiteral("Port and channel selector"), 2, &buildPortSelectorSection},
        {QStringLiteral("On-screen keyboard"), kFullWidth, &buildKeyboardSection},
        {QStringLiteral("Current-input keyboard panel"), kFullWidth, &buildKeyboardPanelSection},
        {QStringLiteral("Initializer and transform editors"), kFullWidth, &buildEditorsSection},
        {QStringLiteral("Patch list"), kFullWidth, &buildPatchListSection},
    };
}
