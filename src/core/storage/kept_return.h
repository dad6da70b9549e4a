#pragma once

#include <QString>

#include "cloud/firestore_value.h"

// A return of a sale as this computer knows it: read from the cloud (any till's), or taken at
// this till and kept in its queue (sent or not).
struct KeptReturn {
    QString id;  // the refund document's id
    FirestoreFields fields;
    bool takenHere = false;  // in this till's queue
    bool sent = true;        // the cloud holds it
};
