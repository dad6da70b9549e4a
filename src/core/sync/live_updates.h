#pragma once

#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <memory>

#include "cloud/listen_client.h"
#include "models/order_model.h"
#include "storage/local_database.h"

class LocalAccount;
class OrdersController;
class ProductsController;
class StoreController;
class UserController;

// The linked account as live updates follow it.
struct LiveAccount {
    QString linkId;
    QString storeId;
    QString userId;
    bool owner = false;  // sees every order of the store; anyone else only their own
    // What the till holds already: document id → update time. A document sent again
    // unchanged (a whole target read again) is then not applied a second time.
    QString storeVersion;
    QString userVersion;
    QHash<QString, QString> productVersions;
    QHash<QString, QString> orderVersions;
    // The read times of a download that just ran: the queries start from there.
    QString productsReadTime;
    QString ordersReadTime;

    // The account as the local database keeps it (a start without a download): its queries
    // resume from their stored points. Throws DocumentMappingError for a broken store or user.
    static LiveAccount fromStored(const StoredAccount& account);
    // The same from the database's head and versions, without reading the documents.
    static LiveAccount fromDatabase(const LocalDatabase& database);
};

// What the phone and the other tills change reaches this till while it is linked: its link
// document, the store, the signed-in user, the store's products and the orders this user may
// see (the owner's whole store, a cashier's own) with their returns, each listened to on the
// Listen stream.
// Every change goes into the local database and the holders, which announce it so that the
// screens redraw: one database transaction and one announcement per holder for each round of
// answers. Each target's resume point is kept in the local database, so that the next start
// reads only what changed meanwhile. A product that changes keeps its record (cart lines that
// refer to it see the new stock and name; their price stays as it was when they were added);
// a deleted product leaves the list but not the cart. Products are shown through the local
// account, so their shown stock keeps its rule (the cloud's less this till's unsent sales).
class LiveUpdates : public QObject {
    Q_OBJECT
  public:
    enum TargetId {
        kLinkTarget = 1,
        kStoreTarget,
        kUserTarget,
        kProductsTarget,
        kOrdersTarget,
        kReturnsTarget,  // the returns of the orders this user may see
    };

    // The holders are the local account's.
    LiveUpdates(ListenClient& client, LocalDatabase& database, LocalAccount& account,
                QObject* parent = nullptr);
    ~LiveUpdates() override;

    // Starts following `account` (a running one is ended first). Each query starts from the
    // account's read time, else from the resume point stored for the same query, else it is
    // read whole.
    void begin(const LiveAccount& account);
    // Stops listening; the stored resume points stay for the next start.
    void end();
    // The till is about to delete its own link (the logout): that deletion ends the live
    // updates without being reported. The stream stays open until then: the emulator fails a
    // write that a just-cancelled stream still watches.
    void expectOwnUnlink(bool expected) { ownUnlink_ = expected; }
    bool isRunning() const { return running_; }

    ListenClient& client() { return client_; }
    // Documents that changed something here, since this object was made.
    qint64 documentsApplied() const { return documentsApplied_; }

  Q_SIGNALS:
    // The phone deleted this till's link: the caller sends what waits and unlinks.
    void linkDeleted();
    // A round of changes is in the holders and the local database.
    void applied();
    // Following `account` began (after a download, or a start resuming the stored one).
    void begun(const LiveAccount& account);
    // Returns of the store's sales arrived (any till's), or left this user's view; the
    // returns' keeper stores them (they are not part of the account).
    void returnsChanged(const std::vector<FirestoreDocument>& changed, const QStringList& removed);

  private:
    void onDocumentChanged(const FirestoreDocument& document, const QList<int>& targetIds,
                           const QList<int>& removedTargetIds);
    void onDocumentRemoved(const QString& name, const QList<int>& targetIds);
    void onTargetCurrent(int targetId, bool fullRead, const QSet<QString>& names);
    void onResumePoint(int targetId, const QByteArray& token, const QString& readTime);
    void onExistenceFilter(int targetId, int count);
    void onTargetRefused(int targetId, const QString& status, const QString& message);
    void putProduct(const FirestoreDocument& document);
    void removeProduct(const QString& id);
    void putOrder(const FirestoreDocument& document);
    void removeOrder(const QString& id);
    void scheduleFlush();
    void flush();
    QString documentName(const QString& collection, const QString& id) const;
    ListenTarget targetFor(int targetId) const;
    QString signatureOf(const ListenTarget& target) const;
    static QString resumeKey(int targetId);

    ListenClient& client_;
    LocalDatabase& database_;
    LocalAccount& local_;
    StoreController& store_;
    UserController& user_;
    ProductsController& products_;
    OrdersController& orders_;

    struct Round;

    bool running_ = false;
    LiveAccount account_;
    std::unique_ptr<Round> round_;
    LocalDatabase::LiveChanges pending_;
    bool flushScheduled_ = false;
    bool linkGone_ = false;
    bool ownUnlink_ = false;
    qint64 documentsApplied_ = 0;
};
