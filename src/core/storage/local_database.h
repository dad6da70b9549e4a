#pragma once

#include <QFuture>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <limits>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "cloud/firestore_value.h"
#include "models/order_model.h"
#include "models/product_model.h"
#include "storage/kept_return.h"
#include "storage/packed_orders.h"
#include "storage/parked_cart_row.h"
#include "storage/queued_sale.h"

class DatabaseWorker;
class SqliteConnection;
class StorageError;

// The linked account as the till keeps it: the documents as the cloud sent them (so the
// reading rules of the records apply to them the same way as to a download).
struct StoredAccount {
    QString linkId;
    FirestoreDocument store;
    FirestoreDocument user;
    std::vector<FirestoreDocument> products;  // in list order
    std::vector<FirestoreDocument> orders;    // in list order, this till's own sales included
};

// The parts of the stored account a start needs first.
struct StoredAccountHead {
    QString linkId;
    FirestoreDocument store;
    FirestoreDocument user;
};

// What a start shows first: the head and the products, as records.
struct StoredAccountStart {
    StoredAccountHead head;
    QList<ProductPtr> products;
    // Each product's stock text as stored, in the products' order (taken where the products
    // are read, before anything changes what they show).
    QStringList stock;
    // Their categories in list order (categoriesInListOrder), found beside the read.
    QStringList categories;

    // Set when `products` are the first of a larger list alone: the rest lie after this list
    // position (readProductRecordsAfter); `categories` are still those of the whole list.
    std::optional<qint64> restAfter;

    static StoredAccountStart of(StoredAccountHead head, QList<ProductPtr> products);
};

// The update time of every stored product and order (what live updates compare with), by id.
struct StoredVersions {
    QHash<QString, QString> products;
    QHash<QString, QString> orders;
};

// The till's local database: one SQLite file in the config folder, in WAL mode with full
// durability (a committed write survives a power cut). It holds the linked account and the
// queue of sales not yet in the cloud, and small named values. Nothing else opens the file.
// Every write is one transaction; every method throws StorageError on failure.
class LocalDatabase {
  public:
    static inline const QString kFileName = QStringLiteral("tallimo.db");

    // What open() found.
    struct Opened {
        std::unique_ptr<LocalDatabase> database;
        // Empty when the file was sound. Otherwise what happened: the damaged file was set
        // aside (named in the text) and the sales that could be read from it were queued
        // again in a new file, which holds no account.
        QString report;
    };
    // Opens `folder`/tallimo.db, creating it (and the folder) when missing. A file that is not
    // a readable database of a known version is set aside and replaced. Throws StorageError
    // only when no database can be made at all (a read-only folder, a full disk).
    static Opened open(const QString& folder);

    // Opens or creates exactly `path`; throws StorageError (damaged() for a broken file).
    explicit LocalDatabase(const QString& path);
    ~LocalDatabase();
    LocalDatabase(const LocalDatabase&) = delete;
    LocalDatabase& operator=(const LocalDatabase&) = delete;

    QString path() const;

    // A file up to this size is checked whole when it opens (about a millisecond); reading a
    // large store's file takes a tenth of a second, so a larger one is checked beside the till
    // after the start (checkIntegrity). Tests lower it.
    static inline qint64 checkAtOpenBytes = qint64{8} * 1024 * 1024;
    bool integrityCheckDeferred() const { return integrityCheckDeferred_; }
    // Reads the whole file through a connection of its own (from any thread). A problem found
    // is returned and remembered beside the file, so that the next open checks the file whole
    // and sets it aside as a damaged one.
    static std::optional<QString> checkIntegrity(const QString& path);

    // ---- The linked account ----
    bool hasAccount() const;
    std::optional<StoredAccount> account() const;
    // The stored account's link id alone (reading the whole account takes seconds for a
    // large store); empty when there is none.
    QString accountLinkId() const;
    std::optional<StoredAccountHead> accountHead() const;
    // The account's records as the holders show them, in list order, without mapping the
    // documents (each is kept packed beside its document). Throws DocumentMappingError when
    // a record has to be made from a document that no longer reads.
    QList<ProductPtr> productRecords() const;
    // The orders kept packed, as stored (a record of another version made again).
    PackedOrders orderRecords() const;
    // The head and products read through a connection of their own (from any thread), before
    // the database is opened for use. Empty when there is nothing to show, or the file is not
    // one of this version: the start then reads it after opening it. Of more products than
    // `firstProducts`, only the first that many are read (with the categories of all).
    static std::optional<StoredAccountStart> readAccountStart(
        const QString& path, qsizetype firstProducts = std::numeric_limits<qsizetype>::max());
    // The product records after list position `position`, in list order, read through
    // connections of their own (the rest of a start that read its first products alone).
    static QList<ProductPtr> readProductRecordsAfter(const QString& path, qint64 position);
    // The order records read through a connection of their own, so that a worker thread can
    // read them while the UI thread goes on with this database.
    static PackedOrders readOrderRecords(const QString& path);
    StoredVersions versions() const;
    // Replaces the whole account (through AccountWriter, as a download does). Orders of sales
    // still in the queue stay listed even when the download does not have them yet.
    void saveAccount(const StoredAccount& account);
    // Forgets the account (logout). The queue is kept.
    void clearAccount();
    // Single changes (live updates): a document replaces the one of the same id or is added
    // at the end.
    void putProduct(const FirestoreDocument& product);
    void removeProduct(const QString& productId);
    void putOrder(const FirestoreDocument& order);
    void removeOrder(const QString& orderId);

    // What one round of live updates changed, written in one transaction: a whole target
    // sent again costs one commit, not one per document.
    struct LiveChanges {
        std::optional<FirestoreDocument> store;
        std::optional<FirestoreDocument> user;
        std::vector<FirestoreDocument> products;  // each replaces its id or is added
        QStringList removedProducts;
        std::vector<FirestoreDocument> orders;
        QStringList removedOrders;
        std::vector<std::pair<QString, QString>> values;  // named values to set
        bool isEmpty() const {
            return !store && !user && products.empty() && removedProducts.isEmpty() &&
                   orders.empty() && removedOrders.isEmpty() && values.empty();
        }
    };
    void applyLiveChanges(const LiveChanges& changes);

    // ---- The sale queue ----
    // Records a sale: one row, its queue entry, which also lists it among the account's
    // orders until it is sent; the order list's row (its record made from the queue's
    // document) then takes the listing over, unless the cloud's copy has replaced it already.
    // Sets `sale.sequence`. A second save of the same order id fails. Once it returns the
    // sale is on the disk, in the journal; a worker connection then copies it into the file
    // itself (a checkpoint, a millisecond or so later), so that a journal lost after that (a
    // kill and a cleaner deleting "-wal" files) cannot take it.
    void saveSale(QueuedSale& sale);
    // Records a return of a sale: its queue entry alone (a return is not one of the
    // account's orders). Sets `refund.sequence` and its collection. A second save of the same
    // id fails.
    void saveReturn(QueuedSale& refund);
    // Every return known of the sale `orderId`: this till's, sent or not, oldest first, then
    // those of other tills that the cloud sent (storage/cloud_return_rows.cpp).
    std::vector<QueuedSale> returnsOf(const QString& orderId) const;
    // Sales not yet in the cloud (waiting and refused), in the order they were made.
    std::vector<QueuedSale> unsentSales() const;
    std::optional<QueuedSale> sale(const QString& orderId) const;
    // This till's newest sale, sent or not; nothing before its first.
    std::optional<QueuedSale> lastSale() const;
    std::optional<QueuedSale::State> saleState(const QString& orderId) const;
    // What the queue's status shows of the unsent sales, or of one of them; their order
    // documents are not decoded (a start reads them all once, a sale its own row).
    std::vector<UnsentSale> unsentSummaries() const;
    std::optional<UnsentSale> unsentSummary(const QString& orderId) const;
    QSet<QString> unsentOrderIds() const;
    // The first waiting sale in the order they were made, as stored (one row, whatever the
    // length of the queue); decode it off the screen's thread.
    std::optional<StoredSaleRow> nextWaitingSale() const;
    bool hasWaitingSale() const;
    // The refused sales of `storeId` go back in line; returns how many.
    int markRefusedWaiting(const QString& storeId);
    // How many queue rows the reads above have read so far: what a sale costs the queue.
    qint64 saleRowsRead() const { return saleRowsRead_; }
    // The cloud holds the sale: marks it sent and stores the stock the commit wrote (with the
    // products' new update times, when given), in one transaction.
    void markSent(const QString& orderId, const QList<CommittedStock>& stock);
    // The same on the worker connection, after the writes given to it before: the screen's
    // thread does not wait for the disk. The future holds the failure, none once it is marked.
    QFuture<std::optional<StorageError>> markSentOffScreen(const QString& orderId,
                                                           const QList<CommittedStock>& stock);
    // Returns once the worker connection has done what it was given (checkpoints, marks).
    void waitForBackgroundWrites();
    void markRefused(const QString& orderId, const QString& reason);
    void markWaiting(const QString& orderId);

    // ---- The store's returns as the cloud holds them (storage/cloud_return_rows.cpp) ----
    // Keeps `returns` (each replaces the one of its id) and forgets those `removed`, in one
    // transaction. A read of the cloud only adds: nobody deletes a return there, and one of
    // another store than the account's is not counted (ReturnsBook). The logout forgets them.
    void keepCloudReturns(const std::vector<FirestoreDocument>& returns,
                          const QStringList& removed = {});
    // Every return known: this till's queued ones (sent or not) and the cloud's others.
    std::vector<KeptReturn> knownReturns() const;

    // ---- Named values (resume tokens, ...) ----
    std::optional<QString> value(const QString& key) const;
    void setValue(const QString& key, const QString& value);
    void removeValue(const QString& key);

    // ---- The cloud's stock as the till knows it ----
    // The stock text ("null" without one) and update time of each stored product among
    // `productIds`, as the cloud last sent or committed it (not less this till's unsent
    // sales); products not stored are left out.
    QList<CommittedStock> cloudStock(const QStringList& productIds) const;

    // ---- Parked carts (storage/parked_cart_rows.cpp); never sent anywhere ----
    // Oldest first.
    std::vector<ParkedCartRow> parkedCarts() const;
    // Keeps the cart (its id is ignored) and returns the id it is kept under.
    qint64 parkCart(const ParkedCartRow& cart);
    // False when no parked cart has that id.
    bool removeParkedCart(qint64 id);
    // The parked carts that can still be read from a damaged file (what open() keeps).
    static std::vector<ParkedCartRow> readableParkedCarts(const QString& path);

    // ---- Drawer openings without a sale (storage/drawer_opening_rows.cpp); kept here ----
    void recordDrawerOpening(const QString& openedAt, const QString& user, const QString& reason);
    // The openings whose local date-time text lies in [from, to).
    qint64 drawerOpeningsBetween(const QString& from, const QString& to) const;

    // ---- Shifts (storage/till_shift_rows.cpp); sent by the shift book ----
    struct ShiftRow {
        QString id;
        FirestoreFields document;
        bool closed = false;
    };
    // Keeps the shift's document as it is now; it waits to be sent.
    void saveShift(const ShiftRow& shift);
    // The shift not closed yet, if any.
    std::optional<ShiftRow> openShift() const;
    // Every shift kept, oldest first.
    std::vector<ShiftRow> shifts() const;
    // Waiting shifts, oldest first.
    std::vector<ShiftRow> waitingShifts() const;
    // The cloud holds `sent`: marked sent unless the shift changed since.
    void markShiftSent(const ShiftRow& sent);

  private:
    void putDocument(const char* table, const FirestoreDocument& document);
    void setState(const QString& orderId, const char* state, const QString& reason);
    // The cloud's returns of `orderId` that are not in this till's queue, as sent entries.
    std::vector<QueuedSale> cloudReturnsOf(const QString& orderId) const;
    // Packs again every record that is missing or packed by another version (an older
    // file's), once: the file then names the layouts its records are in.
    void packMissingRecords();

    std::unique_ptr<SqliteConnection> connection_;
    // Ends before the connection above: its last jobs run first.
    std::unique_ptr<DatabaseWorker> worker_;
    bool integrityCheckDeferred_ = false;
    mutable qint64 saleRowsRead_ = 0;
};

// The JSON text a document is kept as, and back (throws CloudError "INTERNAL" on a bad one).
QString documentText(const FirestoreDocument& document);
FirestoreDocument documentFromText(const QString& text);
