/*
 * Builds 128 key widgets placed by hand and turns left-button mouse input into key presses. A
 * press takes the key under the pointer, and moving with the left button held switches keys for a
 * glissando. The release or endPress lets the held key go, and the release watcher runs only while
 * a key is held. _pressKey releases any held key first, so heldKey names at most one key. The
 * keys' own signals come back out as the keyboard's notePressed and noteReleased. A preference
 * notifier keeps the note names and the velocity display up to date.
 */
#include "widgets/AllNotesKeyboardWidget.h"

#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/MIDIUtils.h"
#include "widgets/ApplicationLook.h"
#include "widgets/KeyWidget.h"
#include "widgets/LostMouseReleaseWatcher.h"

#include <QMouseEvent>

namespace {

constexpr int kNumNotes = 128;
constexpr int kWhiteKeyWidth = 15;
constexpr int kWhiteKeyHeight = 80;
constexpr int kBlackKeyWidth = 11;
constexpr int kBlackKeyHeight = 45;
// x is the left edge of the next white key, so a black key spans x-5 to x+6: 5 pixels into the
// white key before it and 6 into the one after.
constexpr int kBlackKeyOffset = 5;

// Only the C keys carry their name: "C-1", "C4", but not "C#4".
bool _isNameOfC(const QString& name)
{
    return name.startsWith(QLatin1Char('C')) && !name.startsWith(QLatin1String("C#"));
}

QString _noteName(int note)
{
    // Called again for every key when MiddleCName changes, since the names are read afresh there.
    return QLatin1String(getMIDINoteName(static_cast<BYTE>(note)));
}

} // namespace

bool _isAccidental(int note)
{
    // note % 12 gives the pitch class with C at 0. A negative note gives a negative remainder,
    // matches no case and counts as white.
    switch (note % 12) {
    case 1:
    case 3:
    case 6:
    case 8:
    case 10:
        return true;
    default:
        return false;
    }
}

AllNotesKeyboardWidget::AllNotesKeyboardWidget(QWidget* parent) : QWidget(parent)
{
    // Read before _buildUI, because each key's velocity display is set from it as the key is
    // built.
    showVelocities = getBoolPrefValue(QLatin1String(PrefKeys::KeyboardShowNoteVelocities),
                                      PrefDefaults::KeyboardShowNoteVelocities);
    setAutoFillBackground(true);
    // Black in _setPaletteColors; it shows in the one pixel past the last white key.
    setBackgroundRole(QPalette::Shadow);
    _setPaletteColors();
    _buildUI();
    // A lost release ends the press just as endPress does.
    releaseWatcher = new LostMouseReleaseWatcher(this);
    connect(releaseWatcher, &LostMouseReleaseWatcher::releaseLost, this,
            &AllNotesKeyboardWidget::endPress);
    connect(AppPrefsChangeNotifier::GetInstance(), &AppPrefsChangeNotifier::prefValueChanged, this,
            &AllNotesKeyboardWidget::_prefValueChangedSLOT);
}

KeyWidget* AllNotesKeyboardWidget::getKeyWidgetForNote(int noteNum) const
{
    // For example, -1 or 128 gives null.
    return noteNum >= 0 && noteNum < keys.size() ? keys.at(noteNum) : nullptr;
}

void AllNotesKeyboardWidget::indicateMousePresses(bool indicate)
{
    indicatePresses = indicate;
}

void AllNotesKeyboardWidget::reset()
{
    for (KeyWidget* key : std::as_const(keys)) {
        key->showAsDisabled(false);
        key->showAsKeyswitch(false, QString());
        key->showAsPressed(false, -1);
    }
}

void AllNotesKeyboardWidget::showNotePressed(int noteNum, int velocity)
{
    if (KeyWidget* key = getKeyWidgetForNote(noteNum)) {
        key->showAsPressed(true, velocity);
    }
}

void AllNotesKeyboardWidget::showNoteReleased(int noteNum)
{
    if (KeyWidget* key = getKeyWidgetForNote(noteNum)) {
        key->showAsPressed(false, -1);
    }
}

void AllNotesKeyboardWidget::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // A new press clears pressEnded, so a press after endPress plays again.
    pressEnded = false;
    const QPoint pos = event->position().toPoint();
    // childAt returns the topmost child, and black keys are raised above white ones, so the black
    // key wins where they overlap.
    _pressKey(childAt(pos), pos);
    event->accept();
}

void AllNotesKeyboardWidget::mouseReleaseEvent(QMouseEvent* /*event*/)
{
    // Any button's release lets the held key go; with no key held, only the watcher is stopped.
    _releaseKey();
}

void AllNotesKeyboardWidget::mouseMoveEvent(QMouseEvent* event)
{
    // Glissando is played with the left button, as the notes are; a drag
    // with another button plays nothing.
    if (!(event->buttons() & Qt::LeftButton) || pressEnded) {
        return;
    }
    const QPoint pos = event->position().toPoint();
    QWidget* child = childAt(pos);
    // Moving inside the held key does nothing, and a point on no child, such as the background,
    // keeps the current key held.
    if (child && child != heldKey) {
        _releaseKey();
        _pressKey(child, pos);
    }
}

void AllNotesKeyboardWidget::endPress()
{
    _releaseKey();
    pressEnded = true;
}

void AllNotesKeyboardWidget::_pressKey(QWidget* child, const QPoint& pos)
{
    KeyWidget* key = _widToKeyWid(child);
    // A child that is not one of the keys leaves the held key as it is.
    if (!key) {
        return;
    }
    _releaseKey();
    heldKey = key;
    // Runs while this key is held; _releaseKey stops it.
    releaseWatcher->start();
    key->press(mapToGlobal(pos), indicatePresses);
}

void AllNotesKeyboardWidget::_releaseKey()
{
    releaseWatcher->stop();
    // heldKey is cleared before release() is called; _widToKeyWid checks again that the pointer is
    // still one of the keys.
    KeyWidget* key = _widToKeyWid(heldKey);
    heldKey = nullptr;
    if (key) {
        key->release();
    }
}

void AllNotesKeyboardWidget::_notePressedSLOT(int noteNum, int velocity)
{
    emit notePressed(noteNum, velocity);
}

void AllNotesKeyboardWidget::_noteReleasedSLOT(int noteNum)
{
    emit noteReleased(noteNum);
}

void AllNotesKeyboardWidget::_prefValueChangedSLOT(QString prefKey)
{
    if (prefKey == QLatin1String(PrefKeys::MiddleCName)) {
        for (int note = 0; note < keys.size(); ++note) {
            KeyWidget* key = keys.at(note);
            const QString name = _noteName(note);
            key->setNoteName(name);
            // Names are only switched on here, never off: a key keeps whatever it showed before.
            if (_isNameOfC(name)) {
                key->showNoteName(true);
            }
        }
    } else if (prefKey == QLatin1String(PrefKeys::KeyboardShowNoteVelocities)) {
        showVelocities = getBoolPrefValue(prefKey, PrefDefaults::KeyboardShowNoteVelocities);
        for (KeyWidget* key : std::as_const(keys)) {
            key->showNoteVelocityWhenPressed(showVelocities);
        }
    }
}

void AllNotesKeyboardWidget::_setPaletteColors()
{
    QPalette pal = palette();
    // The same colours go into all three groups, so inactive and disabled keyboards look the same
    // as active ones.
    for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        pal.setColor(group, QPalette::Light, QColor("#eeeeee"));
        pal.setColor(group, QPalette::Dark, QColor("#333333"));
        pal.setColor(group, QPalette::Midlight, QColor(215, 131, 158));
        pal.setColor(group, QPalette::Mid, QColor("#777777"));
        pal.setColor(group, QPalette::Shadow, QColor("black"));
    }
    setPalette(pal);
}

void AllNotesKeyboardWidget::_buildUI()
{
    // Key names use a 6-point font.
    const QFont keyFont(QLatin1String(DEFAULT_FONT_FACE), 6);
    QVector<KeyWidget*> blackKeys;
    keys.reserve(kNumNotes);
    int x = 0;
    for (int note = 0; note < kNumNotes; ++note) {
        auto* key = new KeyWidget(note, this);
        connect(key, &KeyWidget::notePressed, this, &AllNotesKeyboardWidget::_notePressedSLOT);
        connect(key, &KeyWidget::noteReleased, this, &AllNotesKeyboardWidget::_noteReleasedSLOT);
        key->setFont(keyFont);
        if (_isAccidental(note)) {
            key->showAsAccidental(true);
            key->setFixedSize(kBlackKeyWidth, kBlackKeyHeight);
            key->move(x - kBlackKeyOffset, 0);
            blackKeys.append(key);
        } else {
            key->setFixedSize(kWhiteKeyWidth, kWhiteKeyHeight);
            key->move(x, 0);
            // Only white keys move x. There are 75 white keys in 0..127, so x ends at 75 * 15 =
            // 1125.
            x += kWhiteKeyWidth;
        }
        const QString name = _noteName(note);
        key->setNoteName(name);
        if (_isNameOfC(name)) {
            key->showNoteName(true);
        }
        key->showNoteVelocityWhenPressed(showVelocities);
        key->show();
        keys.append(key);
    }
    for (KeyWidget* key : std::as_const(blackKeys)) {
        // Raised after every key exists, so each black key sits above the white key built after
        // it.
        key->raise();
    }
    // 1125 + 1 = 1126 pixels wide, which leaves one pixel of background at the right.
    setFixedSize(x + 1, kWhiteKeyHeight);
}

KeyWidget* AllNotesKeyboardWidget::_widToKeyWid(QWidget* widget) const
{
    auto* key = qobject_cast<KeyWidget*>(widget);
    // Only direct children that are listed at their own note index count as keys.
    if (!key || key->parentWidget() != this) {
        return nullptr;
    }
    const int note = key->getNoteNum();
    return note >= 0 && note < keys.size() && keys.at(note) == key ? key : nullptr;
}
