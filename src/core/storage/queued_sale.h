#pragma once

#include <QList>
#include <QString>

#include "cloud/firestore_value.h"

// Units of one product that a sale takes out of stock.
struct StockDecrement {
    QString productId;
    qint64 units = 0;
};

// The collections a queue entry's document is created in.
inline const QString kSaleCollection = QStringLiteral("order");
inline const QString kReturnCollection = QStringLiteral("refund");

// A sale (or a return of one) as the till keeps it until the cloud has it: the document
// exactly as it is sent (under its own id, made on this computer, in `collection`) and the
// stock it takes (a return's restocked units are negative: they put stock back).
struct QueuedSale {
    enum class State {
        Waiting,  // not in the cloud yet; the sender keeps trying
        Sent,     // the cloud holds the order and its stock updates
        Refused,  // the cloud refused it for good; kept with the reason until retried
    };

    qint64 sequence = 0;  // the order the sales were made in
    QString orderId;
    FirestoreFields order;
    QList<StockDecrement> decrements;
    State state = State::Waiting;
    QString reason;   // why it was refused
    QString savedAt;  // local date-time text of the cashier's OK
    QString collection = kSaleCollection;

    bool isReturn() const { return collection == kReturnCollection; }
};

// What the queue's status keeps of a sale not in the cloud yet: read without decoding its
// order document.
struct UnsentSale {
    qint64 sequence = 0;
    QString orderId;
    QString orderNo;  // the order's "orderNo" in its text form
    QList<StockDecrement> decrements;
    bool refused = false;
    QString reason;  // why it was refused
};

// A queue row as stored, its texts not decoded yet (decode() may run on any thread).
struct StoredSaleRow {
    qint64 sequence = 0;
    QString orderId;
    QString document;
    QString decrements;
    QString state;
    QString reason;
    QString savedAt;
    QString collection = kSaleCollection;

    // Throws CloudError "INTERNAL" when the document is not one.
    QueuedSale decode() const;
};

// The stock of one product as the cloud committed it.
struct CommittedStock {
    QString productId;
    QString quantity;
    // The product's update time with this stock; empty when not known.
    QString updateTime;
};
