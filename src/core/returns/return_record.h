#pragma once

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

#include "cloud/firestore_value.h"
#include "money/money.h"
#include "storage/kept_return.h"

// One returned line: the units that came back of a product, at its price as sold, and the tax
// paid back for them.
struct ReturnLine {
    QString productId;
    QString name;
    qint64 units = 0;
    std::optional<Money> price;  // the unit price as sold
    Money tax;                   // the line's tax paid back
    bool restock = false;
};

// A return of a sale, as the figures count it: what was paid back, when and for which sale.
struct ReturnRecord {
    QString id;
    QString orderId;  // the sale's document id
    QString orderNo;
    QString datetime;  // the local date-time text of the return
    QList<ReturnLine> lines;
    Money subtotal;
    Money tax;
    Money total;  // what was paid back
    QString reason;
    QString user;
    QString storeId;
    bool takenHere = false;
    bool sent = true;
    // The refund document as this computer keeps it: what a reprint of its receipt prints.
    FirestoreFields document;

    qint64 units() const;
};

using ReturnPtr = std::shared_ptr<const ReturnRecord>;

// The return a refund document's fields describe; none when its sale, date or amounts do not
// read or an amount is below zero (such a document counts nowhere, and the caller says so).
// A line whose product or units do not read is left out.
std::optional<ReturnRecord> returnFromKept(const KeptReturn& kept);

// The returns of each sale, by the sale's document id, oldest first.
QHash<QString, QList<ReturnPtr>> returnsByOrder(const QList<ReturnPtr>& returns);
