#pragma once

#include <qcorotask.h>
#include <QString>

class FirestoreClient;

// The demo store: a shop, its owner and one cashier, 60 products in 5 categories and about
// 300 orders over the last 12 months, written in the layout the mobile app and the till use.
namespace demo {
inline const QString kStoreId = QStringLiteral("demo-store");
inline const QString kOwnerId = QStringLiteral("demo-owner");
inline const QString kCashierId = QStringLiteral("demo-cashier");

struct SeedSummary {
    int products = 0;
    int orders = 0;
};

// Writes (or rewrites) every demo document. Pictures are addressed under `imagesUrl`
// ("http://127.0.0.1:8123"); with `imagesDir` set they are also drawn into that folder.
QCoro::Task<SeedSummary> seed(FirestoreClient& client, QString imagesUrl, QString imagesDir);
}  // namespace demo
