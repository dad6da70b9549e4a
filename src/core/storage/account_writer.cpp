#include "storage/account_writer.h"

#include "logging.h"

namespace {

constexpr const char* kTables[] = {"products", "orders"};

const char* tableOf(AccountWriter::List list) {
    return kTables[list == AccountWriter::List::Products ? 0 : 1];
}

// Where a list is written until it is kept.
QByteArray writtenTable(const char* table) {
    return QByteArray("downloaded_") + table;
}

// Where the list it replaced goes when it is kept, until the next download drops it: dropping
// a large store's list takes long, and it need not happen while the till waits.
QByteArray replacedTable(const char* table) {
    return QByteArray("replaced_") + table;
}

// The objects of `type` named (or, for indexes, on) `name` and the statements that made them,
// as the file holds them: with every column its migrations added.
struct Made {
    QByteArray name;
    QByteArray sql;
};
std::vector<Made> schemaOf(SqliteConnection& connection, const char* type, const char* name) {
    SqliteStatement rows = connection.prepare(
        "SELECT name, sql FROM sqlite_schema WHERE type = ? AND (name = ? OR (type = 'index' "
        "AND tbl_name = ?)) AND sql IS NOT NULL");
    const QString table = QString::fromLatin1(name);
    rows.bind(1, QString::fromLatin1(type)).bind(2, table).bind(3, table);
    std::vector<Made> made;
    while (rows.step()) {
        made.push_back({rows.text(0).toUtf8(), rows.text(1).toUtf8()});
    }
    return made;
}

// The column list of `sql`, the statement that made `table` ("CREATE TABLE products (...)", or
// with the name quoted once a kept list took its place); empty when it is not that.
QByteArray columnsOf(const QByteArray& sql, const char* table) {
    const QByteArray prefix = "CREATE TABLE ";
    const qsizetype open = sql.indexOf('(');
    if (!sql.startsWith(prefix) || open < 0) {
        return {};
    }
    QByteArray name = sql.mid(prefix.size(), open - prefix.size()).trimmed();
    if (name.size() >= 2 && name.startsWith('"') && name.endsWith('"')) {
        name = name.mid(1, name.size() - 2);
    }
    return name == table ? sql.mid(open) : QByteArray();
}

}  // namespace

AccountWriter::AccountWriter(const QString& path) : connection_(path, /*create*/ false) {
    // Nothing written before keep() is of use after a power cut: it need not reach the disk
    // at every batch's commit. keep() itself does.
    connection_.exec("PRAGMA synchronous = NORMAL");
    // Its log is copied into the file in a few large steps rather than in a hundred small
    // ones, each synced: that halves what each batch costs.
    connection_.exec("PRAGMA wal_autocheckpoint = 8192");
    SqliteConnection::Transaction transaction(connection_);
    // Left by the last download.
    dropReplaced(connection_);
    for (const char* table : kTables) {
        const QByteArray written = writtenTable(table);
        // Left by one that was cut short.
        connection_.exec(("DROP TABLE IF EXISTS " + written).constData());
        // The same columns and constraints as the stored list, whatever version made it.
        const std::vector<Made> made = schemaOf(connection_, "table", table);
        const QByteArray columns =
            made.size() == 1 ? columnsOf(made.front().sql, table) : QByteArray();
        if (columns.isEmpty()) {
            throw StorageError(
                QStringLiteral("the local database's table %1 is not one this program knows")
                    .arg(QLatin1String(table)),
                0);
        }
        connection_.exec(("CREATE TABLE " + written + ' ' + columns).constData());
    }
    transaction.commit();
    written_ = true;
}

AccountWriter::~AccountWriter() {
    if (!written_) {
        return;
    }
    try {
        dropWritten();
    } catch (const StorageError& error) {
        // The next download drops them.
        qCWarning(lcStorage).noquote()
            << "What a download wrote and did not keep stays in the file:" << error.what();
    }
}

void AccountWriter::dropReplaced(SqliteConnection& connection) {
    for (const char* table : kTables) {
        connection.exec(("DROP TABLE IF EXISTS " + replacedTable(table)).constData());
    }
}

void AccountWriter::dropWritten() {
    SqliteConnection::Transaction transaction(connection_);
    for (const char* table : kTables) {
        connection_.exec(("DROP TABLE IF EXISTS " + writtenTable(table)).constData());
    }
    transaction.commit();
    written_ = false;
}

void AccountWriter::add(List list, const std::vector<Row>& rows) {
    const QByteArray sql = "INSERT OR REPLACE INTO " + writtenTable(tableOf(list)) +
                           " (id, position, document, update_time, record) VALUES (?, ?, ?, ?, ?)";
    qint64& position = nextPosition_[list == List::Products ? 0 : 1];
    SqliteConnection::Transaction transaction(connection_);
    SqliteStatement insert = connection_.prepare(sql.constData());
    for (const Row& row : rows) {
        insert.bind(1, row.id)
            .bind(2, position++)
            .bindUtf8(3, row.document)
            .bind(4, row.updateTime)
            .bindBlob(5, row.record);
        insert.run();
    }
    transaction.commit();
}

void AccountWriter::keep(const QString& linkId, const QString& store, const QString& user) {
    connection_.exec("PRAGMA synchronous = FULL");
    {
        SqliteConnection::Transaction transaction(connection_);
        // This till's unsent sales that the cloud does not list yet and that have a row of
        // the order list (a file of an older version lists its waiting sales that way) keep
        // it, after the others; the rest are listed from their queue rows as before (a return
        // is no order; an entry that no longer reads is counted in the queue with its reason
        // instead).
        connection_.exec(R"sql(
            INSERT INTO downloaded_orders (id, position, document, update_time, record)
            SELECT sale.order_id,
                   (SELECT COALESCE(MAX(position), -1) FROM downloaded_orders)
                       + ROW_NUMBER() OVER (ORDER BY sale.sequence),
                   listed.document, listed.update_time, listed.record
            FROM sale_queue AS sale JOIN orders AS listed ON listed.id = sale.order_id
            WHERE sale.state <> 'sent' AND sale.collection = 'order'
                AND json_valid(sale.document)
                AND sale.order_id NOT IN (SELECT id FROM downloaded_orders)
            ORDER BY sale.sequence
        )sql");
        SqliteStatement account = connection_.prepare(
            "INSERT OR REPLACE INTO account (id, link_id, store, user) VALUES (1, ?, ?, ?)");
        account.bind(1, linkId).bind(2, store).bind(3, user);
        account.run();
        for (const char* table : kTables) {
            // The stored list's indexes go with it and are made again on the list that takes
            // its place, under their names.
            const std::vector<Made> indexes = schemaOf(connection_, "index", table);
            for (const Made& index : indexes) {
                connection_.exec(("DROP INDEX " + index.name).constData());
            }
            connection_.exec(
                (QByteArray("ALTER TABLE ") + table + " RENAME TO " + replacedTable(table))
                    .constData());
            connection_.exec(
                ("ALTER TABLE " + writtenTable(table) + " RENAME TO " + table).constData());
            for (const Made& index : indexes) {
                connection_.exec(index.sql.constData());
            }
        }
        transaction.commit();
    }
    written_ = false;
    try {
        connection_.exec("PRAGMA wal_checkpoint(TRUNCATE)");
    } catch (const StorageError& error) {
        // The account is kept; a reader still at work keeps the log until a later checkpoint.
        qCWarning(lcStorage).noquote() << "The log after the download stays:" << error.what();
    }
}
