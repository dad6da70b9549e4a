#pragma once

#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "checkout/payment_session.h"
#include "cloud/firestore_client.h"
#include "controllers/registry.h"
#include "fake_printer_link.h"
#include "fault_relay.h"
#include "models/cart_item_model.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "recording_navigator.h"
#include "storage/local_database.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"

// Console lines of one category ("tallimo.sale" unless told), captured for the test's lifetime.
class ConsoleCapture {
  public:
    explicit ConsoleCapture(const QByteArray& category = "tallimo.sale");
    ~ConsoleCapture();
    QStringList lines() const;
    // Index of the first line starting with `prefix`, or -1.
    qsizetype indexOf(const QString& prefix) const;
};

// One till against a fresh emulator project, put together as start-up does: the holders, a
// fixed clock, a recording navigator, preferences and the local database in a temporary
// folder, a fake printer link at the store's printer address, and the cloud client, which
// talks to the emulator through a fault relay. The sale queue is not started until asked.
class CheckoutFixture {
  public:
    explicit CheckoutFixture(const QString& purpose);
    ~CheckoutFixture();

    Registry& registry() { return scope_.registry(); }
    RecordingNavigator& navigator() { return *navigator_; }
    FakePrinterLink& printer() { return *printer_; }
    LocalPreferences& preferences() { return *preferences_; }
    FakeClock& clock() { return *clock_; }
    FaultRelay& relay() { return relay_; }
    LocalDatabase& database();
    SaleQueue& queue();
    SaleQueueStatus& status();
    const QString& projectId() const { return projectId_; }

    // Stores a product with the stock text `quantity` in the cloud and keeps the account
    // (store, user, products so far) on the till, as a download does; returns the till's
    // record of it.
    ProductPtr addProduct(const QString& id, const QString& quantity);
    CartItemPtr addLine(const ProductPtr& product, qint64 quantity, double price, double tax = 0);

    // Opens the payment dialog for the cart's amounts, as the pay button does.
    std::shared_ptr<PaymentSession> openPayment();
    // Confirms `cash` in the session (accepting it when short) and waits until its checkout
    // ends; true when saved.
    static bool pay(PaymentSession& session, const QString& cash);
    // A whole sale: one line of `units` of `product`, paid exactly.
    bool sell(const ProductPtr& product, qint64 units);

    // Starts the queue and waits until no sale waits; true when it got there.
    bool sendAll(int timeoutMs = 60000);

    // Every order document of the project, and one product's stored stock text (read
    // directly, not through the relay).
    std::vector<FirestoreDocument> orders();
    QString storedStock(const QString& productId);
    FirestoreClient& reader() { return *reader_; }

  private:
    Registry::Scope scope_;
    QTemporaryDir folder_;
    QString projectId_;
    FaultRelay relay_;
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<RecordingNavigator> navigator_;
    std::shared_ptr<FakePrinterLink> printer_;
    std::shared_ptr<LocalPreferences> preferences_;
    std::shared_ptr<FirestoreClient> reader_;
    std::vector<FirestoreDocument> products_;
};
