#pragma once

#include <QHash>
#include <QSet>
#include <QString>

// The one rule for the stock a till shows (tiles, table, scan checks, low-stock badge and
// notices all read the product's shown stock): the stock the cloud holds as last known less
// the units of this till's sales not in the cloud yet.
namespace stock {

// The shown stock text for the stored (cloud) stock text and the unsent units. A stored
// text that is not a whole number is shown as it stands; with no unsent units a plain count
// keeps its own text (a new text for each product of a large catalogue costs the start).
QString shownStock(const QString& stored, qint64 unsentUnits);

// Whether `text` is exactly what QString::number writes for a whole number.
bool isNumberText(const QString& text);

}  // namespace stock
