/*
 * Keeps one application-owned model per distinct list of texts, keyed by the texts joined with a
 * NUL character, and builds a new model whenever the cached one has been destroyed.
 */
#include "setupview/SharedComboModel.h"

#include <QCoreApplication>
#include <QHash>
#include <QPointer>
#include <QStringListModel>

QStringListModel* sharedComboModel(const QStringList& texts)
{
    static QHash<QString, QPointer<QStringListModel>> models;
    // operator[] inserts a null QPointer on the first request for a list, so the check below
    // catches both new keys and destroyed models.
    QPointer<QStringListModel>& model = models[texts.join(QChar(0))];
    if (!model) {
        model = new QStringListModel(texts, QCoreApplication::instance());
    }
    return model;
}
