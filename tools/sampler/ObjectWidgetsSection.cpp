/*
 * Builds rows of the widgets that show and edit MIDI objects. These are name labels, byte sliders,
 * note-name combos, and the key/program-change, CC value and program combos. Each name label gets
 * a new object of its own and a fixed width, so a short and a long name show the whole and the
 * elided case. One label is shown being renamed. An action registered for just before the
 * screenshot puts it in that state by double-clicking it.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "midi/EditRequestManager.h"
#include "model/BaseMIDIObject.h"
#include "widgets/ApplicationLook.h"
#include "widgets/ByteValueSlider.h"
#include "widgets/CCValueCombo.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/NoteNameCombo.h"
#include "widgets/ProgramChangeOrKeyswitchCombo.h"
#include "widgets/ProgramChangeSelectorCombo.h"

#include <QCoreApplication>
#include <QGridLayout>
#include <QMouseEvent>

namespace {

// The objects behind the name labels live as long as the sampler.
MIDIObjNameLabel* nameLabel(const QString& name, int width)
{
    auto* object = new BaseMIDIObject(name, nullptr);
    auto* label = new MIDIObjNameLabel(object);
    QFont font = getTitleFont();
    font.setBold(true);
    label->setFont(font);
    // All four name labels share the 150-pixel width, so only the length of the name decides
    // whether its text is cut.
    label->setFixedWidth(width);
    return label;
}

ByteValueSlider* byteSlider(int value, bool enabled)
{
    auto* slider = new ByteValueSlider(Qt::Horizontal);
    // The int is cast to BYTE. The samples use 0, 64 and 127, the two ends and the middle that the
    // row caption lists.
    slider->setByteValue(static_cast<BYTE>(value));
    slider->setFixedWidth(90);
    slider->setEnabled(enabled);
    return slider;
}

} // namespace

QWidget* buildObjectWidgetsSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    auto* plain = nameLabel("Piano", 150);
    auto* elided = nameLabel("Strings Section Left Hand Legato", 150);
    SamplerKit::addRow(grid, "name: whole, elided", SamplerKit::row({plain, elided}));
    auto* active = nameLabel("Active Output", 150);
    auto* editing = nameLabel("Being Renamed", 150);
    SamplerKit::addRow(
        grid, "on activated; editing",
        SamplerKit::row(
            {SamplerKit::onPalette(active, getActivatedPalette(), "activated"), editing}));
    // The editor takes the label's size when it opens, so open it once the
    // window is laid out.
    SamplerKit::onBeforeScreenshot([editing] {
        // Focus is given before the event is sent, so the label is the focus widget when the
        // double click reaches it.
        editing->setFocus();
        // The click lands 5 pixels in from the label's top-left corner. The global position is
        // mapped from the same point, so the event's two positions agree.
        QMouseEvent doubleClick(QEvent::MouseButtonDblClick, QPointF(5, 5),
                                editing->mapToGlobal(QPointF(5, 5)), Qt::LeftButton, Qt::LeftButton,
                                Qt::NoModifier);
        QCoreApplication::sendEvent(editing, &doubleClick);
    });

    SamplerKit::addRow(grid, "byte slider:\n0, 64, 127, disabled",
                       SamplerKit::row({byteSlider(0, true), byteSlider(64, true),
                                        byteSlider(127, true), byteSlider(64, false)}));

    auto* note = new NoteNameCombo;
    // Index 60 is the entry the caption calls 60. fresh keeps whatever index a new combo starts
    // with.
    note->setCurrentIndex(60);
    auto* fresh = new NoteNameCombo;
    auto* disabledNote = new NoteNameCombo;
    disabledNote->setCurrentIndex(61);
    disabledNote->setEnabled(false);
    SamplerKit::addRow(grid, "note name: 60,\nnew, disabled",
                       SamplerKit::row({note, fresh, disabledNote}));

    auto* keyOrPC = new ProgramChangeOrKeyswitchCombo;
    auto* ccValue = new CCValueCombo;
    ccValue->setCurrentIndex(64);
    auto* program = new ProgramChangeSelectorCombo;
    SamplerKit::addRow(grid, "Key/PC#, CC value,\nprogram",
                       SamplerKit::row({keyOrPC, ccValue, program}));
    return widget;
}
