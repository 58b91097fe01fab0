/*
 * Pairs one override-cursor push in the constructor with one restore in the destructor.
 */
#include "widgets/LocalBusyCursor.h"

#include <QApplication>
#include <QCursor>

LocalBusyCursor::LocalBusyCursor()
{
    QApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
}

LocalBusyCursor::~LocalBusyCursor()
{
    QApplication::restoreOverrideCursor();
}
