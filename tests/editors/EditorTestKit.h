#pragma once

// Test support for the editors: a readable description of an editor's row
// and the user's gestures on its controls (the wait for a modal dialog comes
// from support/WhenShown).

#include "widgets/ByteValueSlider.h"
#include "widgets/ValueEntryLineEdit.h"

#include "support/WhenShown.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLayout>
#include <QSlider>
#include <QSpacerItem>
#include <QStringList>
#include <QTest>
#include <QTimer>

// One token per layout item, left to right: 'Label text', [combo:N] (N items,
// current index), [entry], [slider], ~ (stretch or spacer), (nested ...).
inline QString describeLayout(QLayout* layout)
{
    QStringList parts;
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (item->spacerItem()) {
            parts << "~";
        } else if (QLayout* inner = item->layout()) {
            parts << "(" + describeLayout(inner) + ")";
        } else if (QWidget* w = item->widget()) {
            if (auto* combo = qobject_cast<QComboBox*>(w))
                parts << QString("[combo:%1]").arg(combo->count());
            else if (qobject_cast<ValueEntryLineEdit*>(w))
                parts << "[entry]";
            else if (qobject_cast<QSlider*>(w))
                parts << "[slider]";
            else if (auto* label = qobject_cast<QLabel*>(w))
                parts << "'" + label->text() + "'";
            else
                parts << QString("[%1]").arg(w->metaObject()->className());
        }
    }
    return parts.join(' ');
}

// The n-th child of a kind, in creation order.
template <class T> T* nthChild(QWidget* parent, int n = 0)
{
    const QList<T*> all = parent->findChildren<T*>();
    return n < all.size() ? all.at(n) : nullptr;
}

// The user picks an item (also the one already shown).
inline void chooseItem(QComboBox* combo, int index)
{
    combo->setCurrentIndex(index);
    emit combo->activated(index);
}

// The user types into an entry (the validator refusing what it refuses) and
// finishes with Return.
inline void typeIntoEntry(ValueEntryLineEdit* entry, const QString& text)
{
    entry->selectAll();
    entry->del();
    QTest::keyClicks(entry, text);
    QTest::keyClick(entry, Qt::Key_Return);
}

// The offscreen platform can neither stack windows nor grab the keyboard for
// a popup; the editors still ask it to, which is no fault of theirs.
inline void quietOffscreenPlatformWarnings()
{
    static const QtMessageHandler previous = qInstallMessageHandler(
        [](QtMsgType type, const QMessageLogContext& context, const QString& message) {
            if (!message.contains("does not support raise()") &&
                !message.contains("does not support grabbing"))
                previous(type, context, message);
        });
}
