#pragma once

#include <QString>

#include "controllers/holder.h"
#include "controllers/observable.h"

class LoaderStatusController : public Holder {
    Q_OBJECT
  public:
    Observable<QString> message{QStringLiteral("loading...")};
};
