#pragma once

#include <QByteArray>

#include "cloud/firestore_value.h"
#include "storage/queued_sale.h"

// The texts of a sale's queue row, written straight from its values: a sale is kept in this
// form before its dialog closes, and building QJson objects for it first costs more than the
// commit itself.

// The REST encoding of a field map ({"name": {"stringValue": "..."}, ...}, what fieldsToJson
// gives) as compact UTF-8 JSON text; fieldsFromJson reads it back to the same values.
QByteArray fieldsJsonText(const FirestoreFields& fields);

// The stock decrements as a JSON array of {"productId": "...", "units": "3"}.
QByteArray decrementsJsonText(const QList<StockDecrement>& decrements);
