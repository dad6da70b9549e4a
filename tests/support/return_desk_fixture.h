#pragma once
// A sale of two lines and a till's return desk over a database of its own, for the tests of
// returns on this computer.
#include <QTemporaryDir>

#include "checkout/order_numbers.h"
#include "checkout/return_desk.h"
#include "cloud/firestore_client.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "storage/local_database.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

// Two loaves of bread at 6.0 and one milk at 5.5, no tax.
inline OrderModel twoLineSale() {
    OrderModel sale;
    sale.id = QStringLiteral("3F2AT000000000000009");
    sale.orderNo = QStringLiteral("ORD-20260501100000");
    OrderItem bread;
    bread.productId = QStringLiteral("bread");
    bread.quantity = QStringLiteral("2");
    bread.name = QStringLiteral("Bread");
    bread.price = Money::parse(QStringLiteral("6.0"));
    bread.tax = Money();
    OrderItem milk = bread;
    milk.productId = QStringLiteral("milk");
    milk.quantity = QStringLiteral("1");
    milk.name = QStringLiteral("Milk");
    milk.price = Money::parse(QStringLiteral("5.5"));
    sale.products = {bread, milk};
    return sale;
}

// twoLineSale() as this till's queue keeps it, saved at `savedAt` (a local date-time text).
inline QueuedSale twoLineQueuedSale(const QString& savedAt,
                                    const QString& orderId = twoLineSale().id) {
    QueuedSale sold;
    sold.orderId = orderId;
    sold.savedAt = savedAt;
    const auto line = [](const char* productId, const char* qty, const char* name,
                         const char* price) {
        return FirestoreValue::map(
            {{QStringLiteral("productId"), FirestoreValue::string(productId)},
             {QStringLiteral("qty"), FirestoreValue::string(qty)},
             {QStringLiteral("name"), FirestoreValue::string(name)},
             {QStringLiteral("price"), FirestoreValue::string(price)},
             {QStringLiteral("tax"), FirestoreValue::string(QStringLiteral("0.0"))}});
    };
    const FirestoreArray lines{line("bread", "2", "Bread", "6.0"),
                               line("milk", "1", "Milk", "5.5")};
    for (const char* field : {"orderNo", "datetime", "total", "tax", "subtotal", "cash", "change",
                              "customer", "user", "storeId", "quantity"}) {
        sold.order.insert(QString::fromLatin1(field), FirestoreValue::string("0"));
    }
    sold.order.insert(QStringLiteral("datetime"), FirestoreValue::string(sold.savedAt));
    sold.order.insert(QStringLiteral("products"), FirestoreValue::array(lines));
    return sold;
}

// A till's return desk over a database of its own and a queue that cannot reach the cloud.
struct Desk {
    QTemporaryDir folder;
    LocalDatabase database{folder.filePath(QStringLiteral("tallimo.db"))};
    FirestoreClient offline{[] {
        FirestoreConfig closed = emulator::config(QStringLiteral("returns-desk"));
        closed.emulatorHost = QStringLiteral("127.0.0.1:9");
        return closed;
    }()};
    SaleQueueStatus status;
    SaleQueue queue{database, offline, status};
    FakeClock clock{QDateTime(QDate(2026, 5, 1), QTime(10, 0))};
    LocalPreferences preferences{folder.path()};
    OrdersController orders;
    OrderNumbers numbers{preferences, orders};
    ProductsController products;
    UserController user;
    StoreController store;
    ReturnDesk desk{ReturnServices{database, queue, clock, numbers, products, user, store}};

    // This till's sale of twoLineSale()'s lines, made now.
    void sell() {
        QueuedSale sold = twoLineQueuedSale(QStringLiteral("2026-05-01 10:00:00.000"));
        database.saveSale(sold);
    }
};
