#pragma once

#include <QList>
#include <QString>

#include <functional>

class QWidget;

// One titled block of the sampler window. Sections are laid out in columns
// in list order; `column` picks the column (0 = left), and kFullWidth puts a
// wide section in a row of its own below the columns.
struct SamplerSection
{
    QString title;
    int column;
    std::function<QWidget*()> build;
};

inline constexpr int kFullWidth = -1;

QList<SamplerSection> samplerSections();

// The section builders, one per file.
QWidget* buildPaletteSection();
QWidget* buildLookSection();
QWidget* buildLabelsSection();
QWidget* buildButtonsSection();
QWidget* buildSlidersSection();
QWidget* buildValueMapSection();
QWidget* buildColorLabelsSection();
QWidget* buildObjectWidgetsSection();
QWidget* buildKeyboardSection();
QWidget* buildPortSelectorSection();
QWidget* buildKeyboardPanelSection();
QWidget* buildEditorsSection();
QWidget* buildPatchListSection();
