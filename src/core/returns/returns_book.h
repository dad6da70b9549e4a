#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include "returns/return_record.h"

class LocalDatabase;

// Every return of the store's sales this till knows: those read from the cloud (taken at any
// till) and this till's own, sent or not. Read from the local database; reload() after
// anything changes them there, and changed() tells the figures and screens to follow.
class ReturnsBook : public QObject {
    Q_OBJECT
  public:
    explicit ReturnsBook(LocalDatabase& database, QObject* parent = nullptr);

    // Reads the kept returns again (of `storeId` alone when one is given) and announces them.
    // A return whose document does not read is left out, with its id on the console; a
    // failing read keeps what was known.
    void reload(const QString& storeId = QString());

    // Oldest first.
    const QList<ReturnPtr>& returns() const { return returns_; }
    // The returns of the sale `orderId`, oldest first.
    QList<ReturnPtr> of(const QString& orderId) const { return byOrder_.value(orderId); }
    const QHash<QString, QList<ReturnPtr>>& byOrder() const { return byOrder_; }
    // Whether `id` is one of this till's returns the cloud does not hold yet.
    bool isUnsentReturn(const QString& id) const;

  Q_SIGNALS:
    void changed();

  private:
    LocalDatabase& database_;
    QString storeId_;
    QList<ReturnPtr> returns_;
    QHash<QString, QList<ReturnPtr>> byOrder_;
};
