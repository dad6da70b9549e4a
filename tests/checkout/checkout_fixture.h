#pragma once

#include <QMutex>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <memory>

#include "checkout/payment_session.h"
#include "cloud/firestore_client.h"
#include "controllers/registry.h"
#include "fake_printer_link.h"
#include "models/cart_item_model.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "recording_navigator.h"

// Console lines of the sale ("tallimo.sale"), captured for the test's lifetime.
class SaleConsoleCapture {
  public:
    SaleConsoleCapture();
    ~SaleConsoleCapture();
    QStringList lines() const;
    // Index of the first line starting with `prefix`, or -1.
    qsizetype indexOf(const QString& prefix) const;
};

// A way to the emulator on which every request arrives but no answer comes back: the
// connection is cut as soon as the emulator starts answering, as when the network drops
// right after a request went out.
class LostAnswers : public QObject {
  public:
    LostAnswers();
    // A client of `projectId` that talks to the emulator through here.
    std::shared_ptr<FirestoreClient> client(const QString& projectId) const;

  private:
    void relay();
    QTcpServer server_;
};

// One till against a fresh emulator project: the holders, a fixed clock, a recording
// navigator, preferences in a temporary folder, a fake printer link at the store's printer
// address and the cloud client.
class CheckoutFixture {
  public:
    explicit CheckoutFixture(const QString& purpose);
    ~CheckoutFixture();

    Registry& registry() { return scope_.registry(); }
    FirestoreClient& client() { return *client_; }
    RecordingNavigator& navigator() { return *navigator_; }
    FakePrinterLink& printer() { return *printer_; }
    LocalPreferences& preferences() { return *preferences_; }
    FakeClock& clock() { return *clock_; }
    const QString& projectId() const { return projectId_; }

    // Stores a product with the stock text `quantity` and loads it into the products list.
    ProductPtr addProduct(const QString& id, const QString& quantity);
    CartItemPtr addLine(const ProductPtr& product, qint64 quantity, double price, double tax = 0);

    // Opens the payment dialog for the cart's amounts, as the pay button does.
    std::shared_ptr<PaymentSession> openPayment();
    // Confirms `cash` in the session and waits until its checkout ends; true when stored.
    static bool pay(PaymentSession& session, const QString& cash);
    // The cashier clicks outside the dialog: it closes and its session goes.
    void dismiss(std::shared_ptr<PaymentSession>& session);

    // Every order document of the project, and one product's stored stock text.
    std::vector<FirestoreDocument> orders();
    QString storedStock(const QString& productId);

    // Points the till at another client (e.g. one that cannot reach the database); null
    // brings back the till's own.
    void useClient(std::shared_ptr<FirestoreClient> client);

  private:
    Registry::Scope scope_;
    QTemporaryDir folder_;
    QString projectId_;
    std::shared_ptr<FakeClock> clock_;
    std::shared_ptr<RecordingNavigator> navigator_;
    std::shared_ptr<FakePrinterLink> printer_;
    std::shared_ptr<LocalPreferences> preferences_;
    std::shared_ptr<FirestoreClient> client_;
    std::shared_ptr<FirestoreClient> reader_;
};
