#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One titled block of the sampler window. Sections are laid out in columns
// in list order; `column` picks the column (0 = left).
struct SamplerSection
{
    QString title;
    int column;
    std::function<QWidget*()> build;
};

QList<SamplerSection> samplerSections();

// The section builders, one per file.
QWidget* buildPaletteSection();
QWidget* buildLookSection();
QWidget* buildLabelsSection();
QWidget* buildButtonsSection();
QWidget* buildSlidersSection();
QWidget* buildValueMapSection();
