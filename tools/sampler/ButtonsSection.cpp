/*
 * Builds the sampler section that shows the small controls in their visual states: activity
 * lights, value entries, menu buttons in each palette, checkable buttons with a drag handle, port
 * buttons and combo boxes. Every row is a caption plus a strip of widgets, added to one grid
 * through SamplerKit::addRow and SamplerKit::row. The anonymous helpers each return one freshly
 * made, configured widget. States such as hover, activated and muted are shown by setting the
 * matching palette rather than by real interaction.
 */
#include "SamplerKit.h"
#include "SamplerSections.h"

#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MenuButton.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/ObjectIndicatorWidget.h"
#include "widgets/ShrinkableTextMenuButton.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QFile>
#include <QGridLayout>
#include <QIcon>
#include <QTimer>

namespace {

// Makes a 12 x 12 indicator; only a lit one gets a timer and a screenshot hook.
ActivityIndicator* light(bool lit)
{
    auto* indicator = new ActivityIndicator;
    indicator->setFixedSize(12, 12);
    if (lit) {
        // A steady message stream: each blink lights it for 100 ms.
        auto* timer = new QTimer(indicator);
        QObject::connect(timer, &QTimer::timeout, indicator, &ActivityIndicator::blink);
        // Blinking every 150 ms with each blink lasting 100 ms leaves 50 ms dark per cycle; the
        // timer is a child of the indicator, so it goes away with it.
        timer->start(150);
        // A blink just before the screenshot guarantees the capture shows the lit state rather
        // than a dark moment between blinks.
        SamplerKit::onBeforeScreenshot([indicator] { indicator->blink(); });
    }
    return indicator;
}

MenuButton* menuButton(const QString& text)
{
    auto* button = new MenuButton;
    button->setText(text);
    return button;
}

ShrinkableTextMenuButton* portButton(const QString& text, bool italic)
{
    auto* button = new ShrinkableTextMenuButton;
    button->setDisplayText(text);
    // The fixed 170 px width lets the long first port name in the row show how the button copes
    // with text wider than itself.
    button->setFixedWidth(170);
    // Italic text stands for a port that is not open, as the row's caption says.
    if (italic) {
        QFont font = button->font();
        font.setItalic(true);
        button->setFont(font);
    }
    return button;
}

} // namespace

QWidget* buildButtonsSection()
{
    auto* widget = new QWidget;
    auto* grid = new QGridLayout(widget);

    SamplerKit::addRow(
        grid, "activity: unlit, lit;\non activated",
        SamplerKit::row({light(false), light(true),
                         SamplerKit::onPalette(light(false), getActivatedPalette(), "activated"),
                         SamplerKit::onPalette(light(true), getActivatedPalette(), "activated")}));

    // Three-digit width with range 0..127 and value 64 shows a typical value entry.
    auto* entry = new ValueEntryLineEdit;
    entry->setWidthForNumDigits(3);
    entry->setIntMinMax(0, 127);
    entry->setIntValue(64);
    auto* disabledEntry = new ValueEntryLineEdit;
    disabledEntry->setWidthForNumDigits(3);
    disabledEntry->setIntValue(100);
    disabledEntry->setEnabled(false);
    auto* delayEntry = new ValueEntryLineEdit;
    delayEntry->setWidthForNumDigits(3);
    // No value is set, so the "ms" placeholder is what shows.
    delayEntry->setPlaceholderText("ms");
    SamplerKit::addRow(grid, "entry: value, disabled,\nplaceholder",
                       SamplerKit::row({entry, disabledEntry, delayEntry}));

    auto* muted = menuButton("Muted");
    muted->setPalette(getMuteButtonMutedPalette());
    // setDown paints the pressed look without a real press.
    auto* down = menuButton("Down");
    down->setDown(true);
    auto* disabled = menuButton("Disabled");
    disabled->setEnabled(false);
    auto* activated = menuButton("Activated");
    activated->setPalette(getActivatedPalette());
    auto* hover = menuButton("Hover");
    hover->setPalette(getHoverPalette());
    SamplerKit::addRow(
        grid, "buttons",
        SamplerKit::row({menuButton("Default"), hover, activated, muted, down, disabled}));

    auto* checked = new MenuButton;
    checked->setText("Checked");
    checked->setCheckable(true);
    checked->setChecked(true);
    auto* mutedChecked = new MenuButton;
    mutedChecked->setText("M");
    mutedChecked->setCheckable(true);
    mutedChecked->setChecked(true);
    mutedChecked->setPalette(getMuteButtonMutedPalette());
    auto* handle = new ObjectIndicatorWidget;
    const QString iconPath = QStringLiteral(":/icons/transpose_16x16.png");
    // Uses the transpose icon when that resource is present and falls back to plain text
    // otherwise, so the row never shows an empty handle.
    if (QFile::exists(iconPath)) {
        handle->setIcon(QIcon(iconPath));
    } else {
        handle->setText("Handle");
    }
    SamplerKit::addRow(grid, "checked; drag handle",
                       SamplerKit::row({checked, mutedChecked, handle}));

    auto* disabledPort = portButton("Synth Port, Ch. 2", false);
    disabledPort->setEnabled(false);
    SamplerKit::addRow(
        grid, "port button: text,\nnot open, disabled",
        SamplerKit::row({portButton("USB MIDI Keyboard Controller Port 1, Ch. 16", false),
                         portButton("Virtual Synth, Ch. 1", true), disabledPort}));

    auto* combo = new NoWheelComboBox;
    combo->addItems({"Note On", "Program Change", "CC1"});
    // Both combo boxes get the same fixed height of 21.
    combo->setFixedHeight(21);
    auto* disabledCombo = new NoWheelComboBox;
    disabledCombo->addItems({"Value", "Range"});
    disabledCombo->setFixedHeight(21);
    disabledCombo->setEnabled(false);
    SamplerKit::addRow(grid, "combo boxes", SamplerKit::row({combo, disabledCombo}));
    return widget;
}
