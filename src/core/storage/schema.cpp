#include "storage/schema.h"

#include <QString>
#include <array>

#include "storage/sqlite_connection.h"

namespace {
// Index i moves a file from version i to version i + 1. Never edit a shipped step: add one.
constexpr std::array<const char*, schema::kCurrentVersion> kMigrations = {
    // 0 -> 1: the linked account, the sale queue and small named values.
    R"sql(
    CREATE TABLE account (
        id INTEGER PRIMARY KEY CHECK (id = 1),
        link_id TEXT NOT NULL,
        store TEXT NOT NULL,
        user TEXT NOT NULL
    );
    CREATE TABLE products (
        id TEXT PRIMARY KEY,
        position INTEGER NOT NULL,
        document TEXT NOT NULL
    );
    CREATE TABLE orders (
        id TEXT PRIMARY KEY,
        position INTEGER NOT NULL,
        document TEXT NOT NULL
    );
    CREATE TABLE sale_queue (
        sequence INTEGER PRIMARY KEY AUTOINCREMENT,
        order_id TEXT NOT NULL UNIQUE,
        document TEXT NOT NULL,
        decrements TEXT NOT NULL,
        state TEXT NOT NULL CHECK (state IN ('waiting', 'sent', 'refused')),
        reason TEXT NOT NULL DEFAULT '',
        saved_at TEXT NOT NULL
    );
    CREATE INDEX sale_queue_state ON sale_queue (state, sequence);
    CREATE TABLE key_values (
        key TEXT PRIMARY KEY,
        value TEXT NOT NULL
    );
    )sql",
    // 1 -> 2: the account is read in list order; without these the reads of a large store
    // sort every document in a temporary file at each start.
    R"sql(
    CREATE INDEX products_position ON products (position);
    CREATE INDEX orders_position ON orders (position);
    )sql",
    // 2 -> 3: beside each document its update time (what live updates compare) and its
    // record packed as the till reads it (so a start maps no document). Records stay empty
    // here: the documents of an older file are mapped at its first start.
    R"sql(
    ALTER TABLE products ADD COLUMN update_time TEXT NOT NULL DEFAULT '';
    ALTER TABLE products ADD COLUMN record BLOB;
    ALTER TABLE orders ADD COLUMN update_time TEXT NOT NULL DEFAULT '';
    ALTER TABLE orders ADD COLUMN record BLOB;
    UPDATE products SET update_time = COALESCE(json_extract(document, '$.updateTime'), '');
    UPDATE orders SET update_time = COALESCE(json_extract(document, '$.updateTime'), '');
    )sql",
    // 3 -> 4: the list-order indexes also hold the packed records, so that a start reads the
    // records alone, in list order, without the pages of the documents beside them.
    R"sql(
    DROP INDEX products_position;
    DROP INDEX orders_position;
    CREATE INDEX products_records ON products (position, record);
    CREATE INDEX orders_records ON orders (position, record);
    )sql",
    // 4 -> 5: carts the cashier put aside; they stay on this computer until they come back
    // to the cart. `lines` is a JSON array of the lines as they were parked. The step stands
    // alone: it touches no other table and runs on a file that has the table already.
    R"sql(
    CREATE TABLE IF NOT EXISTS parked_carts (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        parked_at TEXT NOT NULL,
        note TEXT NOT NULL DEFAULT '',
        lines TEXT NOT NULL
    );
    )sql",
    // 5 -> 6: each time the cash drawer was opened without a sale, why and by whom; the
    // end-of-day report counts them. Stands alone like the step before.
    R"sql(
    CREATE TABLE IF NOT EXISTS drawer_openings (
        id INTEGER PRIMARY KEY AUTOINCREMENT,
        opened_at TEXT NOT NULL,
        user TEXT NOT NULL,
        reason TEXT NOT NULL
    );
    )sql",
    // 6 -> 7: the till's shifts, each its cloud document as it will be sent (`till_shift`),
    // waiting until the cloud holds that very text. Stands alone like the steps before.
    R"sql(
    CREATE TABLE IF NOT EXISTS till_shifts (
        id TEXT PRIMARY KEY,
        document TEXT NOT NULL,
        closed INTEGER NOT NULL DEFAULT 0,
        state TEXT NOT NULL CHECK (state IN ('waiting', 'sent')),
        sequence INTEGER NOT NULL
    );
    )sql",
    // 7 -> 8: the queue also carries returns of sales; each entry names the collection its
    // document is created in. Every entry of an older file is a sale.
    R"sql(
    ALTER TABLE sale_queue ADD COLUMN collection TEXT NOT NULL DEFAULT 'order';
    )sql",
    // 8 -> 9: the store's returns as the cloud holds them (taken at any till), each its
    // document's fields; the figures count them beside this till's queued ones. Stands alone
    // like the steps before.
    R"sql(
    CREATE TABLE IF NOT EXISTS cloud_returns (
        id TEXT PRIMARY KEY,
        order_id TEXT NOT NULL,
        document TEXT NOT NULL
    );
    CREATE INDEX IF NOT EXISTS cloud_returns_order ON cloud_returns (order_id);
    )sql",
};
}  // namespace

namespace schema {
qint64 migrate(SqliteConnection& connection) {
    const qint64 version = connection.scalar("PRAGMA user_version");
    if (version > kCurrentVersion) {
        throw StorageError(QStringLiteral("the local database has schema version %1, newer than "
                                          "this program's %2")
                               .arg(version)
                               .arg(kCurrentVersion),
                           0);
    }
    if (version == kCurrentVersion) {
        return version;
    }
    SqliteConnection::Transaction transaction(connection);
    for (qint64 step = version; step < kCurrentVersion; ++step) {
        connection.exec(kMigrations[size_t(step)]);
    }
    connection.exec(
        QStringLiteral("PRAGMA user_version = %1").arg(kCurrentVersion).toUtf8().constData());
    transaction.commit();
    return version;
}
}  // namespace schema
