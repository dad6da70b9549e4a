#pragma once

#include <qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <thread>

#include "models/order_model.h"
#include "models/product_model.h"
#include "platform/owned_wait.h"
#include "storage/local_database.h"

class AccountDownload;
struct LiveAccount;
class FirestoreClient;
class LiveUpdates;
class OrdersController;
class ProductsController;
class SaleQueue;
class SaleQueueStatus;
class StoreController;
class UnlinkFlow;
class UserController;

// The linked account between the local database and the holders: a download is kept in the
// database and shown from it, a till that starts linked shows it from the database at once,
// and the shown stock of every product is the stored stock less the units of this till's
// sales not yet in the cloud.
class LocalAccount : public QObject {
    Q_OBJECT
  public:
    struct Holders {
        StoreController& store;
        UserController& user;
        ProductsController& products;
        OrdersController& orders;
    };

    LocalAccount(LocalDatabase& database, SaleQueue& queue, SaleQueueStatus& status,
                 Holders holders, QObject* parent = nullptr);
    ~LocalAccount() override;

    const Holders& holders() const { return holders_; }
    bool hasAccount() const { return database_.hasAccount(); }
    QString linkId() const;
    // Fills the store, user and products holders from the database at once: the till sells
    // from there. False when it holds no account, or one that no longer reads (it is then
    // forgotten, so the till links anew). The orders follow from a worker thread (a large
    // store's history takes longer to read than the first frame), merged with any sale made
    // or change received meanwhile; storedOrdersShown() announces when they are in the holder.
    // `preloaded` is the head and products read before the database was opened for use
    // (AccountPreload), when the open found the file sound. `orders` says when the stored
    // orders are read: the start reads them once its first frame is on screen (a worker
    // reading a hundred thousand orders slows the building of the first frame).
    enum class Orders { ReadNow, ReadWhenAsked };
    bool load(std::optional<StoredAccountStart> preloaded = std::nullopt,
              Orders orders = Orders::ReadNow);
    // Starts reading the stored orders of an account loaded with Orders::ReadWhenAsked.
    void readStoredOrders();
    // When `preloaded` held a large catalogue's first products alone: starts reading the
    // rest on a worker thread, shown when read (productsWhole()). Anything that needs the
    // whole list before then waits for it (ProductsController::completeList()).
    void readRestOfProducts();
    bool ordersShown() const { return ordersShown_; }
    // Shows the account a download has just kept in the database the way a start shows it
    // (load() and the stored orders' delivery, the store and user left as the download showed
    // them), from what the start's readers read off the screen's thread: `kept` the head and
    // products (LocalDatabase::readAccountStart; empty: read here), `orders` the stored
    // orders (LocalDatabase::readOrderRecords); none of the replaced account's orders stay. A
    // product already shown keeps its record object, updated in place: the cart's lines point
    // at it. The counts are the documents the download left out (they break a reading rule;
    // their ids and reasons are on the console): leftOut() says so until the next download.
    // Throws StorageError when the kept account cannot be shown.
    void showKept(std::optional<StoredAccountStart> kept, PackedOrders orders, int productsLeftOut,
                  int ordersLeftOut);
    // Keeps an account given whole (replacing the stored one) and shows it as above.
    void keep(const StoredAccount& account);
    // The local database's file, for what writes it through a connection of its own.
    QString databasePath() const { return database_.path(); }
    // The stored account as live updates follow it (LiveAccount::fromDatabase).
    LiveAccount liveAccount() const;
    // What the last download left out, in words ("1 sale could not be read and is left
    // out"); empty when it read everything.
    QString leftOut() const { return leftOut_; }
    // The store and user records, for a download that has read them first.
    void showStoreAndUser(const FirestoreDocument& store, const FirestoreDocument& user);
    // Logout: the account goes; sales in the queue stay.
    void forget();
    // Live updates changed the product list: `products` is the new list, `cloudStock` the
    // stock text the cloud now holds for the products that changed, `removed` the products
    // that left it. The shown stock follows the same rule as a download's; then announces.
    void showLiveProducts(QList<ProductPtr> products, const QHash<QString, QString>& cloudStock,
                          const QStringList& removed);
    // The stock text a product document holds ("null" when it has none).
    static QString cloudStockOf(const FirestoreDocument& product);

    // The background check of a till that started from its database: is the link still
    // there. Retries while the cloud cannot be reached. When the query answers and no link of
    // this device is left, `unlink` takes over (the waiting sales are sent first, then the
    // linking screen is shown); when it is the stored link, `live` resumes from the stored
    // points, so only what changed meanwhile is read; another link is downloaded anew by
    // `download` (grant first, queue kept). A refusal (the account was replaced, the code is
    // not the till's any more, the grant cannot be written for the link that stands) sends
    // the till back to the linking screen through `unlink`, its sales kept.
    QCoro::Task<> refresh(FirestoreClient& client, AccountDownload& download, UnlinkFlow& unlink,
                          LiveUpdates& live, QString deviceId);

  Q_SIGNALS:
    void storedOrdersShown();
    void leftOutChanged();
    // After a start that showed a large catalogue's first products: the rest is shown (or
    // could not be read, which is on the console); the list is whole from here.
    void productsWhole();

  private:
    // What load() does; with Head::Shown the store and user holders are left as they are.
    enum class Head { ToShow, Shown };
    bool show(std::optional<StoredAccountStart> preloaded, Orders orders, Head storeAndUser);
    // The records of `fresh` already shown become the shown objects, updated in place.
    void keepShownRecords(QList<ProductPtr>& fresh) const;
    void onStockCommitted(const QList<CommittedStock>& stock);
    void applyShownStock();
    // The waiting units changed (a sale saved, sent or refused): the products concerned, and
    // an announcement only when a shown stock changed.
    void onUnsentUnitsChanged(const QSet<QString>& productIds);
    // The shown product of that id, found by its list position; null when it is not shown.
    ProductPtr shownProduct(const QString& productId);
    // The same for the records load() just set, whose stored stock texts are stockTexts_.
    void applyShownStockOfRecords();
    void showStoredOrders(PackedOrders stored, quint64 generation);
    // Appends the rest of the stored products to those a start showed first (the products
    // holder's completion): the read begun by readRestOfProducts(), waited for, or one made
    // now. Announces productsWhole().
    void showRestOfProducts();
    void forgetRestOfProducts();

    LocalDatabase& database_;
    SaleQueueStatus& status_;
    QString leftOut_;
    Holders holders_;
    // The stock text each product has in the cloud as last known, by product id.
    QHash<QString, QString>& storedStock();
    QHash<QString, QString> storedStock_;
    // Each shown product's list position by id, as the list last was; checked at each use.
    QHash<QString, qsizetype> productPositions_;
    // Products whose stored stock a sent sale just set, shown with the next waiting count.
    QSet<QString> committedUnshown_;
    // A start's stored stock, in the order of its products: made into storedStock_ when that
    // is first needed (a large catalogue's table is not built before the first frame).
    QList<ProductPtr> stockProducts_;
    QStringList stockTexts_;
    // The rest of a start's products: where it begins in the list (unset once shown or not
    // wanted), its reader and what it read.
    struct RestOfProducts {
        QList<ProductPtr> products;
        QString error;
    };
    static RestOfProducts readRestOfProducts(const QString& path, qint64 after);
    std::optional<qint64> restAfter_;
    std::thread productsReader_;
    std::optional<RestOfProducts> restRead_;
    // Between tries of refresh(); ended with this object.
    OwnedWait retryWait_{this};
    // The orders' reader; a download or a logout meanwhile makes what it read stale.
    std::thread ordersReader_;
    quint64 generation_ = 0;
    bool ordersShown_ = true;
    bool ordersReading_ = false;
};
