/*
 * Fills 128 items with getMIDINoteName and refills them whenever the preference notifier reports a
 * change to the middle-C naming key.
 */
#include "widgets/NoteNameCombo.h"

#include "midi/AppPrefs.h"
#include "midi/AppPrefsChangeNotifier.h"
#include "midi/MIDIUtils.h"

NoteNameCombo::NoteNameCombo(QWidget* parent) : NoWheelComboBox(parent)
{
    setFixedHeight(21);
    _initNamesBasedOnCurrentMiddleC();
    connect(AppPrefsChangeNotifier::GetInstance(), &AppPrefsChangeNotifier::prefValueChanged, this,
            &NoteNameCombo::_prefKeyChangedSLOT);
}

void NoteNameCombo::_prefKeyChangedSLOT(QString prefKey)
{
    if (prefKey == QLatin1String(PrefKeys::MiddleCName)) {
        _initNamesBasedOnCurrentMiddleC();
    }
}

void NoteNameCombo::_initNamesBasedOnCurrentMiddleC()
{
    // Saved first: clear() drops the selection, and adding the first item would select item 0; on
    // a new combo, -1 is restored, so nothing stays selected.
    const int index = currentIndex();
    clear();
    for (int note = 0; note < 128; ++note) {
        addItem(QLatin1String(getMIDINoteName(static_cast<BYTE>(note))));
    }
    setCurrentIndex(index);
}
