#pragma once

#include <QStringList>

class QStringListModel;

// One item model per list of texts, shared by every combo box of the setup
// view that shows those texts (an input's 122 activation methods, an
// output's 128 activation values). A model of its own for each combo cost
// hundreds of objects per item, and the view has an item per input, output
// and patch. The models belong to the application and go with it; a combo
// must never change one (it is not editable, and nothing clears it).
// GUI thread only.
QStringListModel* sharedComboModel(const QStringList& texts);
