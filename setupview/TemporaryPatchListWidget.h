#pragma once

// TEMPORARY: holds the place of the patch list inside each output item until
// the patch list and its items exist. Delete this pair of files and use the
// patch list in MIDIOutputWidget as soon as they do.

#include "setupview/ReorderWidget.h"

class MIDIOutput;
class MIDIPatchTarget;

// One plain framed row per patch of an output (open 111, closed 33 high, by
// the patch's flag), mirroring the output's added, removed and moved-to
// signals, with the patch list's constructor, height and signals.
class TemporaryPatchListWidget : public ReorderWidget
{
    Q_OBJECT

public:
    TemporaryPatchListWidget(MIDIOutput* output, QWidget* parent);

    int getHeightBasedOnContents() const;

signals:
    void heightChanged();

private:
    void _addRowFor(MIDIPatchTarget* patch);
    QWidget* _rowFor(MIDIPatchTarget* patch) const;
    void _setHeightBasedOnContents();

    MIDIOutput* output = nullptr;
};
