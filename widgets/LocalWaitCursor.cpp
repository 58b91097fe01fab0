/*
 * Pairs one override-cursor push in the constructor with one restore in the destructor.
 */
#include "widgets/LocalWaitCursor.h"

#include <QApplication>
#include <QCursor>

LocalWaitCursor::LocalWaitCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

LocalWaitCursor::~LocalWaitCursor()
{
    QApplication::restoreOverrideCursor();
}
