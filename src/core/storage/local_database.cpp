#include "storage/local_database.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "logging.h"
#include "storage/schema.h"
#include "storage/sqlite_connection.h"

namespace {
const QString kOrderCollection = QStringLiteral("order");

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
    return QueuedSale::State::Waiting;
}

QString decrementsText(const QList<StockDecrement>& decrements) {
    QJsonArray array;
    for (const StockDecrement& decrement : decrements) {
        QJsonObject item;
        item.insert(QStringLiteral("productId"), decrement.productId);
        item.insert(QStringLiteral("units"), QString::number(decrement.units));
        array.append(item);
    }
    return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
}

QList<StockDecrement> decrementsFromText(const QString& text) {
    QList<StockDecrement> decrements;
    const QJsonArray array = QJsonDocument::fromJson(text.toUtf8()).array();
    for (const QJsonValue value : array) {
        const QJsonObject item = value.toObject();
        decrements.append({item.value(QStringLiteral("productId")).toString(),
                           item.value(QStringLiteral("units")).toString().toLongLong()});
    }
    return decrements;
}

QString fieldsText(const FirestoreFields& fields) {
    return QString::fromUtf8(QJsonDocument(fieldsToJson(fields)).toJson(QJsonDocument::Compact));
}

FirestoreFields fieldsFromText(const QString& text) {
    return fieldsFromJson(QJsonDocument::fromJson(text.toUtf8()).object());
}

// The document an own sale is listed under until a download brings the cloud's copy.
FirestoreDocument ownOrderDocument(const QueuedSale& sale) {
    FirestoreDocument document;
    document.name = kOrderCollection + QLatin1Char('/') + sale.orderId;
    document.id = sale.orderId;
    document.fields = sale.order;
    return document;
}

QueuedSale saleFromRow(const SqliteStatement& row) {
    QueuedSale sale;
    sale.sequence = row.integer(0);
    sale.orderId = row.text(1);
    sale.order = fieldsFromText(row.text(2));
    sale.decrements = decrementsFromText(row.text(3));
    sale.state = stateFromName(row.text(4));
    sale.reason = row.text(5);
    sale.savedAt = row.text(6);
    return sale;
}

void insertSale(SqliteConnection& connection, QueuedSale& sale) {
    SqliteStatement insert = connection.prepare(
        "INSERT INTO sale_queue (order_id, document, decrements, state, reason, saved_at) "
        "VALUES (?, ?, ?, ?, ?, ?) RETURNING sequence");
    insert.bind(1, sale.orderId)
        .bind(2, fieldsText(sale.order))
        .bind(3, decrementsText(sale.decrements))
        .bind(4, stateName(sale.state))
        .bind(5, sale.reason)
        .bind(6, sale.savedAt);
    if (insert.step()) {
        sale.sequence = insert.integer(0);
    }
    insert.reset();
}

// The sales of a set-aside file that were not in the cloud yet, as far as they can be read.
std::vector<QueuedSale> readableUnsentSales(const QString& path) {
    std::vector<QueuedSale> sales;
    try {
        SqliteConnection damaged(path, /*create*/ false);
        SqliteStatement rows = damaged.prepare(
            "SELECT sequence, order_id, document, decrements, state, reason, saved_at "
            "FROM sale_queue WHERE state <> 'sent' ORDER BY sequence");
        while (rows.step()) {
            QueuedSale sale = saleFromRow(rows);
            if (!sale.orderId.isEmpty() && !sale.order.isEmpty()) {
                sales.push_back(std::move(sale));
            }
        }
    } catch (const std::exception& error) {
        qCWarning(lcStorage).noquote()
            << "Reading sales from the damaged database stopped:" << error.what();
    }
    return sales;
}

void moveAside(const QString& path, const QString& asidePath) {
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")}) {
        if (QFile::exists(path + suffix)) {
            QFile::rename(path + suffix, asidePath + suffix);
        }
    }
}
}  // namespace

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
    QDir().mkpath(folder);
    const QString path = QDir(folder).filePath(kFileName);
    Opened opened;
    try {
        opened.database = std::make_unique<LocalDatabase>(path);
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
        std::vector<QueuedSale> recovered = readableUnsentSales(aside);
        opened.database = std::make_unique<LocalDatabase>(path);
        SqliteConnection::Transaction transaction(*opened.database->connection_);
        for (QueuedSale& sale : recovered) {
            insertSale(*opened.database->connection_, sale);
        }
        transaction.commit();
        opened.report = QStringLiteral(
                            "The local database was damaged (%1); it was set aside as "
                            "%2, %3 unsent sale(s) were recovered from it, and the "
                            "account is downloaded again")
                            .arg(QString::fromUtf8(error.what()), aside)
                            .arg(recovered.size());
        return opened;
    }
}

LocalDatabase::LocalDatabase(const QString& path)
    : connection_(std::make_unique<SqliteConnection>(path)) {
    connection_->exec("PRAGMA journal_mode = WAL");
    // FULL: a commit is on the disk before it returns, WAL or not.
    connection_->exec("PRAGMA synchronous = FULL");
    SqliteStatement check = connection_->prepare("PRAGMA quick_check");
    if (check.step() && check.text(0) != QLatin1String("ok")) {
        throw StorageError(QStringLiteral("integrity check failed: ") + check.text(0),
                           11 /* SQLITE_CORRUPT */);
    }
    schema::migrate(*connection_);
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
    SqliteStatement orders = connection_->prepare("SELECT document FROM orders ORDER BY position");
    while (orders.step()) {
        account.orders.push_back(documentFromText(orders.text(0)));
    }
    return account;
}

void LocalDatabase::replaceDocuments(const char* table,
                                     const std::vector<FirestoreDocument>& documents) {
    connection_->exec(
        QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)).toUtf8().constData());
    const QByteArray sql =
        QStringLiteral("INSERT OR REPLACE INTO %1 (id, position, document) VALUES (?, ?, ?)")
            .arg(QLatin1String(table))
            .toUtf8();
    SqliteStatement insert = connection_->prepare(sql.constData());
    qint64 position = 0;
    for (const FirestoreDocument& document : documents) {
        insert.bind(1, document.id).bind(2, position++).bind(3, documentText(document));
        insert.run();
    }
}

void LocalDatabase::saveAccount(const StoredAccount& account) {
    SqliteConnection::Transaction transaction(*connection_);
    SqliteStatement store = connection_->prepare(
        "INSERT OR REPLACE INTO account (id, link_id, store, user) VALUES (1, ?, ?, ?)");
    store.bind(1, account.linkId)
        .bind(2, documentText(account.store))
        .bind(3, documentText(account.user));
    store.run();
    replaceDocuments("products", account.products);
    std::vector<FirestoreDocument> orders = account.orders;
    QSet<QString> listed;
    for (const FirestoreDocument& order : orders) {
        listed.insert(order.id);
    }
    SqliteStatement unsent = connection_->prepare(
        "SELECT sequence, order_id, document, decrements, state, reason, saved_at FROM sale_queue "
        "WHERE state <> 'sent' ORDER BY sequence");
    while (unsent.step()) {
        const QueuedSale sale = saleFromRow(unsent);
        if (!listed.contains(sale.orderId)) {
            orders.push_back(ownOrderDocument(sale));
        }
    }
    replaceDocuments("orders", orders);
    transaction.commit();
}

void LocalDatabase::clearAccount() {
    SqliteConnection::Transaction transaction(*connection_);
    connection_->exec("DELETE FROM account; DELETE FROM products; DELETE FROM orders;");
    transaction.commit();
}

void LocalDatabase::putDocument(const char* table, const FirestoreDocument& document) {
    const QByteArray sql =
        QStringLiteral(
            "INSERT INTO %1 (id, position, document) VALUES (?, (SELECT "
            "COALESCE(MAX(position), -1) + 1 FROM %1), ?) ON CONFLICT (id) DO UPDATE "
            "SET document = excluded.document")
            .arg(QLatin1String(table))
            .toUtf8();
    SqliteStatement put = connection_->prepare(sql.constData());
    put.bind(1, document.id).bind(2, documentText(document));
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

void LocalDatabase::applyLiveChanges(const LiveChanges& changes) {
    if (changes.isEmpty()) {
        return;
    }
    SqliteConnection::Transaction transaction(*connection_);
    if (changes.store) {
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
    SqliteConnection::Transaction transaction(*connection_);
    insertSale(*connection_, sale);
    putDocument("orders", ownOrderDocument(sale));
    transaction.commit();
}

std::vector<QueuedSale> LocalDatabase::unsentSales() const {
    std::vector<QueuedSale> sales;
    SqliteStatement rows = connection_->prepare(
        "SELECT sequence, order_id, document, decrements, state, reason, saved_at FROM sale_queue "
        "WHERE state <> 'sent' ORDER BY sequence");
    while (rows.step()) {
        sales.push_back(saleFromRow(rows));
    }
    return sales;
}

std::optional<QueuedSale> LocalDatabase::sale(const QString& orderId) const {
    SqliteStatement row = connection_->prepare(
        "SELECT sequence, order_id, document, decrements, state, reason, saved_at FROM sale_queue "
        "WHERE order_id = ?");
    row.bind(1, orderId);
    if (!row.step()) {
        return std::nullopt;
    }
    return saleFromRow(row);
}

void LocalDatabase::setState(const QString& orderId, const char* state, const QString& reason) {
    SqliteStatement update =
        connection_->prepare("UPDATE sale_queue SET state = ?, reason = ? WHERE order_id = ?");
    update.bind(1, QString::fromLatin1(state)).bind(2, reason).bind(3, orderId);
    update.run();
}

void LocalDatabase::markSent(const QString& orderId, const QList<CommittedStock>& stock) {
    SqliteConnection::Transaction transaction(*connection_);
    setState(orderId, "sent", QString());
    SqliteStatement read = connection_->prepare("SELECT document FROM products WHERE id = ?");
    SqliteStatement write = connection_->prepare("UPDATE products SET document = ? WHERE id = ?");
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
        write.bind(1, documentText(product)).bind(2, committed.productId);
        write.run();
    }
    transaction.commit();
}

void LocalDatabase::markRefused(const QString& orderId, const QString& reason) {
    setState(orderId, "refused", reason);
}

void LocalDatabase::markWaiting(const QString& orderId) {
    setState(orderId, "waiting", QString());
}

std::optional<QString> LocalDatabase::value(const QString& key) const {
    SqliteStatement row = connection_->prepare("SELECT value FROM key_values WHERE key = ?");
    row.bind(1, key);
    if (!row.step()) {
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
    SqliteStatement read = connection_->prepare("SELECT document FROM products WHERE id = ?");
    for (const QString& id : productIds) {
        read.bind(1, id);
        if (read.step()) {
            const FirestoreDocument product = documentFromText(read.text(0));
            const FirestoreValue* quantity = product.field(QStringLiteral("quantity"));
            stock.append(
                {id, quantity ? quantity->textForm() : QStringLiteral("null"), product.updateTime});
        }
        read.reset();
    }
    return stock;
}
