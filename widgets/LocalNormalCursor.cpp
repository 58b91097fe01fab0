/*
 * Pairs one override-cursor push at construction with exactly one restore at destruction.
 */
#include "widgets/LocalNormalCursor.h"

#include <QApplication>
#include <QCursor>

LocalNormalCursor::LocalNormalCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::ArrowCursor));
}

LocalNormalCursor::~LocalNormalCursor()
{
    QApplication::restoreOverrideCursor();
}
