/*
 * Draws one output in the setup view. A header row holds a visibility toggler, the name, an
 * activation light, value and range combos and an activity light; below it sit an add button and
 * the output's patch list. The constructor builds the widgets, sets them from the output and its
 * route, then connects them. Combo picks write the value to the output, and the output's and
 * route's signals update the combos, palette and lights. A change of activation method or of the
 * middle-C name preference rebuilds the combo entries. The context menu covers activation,
 * copying, patch clipboard, colour label and removal.
 */
#include "setupview/MIDIOutputWidget.h"

#include "midi/LiveDisplayNotifier.h"
#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/MIDIUtils.h"
#include "model/MIDIOutput.h"
#include "model/MIDIPatchTarget.h"
#include "model/MIDIRoute.h"
#include "model/MIMEUtils.h"
#include "setupview/MIDIPatchTargetStackWidget.h"
#include "setupview/ModifierKeys.h"
#include "setupview/SharedComboModel.h"
#include "widgets/ActivityIndicator.h"
#include "widgets/ApplicationLook.h"
#include "widgets/MIDIObjNameLabel.h"
#include "widgets/MenuItemText.h"
#include "widgets/NoWheelComboBox.h"
#include "widgets/VisibilityToggler.h"

#include <QBoxLayout>
#include <QHash>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStringListModel>
#include <QStyleOptionComboBox>
#include <QTimer>

namespace {

// Height of both combos and their holders, also used when measuring the text room of a combo.
constexpr int HeaderControlHeight = 21;
// The smallest size the value and range combos shrink their font to.
constexpr int MinComboPointSize = 7;
// Resource paths for the activation light, picked by _setActivatePixmapForState.
const char* const ActivePixmap = ":/icons/output_activated_12x12.png";
const char* const InactivePixmap = ":/icons/output_activation_12x12.png";

// The width that a value or range combo leaves for the text of its entry.
int comboTextRoom(const QStyle* style)
{
    // A closed, non-editable, framed combo of the combos' fixed size, so the style reports the
    // edit field it would draw text into.
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, MIDIOutputWidget::ComboWidth, HeaderControlHeight);
    option.editable = false;
    option.frame = true;
    const QRect field =
        style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField);
    // One pixel comes off each side before the width is taken, e.g. a field 40 wide leaves 38.
    return field.adjusted(1, 0, -1, 0).width();
}

int widestText(const QStringList& texts, const QFont& font)
{
    const QFontMetrics metrics(font);
    // Gives 0 for an empty list.
    int widest = 0;
    for (const QString& text : texts) {
        widest = qMax(widest, metrics.horizontalAdvance(text));
    }
    return widest;
}

// The point size at which the widest of the texts fits the room, no smaller
// than MinComboPointSize; worked out once per font, room and set of texts.
int fittingPointSize(const QStringList& texts, const QFont& font, int room)
{
    // A function-local static, shared by every item for the life of the program; nothing here
    // removes entries.
    static QHash<QString, int> sizes;
    // NUL characters separate the parts so that different fonts, rooms or text lists cannot run
    // together into one key.
    const QString key =
        font.key() + QChar(0) + QString::number(room) + QChar(0) + texts.join(QChar(0));
    const auto known = sizes.constFind(key);
    if (known != sizes.constEnd()) {
        return known.value();
    }
    QFont fitted = font;
    // Steps down one point at a time. For example, starting at 9 points with 38 pixels of room, it
    // stops at the first size whose widest text fits in 38, or at 7 even if that still overflows.
    // A pixel-sized font reports -1 and the loop doesn't run.
    while (fitted.pointSize() > MinComboPointSize && widestText(texts, fitted) > room) {
        fitted.setPointSize(fitted.pointSize() - 1);
    }
    sizes.insert(key, fitted.pointSize());
    return fitted.pointSize();
}

} // namespace

MIDIOutputWidget::MIDIOutputWidget(MIDIOutput* output, QWidget* parent)
    : ColorLabeledItemFrame(parent), output(output), route(output->getParentMIDIRoute())
{
    setFixedWidth(ItemWidth);
    setForegroundRole(QPalette::WindowText);
    // Must come first: every step below touches the widgets it makes.
    _buildUI();
    // Also sets the item's fixed height, so it needs the patch list built.
    showInnards(output->isShowingInnards());
    _setWidgetValuesFromData();
    _setPaletteBasedOnActiveState(output->isActive());
    _makeConnections();
}

void MIDIOutputWidget::_buildUI()
{
    mainLayout = new QVBoxLayout(this);
    mainLayout->setContentsMargins(11, 5, 5, 5);
    mainLayout->setSpacing(5);
    headerRowLayout = new QHBoxLayout;
    patchRowLayout = new QHBoxLayout;
    mainLayout->addLayout(headerRowLayout);
    mainLayout->addLayout(patchRowLayout);

    visibilityToggler = new VisibilityToggler(this);
    visibilityToggler->setObjectName(QStringLiteral("visibilityToggler"));
    visibilityToggler->setWhatsThis(QStringLiteral(
        "<b>Contents visibility toggle.</b>  Click to toggle the visibility of the child "
        "patches. <b>Shift+click</b> to toggle patch visibility for all outputs belonging to "
        "this input."));

    nameLabel = new MIDIObjNameLabel(output, this);
    nameLabel->setObjectName(QStringLiteral("nameLabel"));
    nameLabel->setUnelidedToolTip(QStringLiteral("MIDI Output Name"));
    nameLabel->setWhatsThis(QStringLiteral("<b>MIDI output name.</b>  Double click to rename."));
    QFont nameFont = getTitleFont();
    nameFont.setBold(true);
    nameLabel->setFont(nameFont);

    activationStatusLabel = new QLabel(this);
    activationStatusLabel->setObjectName(QStringLiteral("activationStatusLabel"));
    activationStatusLabel->setFixedSize(12, 12);
    // Needs the output's state at build time, before any activeChangedTo notice arrives.
    _setActivatePixmapForState(output->isActive());
    activationStatusLabel->setToolTip(QStringLiteral("Activation Status"));
    activationStatusLabel->setWhatsThis(QStringLiteral(
        "<b>Activation button.</b>  Indicates whether this output is active or not.  Click to "
        "activate this output."));

    // Each combo sits in a holder that carries the combos' font, set before
    // the combo is made: a font set on a combo itself makes it build its
    // pop-up list at once, a dozen widgets for every output shown.
    valueHolder = new QWidget(this);
    rangeHolder = new QWidget(this);
    // The texts depend on the route's activation method, so the font fits whichever entries the
    // combos will hold.
    _setComboFont(_activationValueTexts());

    valueCombo = new NoWheelComboBox(valueHolder);
    valueCombo->setObjectName(QStringLiteral("valueCombo"));
    valueCombo->setToolTip(QStringLiteral("Activation Value Selector"));
    valueCombo->setWhatsThis(QStringLiteral(
        "<b>Activation value selector.</b>  Used to select the activation value for this "
        "output. When output activation is done by a range of values, this selector sets the "
        "lower value of the range."));

    toLabel = new QLabel(QStringLiteral("To"), this);
    toLabel->setObjectName(QStringLiteral("toLabel"));

    rangeCombo = new NoWheelComboBox(rangeHolder);
    rangeCombo->setObjectName(QStringLiteral("rangeCombo"));
    rangeCombo->setToolTip(QStringLiteral("Activation Range Selector"));
    rangeCombo->setWhatsThis(
        QStringLiteral("<b>Activation range selector.</b>  Sets the higher value for this "
                       "output's range activation."));
    for (NoWheelComboBox* combo : {valueCombo, rangeCombo}) {
        // The header row is as high as a closed item leaves room for.
        combo->setFixedSize(ComboWidth, HeaderControlHeight);
        // The holder gets the same fixed size, so the layout gives it no room beyond the combo.
        combo->parentWidget()->setFixedSize(ComboWidth, HeaderControlHeight);
        combo->setFocusPolicy(Qt::NoFocus);
    }
    // Both combos get one model, so they list the same 128 entries.
    _setComboModel(_activationValueTexts());

    activityIndicator = new ActivityIndicator(this);
    activityIndicator->setObjectName(QStringLiteral("activityIndicator"));
    activityIndicator->setFixedSize(12, 12);
    activityIndicator->setToolTip(QStringLiteral("MIDI Activity Indicator"));
    activityIndicator->setWhatsThis(QStringLiteral(
        "<b>MIDI output activity indicator.</b>  Blinks when this output receives MIDI data."));

    headerRowLayout->addWidget(visibilityToggler, 0, Qt::AlignVCenter);
    headerRowLayout->addWidget(nameLabel, 1, Qt::AlignVCenter);
    headerRowLayout->addWidget(activationStatusLabel, 0, Qt::AlignVCenter);
    headerRowLayout->addWidget(valueHolder, 0, Qt::AlignVCenter);
    headerRowLayout->addWidget(toLabel, 0, Qt::AlignVCenter);
    headerRowLayout->addWidget(rangeHolder, 0, Qt::AlignVCenter);
    headerRowLayout->addWidget(activityIndicator, 0, Qt::AlignVCenter);

    addPatchButton = new QPushButton(this);
    addPatchButton->setObjectName(QStringLiteral("addPatchButton"));
    // Made once: a QIcon made from a path reads and decodes its file again.
    static const QIcon* const addIcon = new QIcon(QStringLiteral(":/icons/generic_add_11x11.png"));
    addPatchButton->setIcon(*addIcon);
    addPatchButton->setIconSize(QSize(11, 11));
    addPatchButton->setFixedSize(21, 21);
    addPatchButton->setAutoDefault(false);
    addPatchButton->setDefault(false);
    addPatchButton->setFocusPolicy(Qt::NoFocus);
    addPatchButton->setToolTip(QStringLiteral("Add Patch"));
    addPatchButton->setWhatsThis(
        QStringLiteral("<b>Add patch button.</b>  Click to add a new patch."));

    patchStackWidget = new MIDIPatchTargetStackWidget(output, this);
    patchStackWidget->setObjectName(QStringLiteral("patchStackWidget"));

    patchRowLayout->addWidget(addPatchButton, 0, Qt::AlignTop);
    patchRowLayout->addWidget(patchStackWidget);
}

QStringList MIDIOutputWidget::_activationValueTexts() const
{
    // With no route the entries fall back to note names, as for keyswitch activation.
    const int method =
        route ? route->getOutputActivationMethod() : int(MIDIRoute::ActivationMethodKeyswitch);
    QStringList texts;
    texts.reserve(128);
    // One entry per 7-bit MIDI value 0–127, so an entry's index is the value itself. Program
    // changes are shown counted from 1, so value 0 shows as "1".
    for (int i = 0; i < 128; ++i) {
        if (method == MIDIRoute::ActivationMethodKeyswitch) {
            // Note names follow the middle-C name preference, which is why _prefKeyChangedSLOT
            // rebuilds the entries.
            texts << QString::fromLatin1(getMIDINoteName(BYTE(i)));
        } else if (method == MIDIRoute::ActivationMethodProgramChange) {
            texts << QString::number(i + 1);
        } else {
            texts << QString::number(i);
        }
    }
    return texts;
}

void MIDIOutputWidget::_setComboFont(const QStringList& texts)
{
    // The combos are 55 pixels wide, where the item's font cuts the sharps
    // of the lowest octave short ("C#-1"), and keyswitches often sit down
    // there: the font shrinks as far as the widest entry needs, no further.
    QFont comboFont = font();
    // The item's own font is the starting size; the search only ever shrinks it.
    const int pointSize = fittingPointSize(texts, comboFont, comboTextRoom(style()));
    // A pixel-sized font comes back as -1, and the combo font is then left as it is.
    if (pointSize > 0) {
        comboFont.setPointSize(pointSize);
    }
    for (QWidget* holder : {valueHolder, rangeHolder}) {
        holder->setFont(comboFont);
    }
}

void MIDIOutputWidget::_setComboModel(const QStringList& texts)
{
    QStringListModel* model = sharedComboModel(texts);
    for (NoWheelComboBox* combo : {valueCombo, rangeCombo}) {
        combo->setModel(model);
    }
}

// Both callers follow this with _setWidgetValuesFromData, which puts the output's values back into
// the new entries.
void MIDIOutputWidget::_buildValueAndRangeComboBoxes()
{
    const QStringList texts = _activationValueTexts();
    _setComboFont(texts);
    _setComboModel(texts);
}

void MIDIOutputWidget::_makeConnections()
{
    MIDIOutput* o = output;
    // activated fires only on a user pick, so setting the index from the model below does not
    // write back to the output.
    connect(valueCombo, &QComboBox::activated, this, &MIDIOutputWidget::_mainValueActivatedSLOT);
    connect(rangeCombo, &QComboBox::activated, this, &MIDIOutputWidget::_rangeValueActivatedSLOT);
    connect(addPatchButton, &QPushButton::clicked, this, &MIDIOutputWidget::_newMPTClickedSLOT);
    connect(visibilityToggler, &VisibilityToggler::shiftClicked, this,
            &MIDIOutputWidget::_showAllInnardsSLOT);
    connect(patchStackWidget, &ReorderWidget::draggingToPoint, this,
            &MIDIOutputWidget::_patchListDraggingToPointSLOT);
    connect(patchStackWidget, &MIDIPatchTargetStackWidget::heightChanged, this,
            &MIDIOutputWidget::_setHeightBasedOnContents);
    connect(patchStackWidget, &ReorderWidget::widgetAdded, this,
            &MIDIOutputWidget::_patchListWidgetAddedSLOT);
    // The light follows the output's activity count, looked at once per
    // event-loop turn in which passes recorded something (a notice on the
    // GUI thread), never once per message.
    activityIndicator->showActivityCount(o->getActivityCount());
    connect(LiveDisplayNotifier::GetInstance(), &LiveDisplayNotifier::liveStateChanged, this,
            &MIDIOutputWidget::_moReceivedMIDIMessageSLOT);
    connect(o, &MIDIOutput::activeChangedTo, this, &MIDIOutputWidget::_moActiveChangedToSLOT,
            Qt::QueuedConnection);
    connect(o, &MIDIOutput::colorLabelChangedTo, this,
            &MIDIOutputWidget::_moColorLabelChangedToSLOT);
    connect(o, &MIDIOutput::colorLabelCleared, this, &MIDIOutputWidget::_moColorLabelClearedSLOT);
    if (route) {
        connect(route, &MIDIRoute::outputActivationMethodChangedTo, this,
                &MIDIOutputWidget::_mrActivationMethodChangedToSLOT);
        connect(route, &MIDIRoute::outputActivationSpecificityChangedTo, this,
                &MIDIOutputWidget::_mrActivationSpecificityChangedToSLOT);
    }
    connect(o, &MIDIOutput::mainActivationValueChangedTo, this,
            &MIDIOutputWidget::_moMainValChangedToSLOT);
    connect(o, &MIDIOutput::activationRangeValueChangedTo, this,
            &MIDIOutputWidget::_moRangeValChangedToSLOT);
    connect(o, &BaseMIDIObject::showingInnardsChangedTo, this, &MIDIOutputWidget::_showInnardsSLOT);
    // The toggler's click goes straight to the model; the output's showingInnardsChangedTo then
    // comes back to _showInnardsSLOT to update this item.
    connect(visibilityToggler, &VisibilityToggler::clicked, o, &BaseMIDIObject::showInnards);
    // Every preference change arrives here; the slot keeps only the middle-C name key.
    connect(AppPrefsChangeNotifier::GetInstance(), &AppPrefsChangeNotifier::prefValueChanged, this,
            &MIDIOutputWidget::_prefKeyChangedSLOT);
}

void MIDIOutputWidget::_setWidgetValuesFromData()
{
    // Every use of output after construction checks it first; _isObjectGone reports the same test.
    if (!output) {
        return;
    }
    // Index equals value, since entry i stands for value i.
    valueCombo->setCurrentIndex(output->getMainActivationValue());
    rangeCombo->setCurrentIndex(output->getActivationRangeValue());
    // The range part shows only with a route whose activation is by a range of values.
    const bool range = route && route->isOutputActivationValueRange();
    toLabel->setVisible(range);
    rangeHolder->setVisible(range);
}

void MIDIOutputWidget::_setPaletteBasedOnActiveState(bool active)
{
    // Children without a palette of their own (the patch items' buttons
    // among them) inherit this one, and so follow the switch.
    setPalette(active ? getActivatedPalette() : getDefaultPalette());
    update();
}

void MIDIOutputWidget::_setActivatePixmapForState(bool active)
{
    activationStatusLabel->setPixmap(
        QPixmap(QString::fromLatin1(active ? ActivePixmap : InactivePixmap)));
}

// ---- expanding and height -------------------------------------------------------

void MIDIOutputWidget::showInnards(bool show)
{
    _showInnardsSLOT(show);
}

void MIDIOutputWidget::_showInnardsSLOT(bool show)
{
    visibilityToggler->setOpen(show);
    if (output) {
        // The output is told as well, so a call from showInnards or a shift-click on another item
        // reaches the model.
        output->showInnards(show);
    }
    addPatchButton->setVisible(show);
    patchStackWidget->setVisible(show);
    // Last, after the patch list is shown or hidden, since the height depends on which.
    _setHeightBasedOnContents();
}

void MIDIOutputWidget::_setHeightBasedOnContents()
{
    if (visibilityToggler->isOpen()) {
        // A patch list of, say, 120 pixels gives 120 plus OpenHeightBeyondPatches; closed, the
        // item is only its header.
        setFixedHeight(patchStackWidget->getHeightBasedOnContents() + OpenHeightBeyondPatches);
    } else {
        setFixedHeight(ClosedHeight);
    }
}

void MIDIOutputWidget::_showAllInnardsSLOT(bool show)
{
    emit showAllInnardsRequested(show);
}

// ---- relays from the patch list ---------------------------------------------------

void MIDIOutputWidget::_patchListDraggingToPointSLOT(const QPoint& position)
{
    // Maps from the patch list's coordinates to this item's; the stack then maps on to its own.
    emit patchDraggedTo(patchStackWidget->mapTo(this, position));
}

void MIDIOutputWidget::_patchListWidgetAddedSLOT(QWidget* widget)
{
    emit patchWidgetAdded(widget);
}

// ---- model notices ----------------------------------------------------------------

void MIDIOutputWidget::_moReceivedMIDIMessageSLOT()
{
    if (output) {
        // The notice carries no output, so any live-state change makes every item reread its own
        // count.
        activityIndicator->showActivityCount(output->getActivityCount());
    }
}

void MIDIOutputWidget::_moActiveChangedToSLOT()
{
    // Queued: a click may have switched outputs again since the engine did,
    // so the output's present state counts, not what the notice carried.
    if (!output) {
        return;
    }
    const bool active = output->isActive();
    _setPaletteBasedOnActiveState(active);
    _setActivatePixmapForState(active);
}

void MIDIOutputWidget::_moColorLabelChangedToSLOT()
{
    // Only a repaint is asked for; the label is read back through _colorLabelIndex.
    update();
}

void MIDIOutputWidget::_moColorLabelClearedSLOT()
{
    update();
}

void MIDIOutputWidget::_mrActivationMethodChangedToSLOT()
{
    // A new method changes the entries, e.g. from note names to program numbers.
    _buildValueAndRangeComboBoxes();
    _setWidgetValuesFromData();
}

void MIDIOutputWidget::_mrActivationSpecificityChangedToSLOT(int specificity)
{
    // Any other specificity hides the range combo and its label.
    const bool range = specificity == MIDIRoute::OutputActivationValueRange;
    toLabel->setVisible(range);
    rangeHolder->setVisible(range);
}

void MIDIOutputWidget::_moMainValChangedToSLOT(int value)
{
    // Index equals value, as in _setWidgetValuesFromData.
    valueCombo->setCurrentIndex(value);
}

void MIDIOutputWidget::_moRangeValChangedToSLOT(int value)
{
    rangeCombo->setCurrentIndex(value);
}

void MIDIOutputWidget::_prefKeyChangedSLOT(const QString& key)
{
    // Other keys are ignored.
    if (key == QLatin1String(PrefKeys::MiddleCName)) {
        _buildValueAndRangeComboBoxes();
        _setWidgetValuesFromData();
    }
}

// ---- gestures ---------------------------------------------------------------------

void MIDIOutputWidget::_mainValueActivatedSLOT(int index)
{
    if (output) {
        // Indices run 0–127, so each fits in a BYTE.
        output->setMainActivationValue(BYTE(index));
    }
}

void MIDIOutputWidget::_rangeValueActivatedSLOT(int index)
{
    if (output) {
        output->setActivationRangeValue(BYTE(index));
    }
}

void MIDIOutputWidget::_newMPTClickedSLOT()
{
    if (output) {
        output->createNewMIDIPatchTarget(true, QString());
    }
}

void MIDIOutputWidget::mousePressEvent(QMouseEvent* event)
{
    // childAt gives the child under the press; only a press on the light activates the output, and
    // it is then consumed so no drag starts.
    if (output && childAt(event->position().toPoint()) == activationStatusLabel) {
        output->setActive(true);
        event->accept();
        return;
    }
    // Ignored by the base, so the list sees the press too and may drag.
    QFrame::mousePressEvent(event);
}

void MIDIOutputWidget::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A double click that reaches the item activates the output, wherever it lands, and is
    // consumed.
    if (output) {
        output->setActive(true);
    }
    event->accept();
}

// ---- colour label -----------------------------------------------------------------

int MIDIOutputWidget::_colorLabelIndex() const
{
    // -1 when the output is gone or has no label.
    return output && output->hasColorLabel() ? output->getColorLabel() : -1;
}

bool MIDIOutputWidget::_isObjectGone() const
{
    return !output;
}

// ---- menus ------------------------------------------------------------------------

QMenu* MIDIOutputWidget::buildContextMenu()
{
    // Parented to this item. When the output is gone the menu comes back empty, not null.
    auto* menu = new QMenu(this);
    if (!output) {
        return menu;
    }
    // Shown as typed: ampersands kept, a long name shortened.
    const QString name = menuItemText(output->getName());
    const QIcon copyIcon(QStringLiteral(":/icons/copy_16x16.png"));
    const QIcon addIcon(QStringLiteral(":/icons/generic_add_16x16.png"));

    QAction* makeActive =
        menu->addAction(QIcon(QStringLiteral(":/icons/output_activated_16x16.png")),
                        QStringLiteral("Make ") + name + QStringLiteral(" Active"));
    // Greyed out when the output is already active.
    makeActive->setEnabled(!output->isActive());
    connect(makeActive, &QAction::triggered, this, &MIDIOutputWidget::_makeActiveTriggeredSLOT);
    menu->addSeparator();

    QAction* copy = menu->addAction(copyIcon, QStringLiteral("Copy ") + name);
    connect(copy, &QAction::triggered, this, &MIDIOutputWidget::_copyTriggeredSLOT);
    QAction* duplicate = menu->addAction(QIcon(QStringLiteral(":/icons/duplicate_16x16.png")),
                                         QStringLiteral("Duplicate ") + name);
    connect(duplicate, &QAction::triggered, this, &MIDIOutputWidget::_duplicateTriggeredSLOT);
    menu->addSeparator();

    // An output read from a file may hold no patch: then there is nothing
    // to copy, and no entry.
    const int numPatches = output->getNumMIDIPatchTargets();
    // The count is taken when the menu is built.
    if (numPatches == 1) {
        QAction* copyPatch = menu->addAction(
            copyIcon, QStringLiteral("Copy Patch \"") +
                          menuItemText(output->getMIDIPatchTargetAtIndex(0)->getName()) +
                          QStringLiteral("\""));
        connect(copyPatch, &QAction::triggered, this, &MIDIOutputWidget::_copyPatchTriggeredSLOT);
    } else if (numPatches > 1) {
        QAction* copyPatches =
            menu->addAction(copyIcon, QStringLiteral("Copy (%1) Patches").arg(numPatches));
        connect(copyPatches, &QAction::triggered, this,
                &MIDIOutputWidget::_copyPatchesTriggeredSLOT);
    }

    // A list is checked before a single patch, so a clipboard holding a list gets the counted
    // entry.
    if (doesClipboardHaveMIDIPatchTargetList()) {
        menu->addSeparator();
        QAction* addPatches = menu->addAction(
            addIcon, QStringLiteral("Add (%1) Patches").arg(getClipboardMIDIPatchTargetListSize()));
        connect(addPatches, &QAction::triggered, this, &MIDIOutputWidget::_addPatchesTriggeredSLOT);
    } else if (doesClipboardHaveMIDIPatchTarget()) {
        menu->addSeparator();
        QAction* addPatch = menu->addAction(
            addIcon, QStringLiteral("Add Patch '") +
                         menuItemText(getClipboardMIDIPatchTargetName()) + QStringLiteral("'"));
        connect(addPatch, &QAction::triggered, this, &MIDIOutputWidget::_addPatchTriggeredSLOT);
    }
    menu->addSeparator();

    _addColorLabelMenuTo(menu);

    // Shown only with more than one output, so this menu never removes a route's last output.
    if (route && route->getNumMIDIOutputs() > 1) {
        menu->addSeparator();
        QAction* remove = menu->addAction(QIcon(QStringLiteral(":/icons/remove_16x16.png")),
                                          QStringLiteral("Remove ") + name);
        connect(remove, &QAction::triggered, this, &MIDIOutputWidget::_removeTriggeredSLOT);
    }
    return menu;
}

void MIDIOutputWidget::_setColorLabelFromMenu(int index)
{
    if (!output) {
        return;
    }
    // Modifiers are read when the entry fires, and must match exactly. Shift alone passes null to
    // the route, and Alt alone passes this output. Shift+Alt matches neither and labels only this
    // output.
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    if (route && modifiers == Qt::ShiftModifier) {
        route->setColorLabelsForOutputs(index, nullptr);
    } else if (route && modifiers == Qt::AltModifier) {
        route->setColorLabelsForOutputs(index, output);
    } else {
        output->setColorLabel(index);
    }
}

void MIDIOutputWidget::_clearColorLabelFromMenu()
{
    if (!output) {
        return;
    }
    // Same exact-match modifier rule as _setColorLabelFromMenu.
    const Qt::KeyboardModifiers modifiers = currentKeyboardModifiers();
    if (route && modifiers == Qt::ShiftModifier) {
        route->clearColorLabelsForOutputs(nullptr);
    } else if (route && modifiers == Qt::AltModifier) {
        route->clearColorLabelsForOutputs(output);
    } else {
        output->clearColorLabel();
    }
}

void MIDIOutputWidget::_makeActiveTriggeredSLOT()
{
    if (output) {
        output->setActive(true);
    }
}

void MIDIOutputWidget::_copyTriggeredSLOT()
{
    if (output) {
        putMIDIOutputInClipboard(output);
    }
}

void MIDIOutputWidget::_duplicateTriggeredSLOT()
{
    // Duplicating goes through the route, so it needs one.
    if (output && route) {
        route->duplicateMIDIOutput(output);
    }
}

void MIDIOutputWidget::_copyPatchTriggeredSLOT()
{
    // The patches may have changed since the menu was built.
    if (output && output->getNumMIDIPatchTargets() > 0) {
        putMIDIPatchTargetInClipboard(output->getMIDIPatchTargetAtIndex(0));
    }
}

void MIDIOutputWidget::_copyPatchesTriggeredSLOT()
{
    if (output) {
        putMIDIPatchTargetsInClipboard(output);
    }
}

void MIDIOutputWidget::_addPatchTriggeredSLOT()
{
    // The clipboard may have changed since the menu was built.
    if (!output) {
        return;
    }
    // A null result adds nothing.
    if (MIDIPatchTarget* patch = createMIDIPatchTargetFromClipboard(output)) {
        output->addMIDIPatchTarget(patch);
    }
}

void MIDIOutputWidget::_addPatchesTriggeredSLOT()
{
    if (!output) {
        return;
    }
    const QList<MIDIPatchTarget*> patches = createMIDIPatchTargetListFromClipboard(output);
    // An empty list adds nothing.
    for (MIDIPatchTarget* patch : patches) {
        output->addMIDIPatchTarget(patch);
    }
}

void MIDIOutputWidget::_removeTriggeredSLOT()
{
    // Run from the event loop once the menu and its event handler have
    // returned: the removal deletes this item.
    if (currentKeyboardModifiers() & Qt::AltModifier) {
        // With this item as context, the call is dropped if the item is deleted before the timer
        // fires.
        QTimer::singleShot(0, this, &MIDIOutputWidget::_removeFromThisMIDIOutputOnSLOT);
    } else {
        QTimer::singleShot(0, this, &MIDIOutputWidget::_removeThisMIDIOutputSLOT);
    }
}

void MIDIOutputWidget::_removeThisMIDIOutputSLOT()
{
    if (!output) {
        return;
    }
    // The parent is reread when the slot runs, and nothing happens if the output no longer has
    // one.
    if (MIDIRoute* parentRoute = output->getParentMIDIRoute()) {
        parentRoute->removeMIDIOutput(output, true);
    }
}

void MIDIOutputWidget::_removeFromThisMIDIOutputOnSLOT()
{
    if (!output) {
        return;
    }
    if (MIDIRoute* parentRoute = output->getParentMIDIRoute()) {
        // The Alt path of _removeTriggeredSLOT; the route does the removing from this output on.
        parentRoute->removeMIDIOutputsFrom(output, true);
    }
}
