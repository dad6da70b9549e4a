#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include "models/order_model.h"
#include "models/product_model.h"

namespace reports {

// One RFC 4180 field: quoted when it holds a comma, a quote, a line break or leading or
// trailing blanks, with every quote doubled.
QString csvField(const QString& text);
// A text a spreadsheet could take for a formula (starting with =, +, -, @, tab or carriage
// return) gets a leading apostrophe, so opening the file never runs it. Amounts are not
// passed through here: "-0.20" stays a number.
QString csvText(const QString& text);

// A whole file: UTF-8 with a byte-order mark (so spreadsheets read it as UTF-8), rows ended
// by CR LF.
QByteArray csvDocument(const QList<QStringList>& rows);

// One row per sale: order number, date-time, items, discount, subtotal, tax, total, cash,
// change, user (subtotal, tax and total are after the discount).
QByteArray salesCsv(const QList<OrderPtr>& sales);
// One row per sold line: order number, product id, name, quantity, unit price, unit tax, the
// line's discount and a note. Name and prices are those the sale kept; an older sale that kept none
// takes the product's today and its note says "at today's price" (name and price stay empty for a
// product that is no longer loaded). Amounts are plain decimals: 1234.50.
QByteArray soldLinesCsv(const QList<OrderPtr>& sales, const QList<ProductPtr>& products);

}  // namespace reports
