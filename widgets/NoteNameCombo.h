#pragma once

#include "widgets/NoWheelComboBox.h"

// The 128 note names, item index = note number. When the middle-C naming
// preference changes the items are renamed and the selected note stays
// selected. A new combo selects nothing until its owner sets an index.
class NoteNameCombo : public NoWheelComboBox
{
    Q_OBJECT

public:
    explicit NoteNameCombo(QWidget* parent = nullptr);

private slots:
    void _prefKeyChangedSLOT(QString prefKey);

private:
    void _initNamesBasedOnCurrentMiddleC();
};
