/*
 * Shows pitch-bend and CC 1 sliders in a centred, a moved and a disabled state, in one grid row,
 * each above a two-line caption. The samples table pairs each slider with its caption, and the
 * loop gives each pair one column.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/MIDICCSlider.h"
#include "widgets/PitchBendSlider.h"

#include <QGridLayout>
#include <QLabel>

QWidget* buildSlidersSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    auto* centred = new PitchBendSlider;
    // 8192 is the middle of the 14-bit pitch-bend range 0..16383, so this one stands at rest.
    centred->setCurrentValue(8192);
    auto* bent = new PitchBendSlider;
    bent->setCurrentValue(13000);
    auto* modulation = new MIDICCSlider(1);
    modulation->setCurrentValue(64);
    auto* disabledBend = new PitchBendSlider;
    disabledBend->setCurrentValue(8192);
    disabledBend->setEnabled(false);
    auto* disabledCC = new MIDICCSlider(1);
    // No value is set, so this slider shows its own starting value.
    disabledCC->setEnabled(false);

    const struct
    {
        QWidget* slider;
        const char* caption;
    } samples[] = {{centred, "bend\n8192"},
                   {bent, "bend\n13000"},
                   {modulation, "CC1\n64"},
                   {disabledBend, "bend\ndisabled"},
                   {disabledCC, "CC1\ndisabled"}};
    int column = 0;
    for (const auto& s : samples) {
        // A fixed height of 96 draws all five sliders the same length, whatever their size hints.
        s.slider->setFixedHeight(96);
        grid->addWidget(s.slider, 0, column, Qt::AlignHCenter);
        grid->addWidget(SamplerKit::caption(QString::fromLatin1(s.caption)), 1, column,
                        Qt::AlignHCenter);
        ++column;
    }
    // After the loop column is 5, the first empty column; stretching it keeps the samples packed
    // to the left.
    grid->setColumnStretch(column, 1);
    return widget;
}
