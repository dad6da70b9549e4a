#include "storage/local_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstring>
#include <exception>
#include <limits>
#include <optional>
#include <thread>
#include <tuple>

#include "cloud/cloud_error.h"
#include "cloud/document_mapping.h"
#include "logging.h"
#include "models/product_categories.h"
#include "platform/private_files.h"
#include "storage/account_writer.h"
#include "storage/database_worker.h"
#include "storage/packed_orders.h"
#include "storage/queue_row_text.h"
#include "storage/record_codec.h"
#include "storage/schema.h"
#include "storage/sqlite_connection.h"

namespace {
const QString kOrderCollection = QStringLiteral("order");

// These names are stored in the state column, and the queue queries compare with 'sent'. A changed
// spelling would no longer match rows already written.
QString stateName(QueuedSale::State state) {
    switch (state) {
        case QueuedSale::State::Waiting:
            return QStringLiteral("waiting");
        case QueuedSale::State::Sent:
            return QStringLiteral("sent");
        case QueuedSale::State::Refused:
            return QStringLiteral("refused");
    }
    return QStringLiteral("waiting");
}

QueuedSale::State stateFromName(const QString& name) {
    if (name == QLatin1String("sent")) {
        return QueuedSale::State::Sent;
    }
    if (name == QLatin1String("refused")) {
        return QueuedSale::State::Refused;
    }
    // An unknown name reads as Waiting, which agrees with the queries: they treat whatever is not
    // 'sent' as unsent.
    return QueuedSale::State::Waiting;
}

QList<StockDecrement> decrementsFromText(const QString& text) {
    QList<StockDecrement> decrements;
    // Text that holds no JSON array gives an empty list, and units that do not parse become 0.
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue value : array) {
        const QJsonObject item = value.toObject();
        decrements.append({item.value(QStringLiteral("productId")).toString(),
                           item.value(QStringLiteral("units")).toString().toLongLong()});
    }
    return decrements;
}

// A stored order's fields; throws CloudError "INTERNAL" when the text is not one (damaged
// bytes in the file), so that a damaged sale is never taken for an empty one.
FirestoreFields fieldsFromText(const QString& text) {
    QJsonParseError error;
    const QJsonDocument json = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !json.isObject()) {
        throw CloudError(QStringLiteral("INTERNAL"), 0, error.errorString());
    }
    return fieldsFromJson(json.object());
}

// The record layouts the file's records are packed in (record_codec::kLayouts); a file whose
// records another version packed has them packed again once, when it opens.
const QString kRecordLayoutsKey = QStringLiteral("record_layouts");

bool isProducts(const char* table) {
    return std::strcmp(table, "products") == 0;
}

// What the document column of `table` holds as text. An own sale is written once, to the
// queue, and listed from its queue row while it is not in the cloud; once sent, its order
// list row holds its record (made from the queue's document) and an empty document, which
// reads as the queue's document (as ownOrderDocument makes it) until the cloud's copy
// replaces it. (A file of an older version lists its waiting sales that way too.)
QByteArray documentColumn(const char* table) {
    if (std::strcmp(table, "orders") != 0) {
        return "document";
    }
    return "CASE WHEN orders.document <> '' THEN orders.document ELSE (SELECT json_object("
           "'name', 'order/' || sale_queue.order_id, 'fields', json(sale_queue.document)) "
           "FROM sale_queue WHERE sale_queue.order_id = orders.id) END";
}

// The packed record of a document of `table`; null when the document does not map (it is
// then mapped, and refused, where it is shown) or its record cannot be packed.
QByteArray recordOf(const char* table, const FirestoreDocument& document) {
    try {
        if (isProducts(table)) {
            return record_codec::packProduct(*productFromDocument(document));
        }
        return record_codec::packOrder(*orderFromDocument(document)).value_or(QByteArray());
    } catch (const DocumentMappingError&) {
        return {};
    }
}

// The records of `table` whose list positions lie in [from, to], in list order. They are
// read from the list-order index, which holds them: the table's pages, mostly documents, are
// read only for a record that is missing or not one this version packs.
template <typename Ptr, typename Unpack, typename Map>
void readRecords(SqliteConnection& connection, const char* table, qint64 from, qint64 to,
                 Unpack unpack, Map map, std::vector<Ptr>& into) {
    const QByteArray sql = QStringLiteral(
                               "SELECT record, rowid FROM %1 INDEXED BY %1_records "
                               "WHERE position BETWEEN ? AND ? ORDER BY position")
                               .arg(QLatin1String(table))
                               .toUtf8();
    const QByteArray documentSql =
        "SELECT " + documentColumn(table) + " FROM " + table + " WHERE rowid = ?";
    SqliteStatement row = connection.prepare(sql.constData());
    row.bind(1, from).bind(2, to);
    SqliteStatement document = connection.prepare(documentSql.constData());
    record_codec::TextPool recurring;
    while (row.step()) {
        Ptr record = row.isNull(0) ? nullptr : unpack(row.blob(0), recurring);
        if (!record) {
            document.bind(1, row.integer(1));
            if (document.step()) {
                record = map(documentFromText(document.text(0)));
            }
            document.reset();
        }
        if (record) {
            into.push_back(std::move(record));
        }
    }
}

template <typename Ptr>
QList<Ptr> asList(std::vector<Ptr>& records) {
    QList<Ptr> list;
    list.reserve(qsizetype(records.size()));
    for (Ptr& record : records) {
        // The elements are moved out, so the caller must not read `records` afterwards.
        list.append(std::move(record));
    }
    return list;
}

template <typename Ptr, typename Unpack, typename Map>
QList<Ptr> recordsFrom(SqliteConnection& connection, const char* table, Unpack unpack, Map map) {
    std::vector<Ptr> records;
    // The full qint64 range excludes no position, so one call covers the whole table.
    readRecords<Ptr>(connection, table, std::numeric_limits<qint64>::min(),
                     std::numeric_limits<qint64>::max(), unpack, map, records);
    return asList(records);
}

OrderPtr orderOrNothing(const FirestoreDocument& document) {
    try {
        return orderFromDocument(document);
    } catch (const DocumentMappingError& error) {
        // An order that no longer reads is left out of the history; the rest shows.
        qCWarning(lcStorage).noquote() << "A stored order is left out:" << error.message();
        return nullptr;
    }
}

ProductPtr productOrNothing(const FirestoreDocument& document) {
    try {
        return productFromDocument(document);
    } catch (const DocumentMappingError& error) {
        // The download left it out for the same reason; the rest sells.
        qCWarning(lcStorage).noquote() << "A stored product is left out:" << error.message();
        return nullptr;
    }
}

QList<ProductPtr> productRecordsFrom(SqliteConnection& connection) {
    return recordsFrom<ProductPtr>(connection, "products", &record_codec::unpackProduct,
                                   &productOrNothing);
}

// The records of a large table after list position `after`, read in `parts` ranges of list
// positions at once, the first through `connection`, each other through a connection of its
// own to `path` on a thread of its own; the ranges follow each other, so the parts in order
// are in list order. `read(connection, from, to, part)` reads the records of [from, to].
template <typename Part, typename Read>
std::vector<Part> partsOf(SqliteConnection& connection, const QString& path, const char* table,
                          int parts, qint64 after, Read read) {
    constexpr qint64 kRowsWorthAThread = 4000;
    const QByteArray bounds = QStringLiteral(
                                  "SELECT MIN(position), MAX(position) FROM %1 "
                                  "WHERE position > ?")
                                  .arg(QLatin1String(table))
                                  .toUtf8();
    SqliteStatement range = connection.prepare(bounds.constData());
    range.bind(1, after);
    range.step();
    if (range.isNull(0)) {
        return {};
    }
    const qint64 first = range.integer(0);
    const qint64 last = range.integer(1);
    range.reset();
    parts = int(std::clamp<qint64>((last - first) / kRowsWorthAThread, 1, parts));
    const qint64 step = (last - first) / parts + 1;
    std::vector<Part> done(static_cast<size_t>(parts));
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    std::vector<std::thread> others;
    for (int part = 1; part < parts; ++part) {
        others.emplace_back([&, part] {
            try {
                SqliteConnection other(path, /*create*/ false, /*readOnly*/ true);
                read(other, first + part * step, std::min(last, first + (part + 1) * step - 1),
                     done[size_t(part)]);
            } catch (...) {
                failed[size_t(part)] = std::current_exception();
            }
        });
    }
    try {
        read(connection, first, std::min(last, first + step - 1), done[0]);
    } catch (...) {
        failed[0] = std::current_exception();
    }
    for (std::thread& other : others) {
        other.join();
    }
    for (const std::exception_ptr& failure : failed) {
        if (failure) {
            std::rethrow_exception(failure);
        }
    }
    return done;
}

template <typename Ptr, typename Unpack, typename Map>
QList<Ptr> recordsInParts(SqliteConnection& connection, const QString& path, const char* table,
                          int parts, Unpack unpack, Map map,
                          qint64 after = std::numeric_limits<qint64>::min()) {
    std::vector<std::vector<Ptr>> read = partsOf<std::vector<Ptr>>(
        connection, path, table, parts, after,
        [&](SqliteConnection& from, qint64 first, qint64 last, std::vector<Ptr>& into) {
            readRecords<Ptr>(from, table, first, last, unpack, map, into);
        });
    if (read.empty()) {
        return {};
    }
    for (size_t part = 1; part < read.size(); ++part) {
        read[0].insert(read[0].end(), std::make_move_iterator(read[part].begin()),
                       std::make_move_iterator(read[part].end()));
    }
    return asList(read[0]);
}

// The order records whose list positions lie in [from, to], in list order, kept packed: a
// record of this version as it is stored, any other made again from its document. Not
// indexed yet (PackedOrders::index).
void readOrderRecordsInto(SqliteConnection& connection, qint64 from, qint64 to,
                          PackedOrders& into) {
    SqliteStatement row = connection.prepare(
        "SELECT record, rowid FROM orders INDEXED BY orders_records "
        "WHERE position BETWEEN ? AND ? ORDER BY position");
    row.bind(1, from).bind(2, to);
    const QByteArray documentSql =
        "SELECT " + documentColumn("orders") + " FROM orders WHERE rowid = ?";
    SqliteStatement document = connection.prepare(documentSql.constData());
    while (row.step()) {
        if (!row.isNull(0) && into.appendUnindexed(row.blob(0))) {
            continue;
        }
        document.bind(1, row.integer(1));
        if (document.step()) {
            if (const OrderPtr order = orderOrNothing(documentFromText(document.text(0)))) {
                into.appendUnindexed(*order);
            }
        }
        document.reset();
    }
}

// The document an own sale is listed under until a download brings the cloud's copy.
FirestoreDocument ownOrderDocument(const QString& orderId, FirestoreFields fields) {
    FirestoreDocument document;
    document.name = kOrderCollection + QLatin1Char('/') + orderId;
    document.id = orderId;
    document.fields = std::move(fields);
    return document;
}

// This till's sales listed from their queue rows alone (not in the cloud yet, and no row of
// the order list for them: neither the cloud's copy nor one an older version wrote), in the
// order they were made: after the order list's rows. `each(orderId, document text)` takes
// each. A waiting sale's record is not kept: it is made from its document here, for the few
// sales a queue holds, rather than packed on the cashier's OK.
template <typename Each>
void forEachQueueListedSale(SqliteConnection& connection, Each each) {
    SqliteStatement rows = connection.prepare(
        "SELECT order_id, document FROM sale_queue "
        "WHERE state IN ('waiting', 'refused') AND collection = 'order' "
        "AND NOT EXISTS (SELECT 1 FROM orders WHERE orders.id = sale_queue.order_id) "
        "ORDER BY sequence");
    while (rows.step()) {
        each(rows.text(0), rows.text(1));
    }
}

void readQueueListedInto(SqliteConnection& connection, PackedOrders& into) {
    forEachQueueListedSale(connection, [&](const QString& orderId, const QString& document) {
        try {
            if (const OrderPtr order =
                    orderOrNothing(ownOrderDocument(orderId, fieldsFromText(document)))) {
                into.appendUnindexed(*order);
            }
        } catch (const CloudError& error) {
            // Its queue row is refused where the cashier sees it; the rest is listed.
            qCWarning(lcStorage).noquote() << "A queued sale is not listed:" << error.what();
        }
    });
}

PackedOrders packedOrdersInParts(SqliteConnection& connection, const QString& path, int parts) {
    std::vector<PackedOrders> read =
        partsOf<PackedOrders>(connection, path, "orders", parts, std::numeric_limits<qint64>::min(),
                              &readOrderRecordsInto);
    PackedOrders orders;
    for (PackedOrders& part : read) {
        orders.appendUnindexed(std::move(part));
    }
    readQueueListedInto(connection, orders);
    orders.index();
    return orders;
}

// The categories of every stored product in list order (as categoriesInListOrder finds them
// in the records), without making the records: what a start that shows its first products
// alone needs for the category strip.
QStringList productCategoriesInListOrder(SqliteConnection& connection) {
    SqliteStatement row = connection.prepare(
        "SELECT record, rowid FROM products INDEXED BY products_records ORDER BY position");
    SqliteStatement document = connection.prepare("SELECT document FROM products WHERE rowid = ?");
    record_codec::TextPool recurring;
    CategoriesInListOrder categories;
    while (row.step()) {
        std::optional<QString> category;
        if (!row.isNull(0)) {
            category = record_codec::unpackProductCategory(row.blob(0), recurring);
        }
        if (!category) {
            document.bind(1, row.integer(1));
            if (document.step()) {
                if (const ProductPtr product =
                        productOrNothing(documentFromText(document.text(0)))) {
                    category = product->category;
                }
            }
            document.reset();
        }
        if (category) {
            categories.add(*category);
        }
    }
    return categories.take();
}

// As many parts as the machine has cores to spare, up to four.
int partsForThisMachine() {
    // hardware_concurrency may return 0 when the number is unknown; the lower bound turns that
    // into one part, read without an extra thread.
    return int(std::clamp(std::thread::hardware_concurrency(), 1U, 4U));
}

constexpr const char* kSaleColumns =
    "sequence, order_id, document, decrements, state, reason, saved_at, collection";
// The columns of a file from before returns were queued: every entry is a sale.
constexpr const char* kSaleColumnsBeforeReturns =
    "sequence, order_id, document, decrements, state, reason, saved_at, 'order'";

StoredSaleRow storedSaleFromRow(const SqliteStatement& row) {
    return StoredSaleRow{row.integer(0), row.text(1), row.text(2), row.text(3),
                         row.text(4),    row.text(5), row.text(6), row.text(7)};
}

// A queue row decoded; a row whose order no longer reads (damaged bytes in the file) comes
// back without its order and, unless it was sent, refused with the reason: its row stays as
// it is, nothing is sent from it, and the damage is counted where the cashier sees it.
QueuedSale saleFromRow(const SqliteStatement& row) {
    const StoredSaleRow stored = storedSaleFromRow(row);
    try {
        return stored.decode();
    } catch (const CloudError& error) {
        QueuedSale sale;
        sale.sequence = stored.sequence;
        sale.orderId = stored.orderId;
        sale.state = stateFromName(stored.state);
        sale.reason = stored.reason;
        sale.savedAt = stored.savedAt;
        sale.collection = stored.collection;
        try {
            sale.decrements = decrementsFromText(stored.decrements);
        } catch (const CloudError&) {
        }
        if (sale.state != QueuedSale::State::Sent) {
            sale.state = QueuedSale::State::Refused;
            sale.reason = QStringLiteral("the sale stored on this computer is damaged (%1)")
                              .arg(QString::fromUtf8(error.what()));
        }
        qCWarning(lcStorage).noquote()
            << "Sale" << sale.orderId << "cannot be read:" << error.what();
        return sale;
    }
}

// The text form of a field value as json_extract() gives it ("" when missing).
QString valueTextForm(const QString& json) {
    if (json.isEmpty()) {
        return {};
    }
    return FirestoreValue::fromJson(QJsonDocument::fromJson(json.toUtf8()).object()).textForm();
}

// The same, empty for a value that does not read: what shows an unreadable queue entry
// (which the sender then refuses) rather than stop the whole queue.
QString valueTextFormOrEmpty(const QString& json) {
    try {
        return valueTextForm(json);
    } catch (const CloudError&) {
        return {};
    }
}

// sequence, order_id, the order number's value, decrements, state, reason.
constexpr const char* kSummaryColumns =
    "sequence, order_id, json_extract(document, '$.orderNo'), decrements, state, reason";

UnsentSale summaryFromRow(const SqliteStatement& row) {
    UnsentSale sale;
    sale.sequence = row.integer(0);
    sale.orderId = row.text(1);
    sale.orderNo = valueTextFormOrEmpty(row.text(2));
    sale.decrements = decrementsFromText(row.text(3));
    sale.refused = stateFromName(row.text(4)) == QueuedSale::State::Refused;
    sale.reason = row.text(5);
    return sale;
}

QByteArray saleQuery(const char* columns, const char* rest) {
    return QByteArray("SELECT ") + columns + " FROM sale_queue " + rest;
}

void insertSale(SqliteConnection& connection, QueuedSale& sale) {
    SqliteStatement& insert = connection.kept(
        "INSERT INTO sale_queue (order_id, document, decrements, state, reason, saved_at, "
        "collection) VALUES (?, ?, ?, ?, ?, ?, ?) RETURNING sequence");
    insert.bind(1, sale.orderId)
        .bindUtf8(2, fieldsJsonText(sale.order))
        .bindUtf8(3, decrementsJsonText(sale.decrements))
        .bind(4, stateName(sale.state))
        .bind(5, sale.reason)
        .bind(6, sale.savedAt)
        .bind(7, sale.collection);
    if (insert.step()) {
        sale.sequence = insert.integer(0);
    }
    insert.reset();
}

// The sales of a set-aside file that were not in the cloud yet: every row that can still be
// read, each on its own, so that a damaged page loses only the rows on it. `lost` counts the
// rows that could not be read.
struct RecoveredSales {
    std::vector<QueuedSale> sales;
    int lost = 0;
};

// The highest sale number the file has given out, from whichever record of it still reads.
qint64 lastSequence(SqliteConnection& damaged) {
    qint64 last = 0;
    for (const char* sql : {"SELECT seq FROM sqlite_sequence WHERE name = 'sale_queue'",
                            "SELECT MAX(sequence) FROM sale_queue"}) {
        try {
            SqliteStatement row = damaged.prepare(sql);
            if (row.step() && !row.isNull(0)) {
                last = std::max(last, row.integer(0));
            }
        } catch (const std::exception& error) {
            qCWarning(lcStorage).noquote()
                << "Reading the damaged database's sale numbers:" << error.what();
        }
    }
    return last;
}

RecoveredSales readableUnsentSales(const QString& path) {
    RecoveredSales recovered;
    try {
        SqliteConnection damaged(path, /*create*/ false);
        const qint64 last = lastSequence(damaged);
        // A damaged file may be of the version before returns were queued.
        const char* columns =
            damaged.scalar("PRAGMA user_version") >= 8 ? kSaleColumns : kSaleColumnsBeforeReturns;
        for (qint64 sequence = 1; sequence <= last; ++sequence) {
            try {
                SqliteStatement row =
                    damaged.prepare(saleQuery(columns, "WHERE sequence = ?").constData());
                row.bind(1, sequence);
                if (row.step()) {
                    QueuedSale sale = saleFromRow(row);
                    if (sale.state == QueuedSale::State::Sent) {
                        continue;
                    }
                    if (sale.orderId.isEmpty() || sale.order.isEmpty()) {
                        // Its bytes stay in the set-aside file.
                        ++recovered.lost;
                    } else {
                        recovered.sales.push_back(std::move(sale));
                    }
                }
            } catch (const std::exception& error) {
                ++recovered.lost;
                qCWarning(lcStorage).noquote()
                    << "Sale number" << sequence
                    << "of the damaged database is lost:" << error.what();
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcStorage).noquote()
            << "Reading sales from the damaged database stopped:" << error.what();
    }
    return recovered;
}

// Beside a file whose check after the start found a problem.
const QString kCheckFailedSuffix = QStringLiteral(".check-failed");

// The first problem PRAGMA quick_check reports; empty when the file is sound.
QString quickCheckProblem(SqliteConnection& connection) {
    SqliteStatement check = connection.prepare("PRAGMA quick_check");
    if (check.step() && check.text(0) != QLatin1String("ok")) {
        return check.text(0);
    }
    return {};
}

// The -wal file can hold committed changes that are not in the main file yet, so it has to travel
// with it for the recovery to see them. The check marker moves as well, otherwise the new database
// at the old path would count as one that failed its check.
void moveAside(const QString& path, const QString& asidePath) {
    for (const QString& suffix :
         {QString(), QStringLiteral("-wal"), QStringLiteral("-shm"), kCheckFailedSuffix}) {
        if (QFile::exists(path + suffix)) {
            QFile::rename(path + suffix, asidePath + suffix);
        }
    }
}
}  // namespace

QueuedSale StoredSaleRow::decode() const {
    QueuedSale sale;
    sale.sequence = sequence;
    sale.orderId = orderId;
    sale.order = fieldsFromText(document);
    sale.decrements = decrementsFromText(decrements);
    sale.state = stateFromName(state);
    sale.reason = reason;
    sale.savedAt = savedAt;
    sale.collection = collection;
    return sale;
}

// Writes the JSON shape that documentFromText hands to FirestoreDocument::fromJson. Empty times
// are left out instead of being stored as empty strings.
QString documentText(const FirestoreDocument& document) {
    QJsonObject json;
    json.insert(QStringLiteral("name"), document.name);
    json.insert(QStringLiteral("fields"), fieldsToJson(document.fields));
    if (!document.createTime.isEmpty()) {
        json.insert(QStringLiteral("createTime"), document.createTime);
    }
    if (!document.updateTime.isEmpty()) {
        json.insert(QStringLiteral("updateTime"), document.updateTime);
    }
    return QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact));
}

FirestoreDocument documentFromText(const QString& text) {
    return FirestoreDocument::fromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

LocalDatabase::Opened LocalDatabase::open(const QString& folder) {
    if (const QString problem = makePrivateFolder(folder); !problem.isEmpty()) {
        qCWarning(lcStorage).noquote() << problem;
    }
    const QString path = QDir(folder).filePath(kFileName);
    // The file and its journals hold the store's people and every sale: the user's alone
    // (SQLite gives the journals the database's mode). Something else in its place is named,
    // not opened: SQLite would hang on a pipe.
    for (const QString& file :
         {path, path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        if (const QString problem = notAFileProblem(file); !problem.isEmpty()) {
            throw StorageError(QStringLiteral("the local database cannot be opened: ") + problem,
                               14 /* SQLITE_CANTOPEN */);
        }
    }
    // A file that is there but empty, with no journal to rebuild it from, was emptied
    // outside the till (the till writes its schema as it makes one): whatever waited in it is
    // gone, and that must be said, not passed over as a first start.
    const QFileInfo file(path);
    const bool foundEmpty =
        file.exists() && file.size() == 0 && !QFileInfo::exists(path + QStringLiteral("-wal"));
    if (const QString problem = makePrivateFile(path); !problem.isEmpty()) {
        throw StorageError(QStringLiteral("the local database cannot be opened: ") + problem,
                           14 /* SQLITE_CANTOPEN */);
    }
    for (const QString& journal : {path + QStringLiteral("-wal"), path + QStringLiteral("-shm")}) {
        QFile::setPermissions(journal, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    Opened opened;
    try {
        opened.database = std::make_unique<LocalDatabase>(path);
        if (foundEmpty) {
            opened.report = QStringLiteral(
                                "The local database %1 was found empty: sales that waited only "
                                "in it are lost, and the till starts without its account")
                                .arg(path);
            qCWarning(lcStorage).noquote() << opened.report;
        }
        return opened;
    } catch (const StorageError& error) {
        // A file we cannot use as it is (damaged, or from a newer program) is kept for a
        // look by hand; anything else (no space, no access) is not the file's fault.
        if (!error.damaged() && error.code() != 0) {
            throw;
        }
        const QString aside =
            path + QStringLiteral(".damaged-") +
            QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        moveAside(path, aside);
        RecoveredSales recovered = readableUnsentSales(aside);
        const std::vector<ParkedCartRow> parked = readableParkedCarts(aside);
        opened.database = std::make_unique<LocalDatabase>(path);
        SqliteConnection::Transaction transaction(*opened.database->connection_);
        for (QueuedSale& sale : recovered.sales) {
            insertSale(*opened.database->connection_, sale);
        }
        for (const ParkedCartRow& cart : parked) {
            opened.database->parkCart(cart);
        }
        transaction.commit();
        const QString lost = recovered.lost == 0
                                 ? QString()
                                 : QStringLiteral(" and %1 sale(s) could not be read and are lost")
                                       .arg(recovered.lost);
        opened.report = QStringLiteral(
                            "The local database was damaged (%1); it was set aside as "
                            "%2, %3 unsent sale(s) and %4 parked cart(s) were recovered "
                            "from it%5, and the account is downloaded again")
                            .arg(QString::fromUtf8(error.what()), aside)
                            .arg(recovered.sales.size())
                            .arg(parked.size())
                            .arg(lost);
        return opened;
    }
}

LocalDatabase::LocalDatabase(const QString& path)
    : connection_(std::make_unique<SqliteConnection>(path)),
      worker_(std::make_unique<DatabaseWorker>(path)) {
    connection_->exec("PRAGMA journal_mode = WAL");
    // FULL: a commit is on the disk before it returns, WAL or not.
    connection_->exec("PRAGMA synchronous = FULL");
    const QString marker = path + kCheckFailedSuffix;
    if (QFileInfo(path).size() <= checkAtOpenBytes || QFile::exists(marker)) {
        if (const QString problem = quickCheckProblem(*connection_); !problem.isEmpty()) {
            throw StorageError(QStringLiteral("integrity check failed: ") + problem,
                               11 /* SQLITE_CORRUPT */);
        }
        QFile::remove(marker);
    } else {
        integrityCheckDeferred_ = true;
    }
    if (schema::migrate(*connection_) < 3 || value(kRecordLayoutsKey) != record_codec::kLayouts) {
        packMissingRecords();
    }
}

// Makes the constructor's check through a connection of its own, so that it can run on a worker
// thread. It returns the problem found, or nullopt for none, and leaves the marker that makes the
// next start check the file whatever its size.
std::optional<QString> LocalDatabase::checkIntegrity(const QString& path) {
    QString problem;
    try {
        SqliteConnection connection(path, /*create*/ false);
        problem = quickCheckProblem(connection);
    } catch (const StorageError& error) {
        // Damage can show as an error while opening or reading, and then counts as the check's
        // result. Other errors say nothing about the file's state and go to the caller.
        if (!error.damaged()) {
            throw;
        }
        problem = QString::fromUtf8(error.what());
    }
    if (problem.isEmpty()) {
        return std::nullopt;
    }
    QFile marker(path + kCheckFailedSuffix);
    // The problem is returned even when the marker cannot be written.
    if (marker.open(QIODevice::WriteOnly)) {
        marker.write(problem.toUtf8());
    }
    return problem;
}

void LocalDatabase::packMissingRecords() {
    SqliteConnection::Transaction transaction(*connection_);
    for (const char* table : {"products", "orders"}) {
        const QByteArray select =
            QStringLiteral("SELECT rowid, record FROM %1").arg(QLatin1String(table)).toUtf8();
        const QByteArray document =
            "SELECT " + documentColumn(table) + " FROM " + table + " WHERE rowid = ?";
        const QByteArray update = QStringLiteral("UPDATE %1 SET record = ? WHERE rowid = ?")
                                      .arg(QLatin1String(table))
                                      .toUtf8();
        SqliteStatement rows = connection_->prepare(select.constData());
        SqliteStatement read = connection_->prepare(document.constData());
        SqliteStatement write = connection_->prepare(update.constData());
        while (rows.step()) {
            if (!rows.isNull(1) && record_codec::isCurrentRecord(rows.blob(1))) {
                continue;
            }
            read.bind(1, rows.integer(0));
            if (read.step()) {
                write.bindBlob(1, recordOf(table, documentFromText(read.text(0))))
                    .bind(2, rows.integer(0));
                write.run();
            }
            read.reset();
        }
    }
    setValue(kRecordLayoutsKey, record_codec::kLayouts);
    transaction.commit();
}

LocalDatabase::~LocalDatabase() = default;

QString LocalDatabase::path() const {
    return connection_->path();
}

bool LocalDatabase::hasAccount() const {
    return connection_->scalar("SELECT COUNT(*) FROM account") > 0;
}

QString LocalDatabase::accountLinkId() const {
    SqliteStatement row = connection_->prepare("SELECT link_id FROM account");
    // Without a stored account the result is an empty string.
    return row.step() ? row.text(0) : QString();
}

std::optional<StoredAccount> LocalDatabase::account() const {
    SqliteStatement row = connection_->prepare("SELECT link_id, store, user FROM account");
    if (!row.step()) {
        return std::nullopt;
    }
    StoredAccount account;
    account.linkId = row.text(0);
    account.store = documentFromText(row.text(1));
    account.user = documentFromText(row.text(2));
    SqliteStatement products =
        connection_->prepare("SELECT document FROM products ORDER BY position");
    while (products.step()) {
        account.products.push_back(documentFromText(products.text(0)));
    }
    SqliteStatement orders = connection_->prepare(
        ("SELECT " + documentColumn("orders") + " FROM orders ORDER BY position").constData());
    while (orders.step()) {
        account.orders.push_back(documentFromText(orders.text(0)));
    }
    forEachQueueListedSale(*connection_, [&](const QString& orderId, const QString& document) {
        try {
            account.orders.push_back(ownOrderDocument(orderId, fieldsFromText(document)));
        } catch (const CloudError&) {
            // Refused where the cashier sees it, as in orderRecords().
        }
    });
    return account;
}

std::optional<StoredAccountHead> LocalDatabase::accountHead() const {
    SqliteStatement row = connection_->prepare("SELECT link_id, store, user FROM account");
    if (!row.step()) {
        return std::nullopt;
    }
    return StoredAccountHead{row.text(0), documentFromText(row.text(1)),
                             documentFromText(row.text(2))};
}

QList<ProductPtr> LocalDatabase::productRecords() const {
    return productRecordsFrom(*connection_);
}

StoredAccountStart StoredAccountStart::of(StoredAccountHead head, QList<ProductPtr> products) {
    QStringList stock;
    stock.reserve(products.size());
    for (const ProductPtr& product : products) {
        // A record's quantity is the stock text its document holds.
        stock.append(product->quantity);
    }
    // Has to be computed before the return statement moves `products` away.
    QStringList categories = categoriesInListOrder(products);
    return {std::move(head), std::move(products), std::move(stock), std::move(categories)};
}

std::optional<StoredAccountStart> LocalDatabase::readAccountStart(const QString& path,
                                                                  qsizetype firstProducts) {
    try {
        if (!QFile::exists(path)) {
            return std::nullopt;
        }
        SqliteConnection connection(path, /*create*/ false, /*readOnly*/ true);
        if (connection.scalar("PRAGMA user_version") != schema::kCurrentVersion) {
            return std::nullopt;
        }
        SqliteStatement row = connection.prepare("SELECT link_id, store, user FROM account");
        if (!row.step()) {
            return std::nullopt;
        }
        StoredAccountHead head{row.text(0), documentFromText(row.text(1)),
                               documentFromText(row.text(2))};
        const qint64 stored = connection.scalar("SELECT COUNT(*) FROM products");
        if (stored <= firstProducts) {
            return StoredAccountStart::of(
                std::move(head),
                recordsInParts<ProductPtr>(connection, path, "products", 2,
                                           &record_codec::unpackProduct, &productOrNothing));
        }
        // The first products end at the list position of the last of them; the rest lie after it.
        SqliteStatement last = connection.prepare(
            "SELECT position FROM products INDEXED BY products_records ORDER BY position "
            "LIMIT 1 OFFSET ?");
        last.bind(1, firstProducts - 1);
        if (!last.step()) {
            return std::nullopt;
        }
        const qint64 lastPosition = last.integer(0);
        std::vector<ProductPtr> first;
        readRecords<ProductPtr>(connection, "products", std::numeric_limits<qint64>::min(),
                                lastPosition, &record_codec::unpackProduct, &productOrNothing,
                                first);
        QStringList categories = productCategoriesInListOrder(connection);
        StoredAccountStart start = StoredAccountStart::of(std::move(head), asList(first));
        start.categories = std::move(categories);
        start.restAfter = lastPosition;
        return start;
    } catch (const std::exception&) {
        return std::nullopt;  // read again, with the checks, after opening
    }
}

QList<ProductPtr> LocalDatabase::readProductRecordsAfter(const QString& path, qint64 position) {
    SqliteConnection connection(path, /*create*/ false, /*readOnly*/ true);
    return recordsInParts<ProductPtr>(connection, path, "products", 2, &record_codec::unpackProduct,
                                      &productOrNothing, position);
}

PackedOrders LocalDatabase::orderRecords() const {
    PackedOrders orders;
    readOrderRecordsInto(*connection_, std::numeric_limits<qint64>::min(),
                         std::numeric_limits<qint64>::max(), orders);
    readQueueListedInto(*connection_, orders);
    orders.index();
    return orders;
}

PackedOrders LocalDatabase::readOrderRecords(const QString& path) {
    SqliteConnection connection(path, /*create*/ false, /*readOnly*/ true);
    return packedOrdersInParts(connection, path, partsForThisMachine());
}

// Maps each stored id to its update time, taken from the column so that no document has to be
// parsed. An order written by saveSale has no time from the cloud yet.
StoredVersions LocalDatabase::versions() const {
    StoredVersions versions;
    SqliteStatement products = connection_->prepare("SELECT id, update_time FROM products");
    while (products.step()) {
        versions.products.insert(products.text(0), products.text(1));
    }
    SqliteStatement orders = connection_->prepare("SELECT id, update_time FROM orders");
    while (orders.step()) {
        versions.orders.insert(orders.text(0), orders.text(1));
    }
    return versions;
}

void LocalDatabase::saveAccount(const StoredAccount& account) {
    AccountWriter writer(path());
    for (const auto& [list, table, documents] :
         {std::tuple(AccountWriter::List::Products, "products", &account.products),
          std::tuple(AccountWriter::List::Orders, "orders", &account.orders)}) {
        std::vector<AccountWriter::Row> rows;
        rows.reserve(documents->size());
        for (const FirestoreDocument& document : *documents) {
            rows.push_back({document.id, documentText(document).toUtf8(), document.updateTime,
                            recordOf(table, document)});
        }
        writer.add(list, rows);
    }
    writer.keep(account.linkId, documentText(account.store), documentText(account.user));
}

void LocalDatabase::clearAccount() {
    SqliteConnection::Transaction transaction(*connection_);
    connection_->exec(
        "DELETE FROM account; DELETE FROM products; DELETE FROM orders; "
        "DELETE FROM cloud_returns;");
    AccountWriter::dropReplaced(*connection_);
    transaction.commit();
}

// Inserts a new document at the end of the list: after a highest position of 7 it gets 8, and in
// an empty table -1 + 1 = 0. A known id has its document, time and record updated but keeps its
// position, so an edit does not move it. It opens no transaction and takes part in the caller's.
void LocalDatabase::putDocument(const char* table, const FirestoreDocument& document) {
    const QByteArray sql =
        QStringLiteral(
            "INSERT INTO %1 (id, position, document, update_time, record) VALUES (?, (SELECT "
            "COALESCE(MAX(position), -1) + 1 FROM %1), ?, ?, ?) ON CONFLICT (id) DO UPDATE "
            "SET document = excluded.document, update_time = excluded.update_time, "
            "record = excluded.record")
            .arg(QLatin1String(table))
            .toUtf8();
    SqliteStatement put = connection_->prepare(sql.constData());
    put.bind(1, document.id)
        .bind(2, documentText(document))
        .bind(3, document.updateTime)
        .bindBlob(4, recordOf(table, document));
    put.run();
}

void LocalDatabase::putProduct(const FirestoreDocument& product) {
    putDocument("products", product);
}

void LocalDatabase::removeProduct(const QString& productId) {
    SqliteStatement remove = connection_->prepare("DELETE FROM products WHERE id = ?");
    remove.bind(1, productId);
    remove.run();
}

void LocalDatabase::putOrder(const FirestoreDocument& order) {
    putDocument("orders", order);
}

void LocalDatabase::removeOrder(const QString& orderId) {
    SqliteStatement remove = connection_->prepare("DELETE FROM orders WHERE id = ?");
    remove.bind(1, orderId);
    remove.run();
}

// Writes one batch of changes in one transaction. The values are committed with the documents they
// came with, so an interruption cannot store one without the other. The put and remove methods
// used here open no transaction of their own.
void LocalDatabase::applyLiveChanges(const LiveChanges& changes) {
    if (changes.isEmpty()) {
        return;
    }
    SqliteConnection::Transaction transaction(*connection_);
    if (changes.store) {
        // Without a stored account this updates no row and creates none.
        SqliteStatement store = connection_->prepare("UPDATE account SET store = ?");
        store.bind(1, documentText(*changes.store));
        store.run();
    }
    if (changes.user) {
        SqliteStatement user = connection_->prepare("UPDATE account SET user = ?");
        user.bind(1, documentText(*changes.user));
        user.run();
    }
    for (const FirestoreDocument& product : changes.products) {
        putProduct(product);
    }
    // Removals follow the puts, so an id present in both lists ends up removed; the same holds for
    // orders.
    for (const QString& id : changes.removedProducts) {
        removeProduct(id);
    }
    for (const FirestoreDocument& order : changes.orders) {
        putOrder(order);
    }
    for (const QString& id : changes.removedOrders) {
        removeOrder(id);
    }
    for (const auto& [key, value] : changes.values) {
        setValue(key, value);
    }
    transaction.commit();
}

void LocalDatabase::saveSale(QueuedSale& sale) {
    // One row: the queue's entry is also the sale's listing until it is sent (see
    // forEachQueueListedSale).
    SqliteConnection::Transaction transaction(*connection_);
    insertSale(*connection_, sale);
    transaction.commit();
    // Into the database file itself, not only its journal: a journal lost or deleted after
    // the checkpoint (the till killed, a cleaner removing "-wal" files) must not take the
    // sale with it. On the worker connection, right after: the cashier does not wait for it.
    // PASSIVE waits for nobody; a reader still on an older snapshot leaves the sale in the
    // journal until the next one.
    worker_->checkpoint();
}

void LocalDatabase::saveReturn(QueuedSale& refund) {
    refund.collection = kReturnCollection;
    {
        SqliteConnection::Transaction transaction(*connection_);
        insertSale(*connection_, refund);
        transaction.commit();
    }
    worker_->checkpoint();  // as a sale's
}

std::vector<QueuedSale> LocalDatabase::returnsOf(const QString& orderId) const {
    std::vector<QueuedSale> returns;
    SqliteStatement rows =
        connection_->prepare(saleQuery(kSaleColumns,
                                       "WHERE collection = 'refund' AND "
                                       "json_extract(document, '$.orderId.stringValue') = ? "
                                       "ORDER BY sequence")
                                 .constData());
    rows.bind(1, orderId);
    while (rows.step()) {
        returns.push_back(saleFromRow(rows));
    }
    // Then those taken at other tills, as the cloud last sent them.
    for (QueuedSale& other : cloudReturnsOf(orderId)) {
        returns.push_back(std::move(other));
    }
    return returns;
}

std::vector<QueuedSale> LocalDatabase::unsentSales() const {
    std::vector<QueuedSale> sales;
    SqliteStatement rows = connection_->prepare(
        saleQuery(kSaleColumns, "WHERE state <> 'sent' ORDER BY sequence").constData());
    while (rows.step()) {
        ++saleRowsRead_;
        sales.push_back(saleFromRow(rows));
    }
    return sales;
}

std::optional<QueuedSale> LocalDatabase::sale(const QString& orderId) const {
    SqliteStatement row =
        connection_->prepare(saleQuery(kSaleColumns, "WHERE order_id = ?").constData());
    row.bind(1, orderId);
    if (!row.step()) {
        return std::nullopt;
    }
    ++saleRowsRead_;
    return saleFromRow(row);
}

std::optional<QueuedSale> LocalDatabase::lastSale() const {
    SqliteStatement row = connection_->prepare(
        saleQuery(kSaleColumns, "WHERE collection = 'order' ORDER BY sequence DESC LIMIT 1")
            .constData());
    if (!row.step()) {
        return std::nullopt;
    }
    return saleFromRow(row);
}

std::optional<QueuedSale::State> LocalDatabase::saleState(const QString& orderId) const {
    SqliteStatement row = connection_->prepare("SELECT state FROM sale_queue WHERE order_id = ?");
    row.bind(1, orderId);
    if (!row.step()) {
        return std::nullopt;
    }
    ++saleRowsRead_;
    return stateFromName(row.text(0));
}

std::vector<UnsentSale> LocalDatabase::unsentSummaries() const {
    std::vector<UnsentSale> sales;
    SqliteStatement rows = connection_->prepare(
        saleQuery(kSummaryColumns, "WHERE state <> 'sent' ORDER BY sequence").constData());
    while (rows.step()) {
        ++saleRowsRead_;
        sales.push_back(summaryFromRow(rows));
    }
    return sales;
}

std::optional<UnsentSale> LocalDatabase::unsentSummary(const QString& orderId) const {
    SqliteStatement row = connection_->prepare(
        saleQuery(kSummaryColumns, "WHERE order_id = ? AND state <> 'sent'").constData());
    row.bind(1, orderId);
    if (!row.step()) {
        return std::nullopt;
    }
    ++saleRowsRead_;
    return summaryFromRow(row);
}

QSet<QString> LocalDatabase::unsentOrderIds() const {
    QSet<QString> ids;
    SqliteStatement rows =
        connection_->prepare("SELECT order_id FROM sale_queue WHERE state <> 'sent'");
    while (rows.step()) {
        ids.insert(rows.text(0));
    }
    return ids;
}

std::optional<StoredSaleRow> LocalDatabase::nextWaitingSale() const {
    SqliteStatement row = connection_->prepare(
        saleQuery(kSaleColumns, "WHERE state = 'waiting' ORDER BY sequence LIMIT 1").constData());
    if (!row.step()) {
        return std::nullopt;
    }
    ++saleRowsRead_;
    return storedSaleFromRow(row);
}

bool LocalDatabase::hasWaitingSale() const {
    return connection_->scalar(
               "SELECT EXISTS (SELECT 1 FROM sale_queue WHERE state = 'waiting')") != 0;
}

int LocalDatabase::markRefusedWaiting(const QString& storeId) {
    QStringList ofStore;
    SqliteStatement rows = connection_->prepare(
        "SELECT order_id, json_extract(document, '$.storeId') FROM sale_queue "
        "WHERE state = 'refused'");
    while (rows.step()) {
        if (valueTextFormOrEmpty(rows.text(1)) == storeId) {
            ofStore.append(rows.text(0));
        }
    }
    SqliteConnection::Transaction transaction(*connection_);
    for (const QString& orderId : ofStore) {
        setState(orderId, "waiting", QString());
    }
    transaction.commit();
    return int(ofStore.size());
}

namespace {
void setStateOn(SqliteConnection& connection, const QString& orderId, const char* state,
                const QString& reason) {
    SqliteStatement update =
        connection.prepare("UPDATE sale_queue SET state = ?, reason = ? WHERE order_id = ?");
    update.bind(1, QString::fromLatin1(state)).bind(2, reason).bind(3, orderId);
    update.run();
}

// A sent sale is one of the account's orders: listed by an order list's row, its record made
// from the queue's document and its document read from the queue (see documentColumn), until
// the cloud's copy replaces it. One the cloud's copy replaced already stays as it is; a
// return is no order.
void listSentSale(SqliteConnection& connection, const QString& orderId) {
    SqliteStatement queued = connection.prepare(
        "SELECT document FROM sale_queue WHERE order_id = ? AND collection = 'order' AND "
        "state <> 'sent' AND NOT EXISTS (SELECT 1 FROM orders WHERE orders.id = "
        "sale_queue.order_id)");
    queued.bind(1, orderId);
    if (!queued.step()) {
        return;
    }
    QByteArray record;
    try {
        record = recordOf("orders", ownOrderDocument(orderId, fieldsFromText(queued.text(0))));
    } catch (const CloudError&) {
        // Listed all the same; its document, read where it is shown, tells the damage.
    }
    SqliteStatement list = connection.prepare(
        "INSERT INTO orders (id, position, document, update_time, record) VALUES (?, (SELECT "
        "COALESCE(MAX(position), -1) + 1 FROM orders), '', '', ?)");
    list.bind(1, orderId).bindBlob(2, record);
    list.run();
}

void markSentOn(SqliteConnection& connection, const QString& orderId,
                const QList<CommittedStock>& stock) {
    SqliteConnection::Transaction transaction(connection);
    listSentSale(connection, orderId);
    setStateOn(connection, orderId, "sent", QString());
    SqliteStatement read = connection.prepare("SELECT document FROM products WHERE id = ?");
    SqliteStatement write = connection.prepare(
        "UPDATE products SET document = ?, record = ?, update_time = ? WHERE id = ?");
    for (const CommittedStock& committed : stock) {
        read.bind(1, committed.productId);
        if (!read.step()) {
            read.reset();
            continue;
        }
        FirestoreDocument product = documentFromText(read.text(0));
        read.reset();
        product.fields.insert(QStringLiteral("quantity"),
                              FirestoreValue::string(committed.quantity));
        if (!committed.updateTime.isEmpty()) {
            product.updateTime = committed.updateTime;
        }
        write.bind(1, documentText(product))
            .bindBlob(2, recordOf("products", product))
            .bind(3, product.updateTime)
            .bind(4, committed.productId);
        write.run();
    }
    transaction.commit();
}
}  // namespace

void LocalDatabase::setState(const QString& orderId, const char* state, const QString& reason) {
    setStateOn(*connection_, orderId, state, reason);
}

void LocalDatabase::markSent(const QString& orderId, const QList<CommittedStock>& stock) {
    markSentOn(*connection_, orderId, stock);
}

QFuture<std::optional<StorageError>> LocalDatabase::markSentOffScreen(
    const QString& orderId, const QList<CommittedStock>& stock) {
    return worker_->run(
        [orderId, stock](SqliteConnection& connection) { markSentOn(connection, orderId, stock); });
}

void LocalDatabase::waitForBackgroundWrites() {
    worker_->waitForIdle();
}

void LocalDatabase::markRefused(const QString& orderId, const QString& reason) {
    // A refused sale remains among the unsent ones and keeps its reason until the state changes
    // again.
    setState(orderId, "refused", reason);
}

void LocalDatabase::markWaiting(const QString& orderId) {
    setState(orderId, "waiting", QString());
}

std::optional<QString> LocalDatabase::value(const QString& key) const {
    SqliteStatement row = connection_->prepare("SELECT value FROM key_values WHERE key = ?");
    row.bind(1, key);
    if (!row.step()) {
        // Tells a key that was never stored from one stored with an empty value.
        return std::nullopt;
    }
    return row.text(0);
}

void LocalDatabase::setValue(const QString& key, const QString& value) {
    SqliteStatement put =
        connection_->prepare("INSERT OR REPLACE INTO key_values (key, value) VALUES (?, ?)");
    put.bind(1, key).bind(2, value);
    put.run();
}

void LocalDatabase::removeValue(const QString& key) {
    SqliteStatement remove = connection_->prepare("DELETE FROM key_values WHERE key = ?");
    remove.bind(1, key);
    remove.run();
}

// ---- The cloud's stock as the till knows it ----

QList<CommittedStock> LocalDatabase::cloudStock(const QStringList& productIds) const {
    QList<CommittedStock> stock;
    // The quantity's value alone: the product's document is not decoded.
    SqliteStatement read = connection_->prepare(
        "SELECT json_extract(document, '$.fields.quantity'), "
        "COALESCE(json_extract(document, '$.updateTime'), '') FROM products WHERE id = ?");
    for (const QString& id : productIds) {
        read.bind(1, id);
        if (read.step()) {
            const QString quantity =
                read.isNull(0) ? QStringLiteral("null") : valueTextForm(read.text(0));
            stock.append({id, quantity, read.text(1)});
        }
        read.reset();
    }
    return stock;
}
