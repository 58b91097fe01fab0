#pragma once

#include <QPalette>
#include <QString>

#include <functional>
#include <initializer_list>

class QGridLayout;
class QLabel;
class QPixmap;
class QWidget;

// Small building blocks shared by the sampler's sections.
namespace SamplerKit {

// A small grey caption under or beside a sample.
QLabel* caption(const QString& text);

// A frame that fills itself with the given palette, holding one child: shows
// a widget the way it looks inside an item of that palette.
QWidget* onPalette(QWidget* child, const QPalette& palette, const QString& name);

// A pixmap magnified without smoothing, to inspect single pixels.
QLabel* magnified(const QPixmap& pixmap, int factor);

// A widget's tool tip as the tool tip shows it (the tool tips' palette and
// frame), to see texts that otherwise only appear under the pointer.
QWidget* toolTipOf(QWidget* widget);

// A row of samples, left-aligned, without margins.
QWidget* row(std::initializer_list<QWidget*> widgets);

// Adds "caption | sample" as the next row of a two-column grid.
void addRow(QGridLayout* grid, const QString& text, QWidget* sample);

// Some states last only a moment (a blinking light); a section registers how
// to bring them about, and the screenshot runs these just before it grabs.
void onBeforeScreenshot(std::function<void()> action);
void runBeforeScreenshot();

} // namespace SamplerKit
