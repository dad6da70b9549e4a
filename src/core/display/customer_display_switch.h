#pragma once

#include "controllers/holder.h"
#include "controllers/observable.h"

// Whether the customer display is wanted on screen: the title-bar menu and the start-up
// preference set it, closing the display's window clears it.
class CustomerDisplaySwitch : public Holder {
    Q_OBJECT
  public:
    // The local preference that opens the customer display at every start.
    static inline const QString kOpenAtStart = QStringLiteral("customer_display");

    Observable<bool> wanted{false};
};
