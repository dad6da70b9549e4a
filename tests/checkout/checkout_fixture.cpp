/*
 * Builds one till for a test and drives it as a cashier would. The constructor fills a scoped
 * registry with a fixed clock, recording and fake devices, preferences, the cloud client and the
 * local till; the helpers below fetch what they need from it. A sale runs through addProduct,
 * addLine, openPayment and pay in that order, and sendAll then starts the queue and waits for it.
 * Two cloud clients are kept apart: the till's goes through relay_, while reader_ goes straight to
 * the emulator, so seeding and checking neither meet the faults nor add to the relay's counts.
 */
#include "checkout_fixture.h"

#include <QSignalSpy>
#include <QTest>

#include "components/network_image_cache.h"
#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/text_editing_controller.h"
#include "emulator_seed.h"
#include "helpers/methods.h"
#include "images/image_loader.h"
#include "local_till.h"
#include "money_testing.h"
#include "platform/sale_sounds.h"
#include "recording_sound_player_factory.h"
#include "run_task.h"
#include "sale/cart_rules.h"
#include "store_documents.h"
#include "sync/local_account.h"
#include "test_environment.h"

namespace {
// Kept at file level because a Qt message handler is a plain function with no object to hold its
// state. There is one set for the whole process, so two ConsoleCapture objects must not be alive
// at once.
QStringList* captured = nullptr;
QByteArray capturedCategory;
QtMessageHandler previousHandler = nullptr;

// The category must match exactly, so a subcategory is not captured. Each line, matched or not, is
// passed on to the earlier handler and still reaches the test log.
void captureLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (captured && context.category && QByteArray(context.category) == capturedCategory) {
        captured->append(text);
    }
    previousHandler(type, context, text);
}

}  // namespace

ConsoleCapture::ConsoleCapture(const QByteArray& category) {
    captured = new QStringList;
    capturedCategory = category;
    previousHandler = qInstallMessageHandler(captureLine);
}

ConsoleCapture::~ConsoleCapture() {
    // The old handler goes back first; with the steps swapped, a message arriving in between would
    // be appended to a deleted list.
    qInstallMessageHandler(previousHandler);
    delete captured;
    captured = nullptr;
}

QStringList ConsoleCapture::lines() const {
    return *captured;
}

qsizetype ConsoleCapture::indexOf(const QString& prefix) const {
    for (qsizetype i = 0; i < captured->size(); ++i) {
        if (captured->at(i).startsWith(prefix)) {
            return i;
        }
    }
    return -1;
}

CheckoutFixture::CheckoutFixture(const QString& purpose)
    : projectId_(emulator::freshProjectId(purpose)) {
    Registry& registry = scope_.registry();
    // Tests rely on this exact time: it gives the order number ORD-20240501140327, cut to the
    // second, and the datetime text with its 123 milliseconds. It stands still until a test calls
    // advance().
    clock_ = std::make_shared<FakeClock>(QDateTime(QDate(2024, 5, 1), QTime(14, 3, 27, 123)));
    registry.put<Clock>(clock_);
    registerStateHolders(registry, *clock_);
    navigator_ = std::make_shared<RecordingNavigator>();
    registry.put<Navigator>(navigator_);
    printer_ = std::make_shared<FakePrinterLink>();
    registry.put<PrinterLink>(printer_);
    // The sale screen plays its sounds into a list, not the speakers.
    registerSaleSounds(registry, std::make_shared<RecordingSoundPlayerFactory>());
    preferences_ = std::make_shared<LocalPreferences>(folder_.path());
    preferences_->load();
    registry.put(preferences_);
    registerPictureServices(registry, std::make_shared<ImageLoader>());
    registry.put(relay_.client(projectId_));
    // Uses the same project as the relay's client, so what the till sends is what orders() and
    // storedStock() read back.
    reader_ = std::make_shared<FirestoreClient>(emulator::config(projectId_));
    installLocalTill(registry, folder_.path(), quickBackoff());
}

CheckoutFixture::~CheckoutFixture() {
    // A stock transaction begun by the last opening may still wait for its answer.
    if (!QTest::qWaitFor([this] { return reader_->pendingRequests() == 0; }, 5000)) {
        qWarning("a request of the finished test is still unanswered");
    }
}

LocalDatabase& CheckoutFixture::database() {
    return Registry::get<LocalDatabase>();
}

SaleQueue& CheckoutFixture::queue() {
    return Registry::get<SaleQueue>();
}

SaleQueueStatus& CheckoutFixture::status() {
    return Registry::get<SaleQueueStatus>();
}

// Seeds the product, reads back its update time, then hands the till the whole account again.
// products_ grows with each call, so the account given for a second product still carries the
// first. Nothing here replaces an earlier entry, so add each id once.
ProductPtr CheckoutFixture::addProduct(const QString& id, const QString& quantity) {
    const FirestoreFields fields =
        store_documents::product(QStringLiteral("store-1"), id, quantity);
    emulator::seed(*reader_, QStringLiteral("product"), id, fields);
    FirestoreDocument kept = store_documents::document(QStringLiteral("product"), id, fields);
    // With the version the cloud holds, as a download keeps it.
    kept.updateTime = runTask(reader_->get(QStringLiteral("product"), id)).updateTime;
    products_.push_back(kept);

    StoredAccount account;
    account.linkId = QStringLiteral("link-1");
    account.store = store_documents::document(
        QStringLiteral("store"), QStringLiteral("store-1"),
        store_documents::store(QStringLiteral("Corner Shop"), QStringLiteral("owner@shop.example"),
                               printer_->devices.front().address));
    account.user = store_documents::document(
        QStringLiteral("users"), QStringLiteral("user-1"),
        store_documents::user(QStringLiteral("Ann"), QStringLiteral("ann@shop.example")));
    account.products = products_;
    LocalAccount& local = Registry::get<LocalAccount>();
    local.keep(account);
    local.showStoreAndUser(account.store, account.user);
    // Hands out the controller's own object rather than a copy, so a test can watch its quantity
    // change as sales are saved and sent.
    for (const ProductPtr& product : Registry::get<ProductsController>().products.value()) {
        if (product->productId == id) {
            return product;
        }
    }
    return nullptr;
}

CartItemPtr CheckoutFixture::addLine(const ProductPtr& product, qint64 quantity, double price,
                                     double tax) {
    auto line = std::make_shared<CartItemModel>(
        CartItemModel{product, quantity, kwacha(price), kwacha(tax), QString::number(quantity)});
    Registry::get<CartController>().addToCart(line);
    return line;
}

std::shared_ptr<PaymentSession> CheckoutFixture::openPayment() {
    const CartController& cart = Registry::get<CartController>();
    const sale::CartAmounts due = sale::cartAmounts(cart.cartItems.value(), cart.cartDiscount);
    // Success is judged by whether the navigator recorded one more payment. Without this count, a
    // dialog that failed to open would hand back the session of an earlier sale.
    const qsizetype before = navigator_->payments.size();
    Methods methods;
    methods.payNowModal(due.total, due.tax, due.subtotal);
    if (navigator_->payments.size() == before) {
        qWarning("the payment dialog did not open");
        return nullptr;
    }
    return navigator_->payments.last().session;
}

bool CheckoutFixture::pay(PaymentSession& session, const QString& cash) {
    session.cashController()->setText(cash);
    // The spy must exist before confirm(), because the checkout may finish inside that call. The
    // signal is then already recorded, and wait() would spend its 30 seconds on a second one,
    // hence the isEmpty() check first.
    QSignalSpy finished(&session, &PaymentSession::checkoutFinished);
    session.confirm();
    if (session.askingShort.value()) {
        session.confirm();  // the cashier accepts the cash short
    }
    if (finished.isEmpty() && !finished.wait(30000)) {
        qWarning("the checkout did not finish");
        return false;
    }
    return finished.front().front().toBool();
}

bool CheckoutFixture::sell(const ProductPtr& product, qint64 units) {
    addLine(product, units, 10);
    const std::shared_ptr<PaymentSession> session = openPayment();
    // The line is priced at 10 without tax, so 3 units are paid with the text "30" and leave no
    // change. A dialog that did not open gives false.
    return session && pay(*session, QString::number(units * 10));
}

// A sale refused for good does not count as waiting, so true does not by itself mean that each
// sale became an order in the cloud.
bool CheckoutFixture::sendAll(int timeoutMs) {
    queue().start();
    return runTask(queue().drained(std::chrono::milliseconds(timeoutMs)));
}

std::vector<FirestoreDocument> CheckoutFixture::orders() {
    return runTask(reader_->query(QStringLiteral("order"), {}));
}

QString CheckoutFixture::storedStock(const QString& productId) {
    const FirestoreDocument product = runTask(reader_->get(QStringLiteral("product"), productId));
    const FirestoreValue* quantity = product.field(QStringLiteral("quantity"));
    return quantity ? quantity->textForm() : QStringLiteral("(missing)");
}
