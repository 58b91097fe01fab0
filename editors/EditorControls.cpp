#include "editors/EditorControls.h"

#include "widgets/ByteValueSlider.h"
#include "widgets/ValueEntryLineEdit.h"

#include <QComboBox>

void addControllerChoicesTo(QComboBox* combo)
{
    for (int controller = 0; controller < 120; ++controller) {
        combo->addItem(QStringLiteral("CC") + QString::number(controller));
    }
}

ByteValueSlider* createEditorByteSlider(QWidget* parent)
{
    auto* slider = new ByteValueSlider(Qt::Horizontal, parent);
    slider->setFixedWidth(125);
    return slider;
}

ValueEntryLineEdit* createEditorValueEntry(int numDigits, int min, int max, QWidget* parent)
{
    auto* entry = new ValueEntryLineEdit(parent);
    entry->setWidthForNumDigits(numDigits);
    entry->setIntMinMax(min, max);
    return entry;
}

bool readEntryValue(const ValueEntryLineEdit* entry, int min, int max, int* value)
{
    bool ok = false;
    const int read = entry->text().toInt(&ok, 10);
    if (!ok || read < min || read > max) {
        return false;
    }
    *value = read;
    return true;
}
