#pragma once

#include <QString>

#include "controllers/holder.h"
#include "controllers/observable.h"

class LoaderStatusController : public Holder {
    Q_OBJECT
  public:
    Observable<QString> message{QStringLiteral("loading...")};
    // How many products and orders the account download has received; -1 before their
    // answer is in.
    Observable<qint64> productsReceived{-1};
    Observable<qint64> ordersReceived{-1};
};
