#include "checkout_fixture.h"

#include <QPointer>
#include <QSignalSpy>
#include <QTcpSocket>
#include <QTest>

#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/store_controller.h"
#include "controllers/text_editing_controller.h"
#include "controllers/user_controller.h"
#include "emulator_seed.h"
#include "money_testing.h"
#include "run_task.h"
#include "test_environment.h"

namespace {
QStringList* captured = nullptr;
QtMessageHandler previousHandler = nullptr;

void captureSaleLine(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (captured && context.category && QByteArray(context.category) == "tallimo.sale") {
        captured->append(text);
    }
    previousHandler(type, context, text);
}
}  // namespace

SaleConsoleCapture::SaleConsoleCapture() {
    captured = new QStringList;
    previousHandler = qInstallMessageHandler(captureSaleLine);
}

SaleConsoleCapture::~SaleConsoleCapture() {
    qInstallMessageHandler(previousHandler);
    delete captured;
    captured = nullptr;
}

QStringList SaleConsoleCapture::lines() const {
    return *captured;
}

qsizetype SaleConsoleCapture::indexOf(const QString& prefix) const {
    for (qsizetype i = 0; i < captured->size(); ++i) {
        if (captured->at(i).startsWith(prefix)) {
            return i;
        }
    }
    return -1;
}

LostAnswers::LostAnswers() {
    server_.listen(QHostAddress::LocalHost);
    connect(&server_, &QTcpServer::newConnection, this, &LostAnswers::relay);
}

std::shared_ptr<FirestoreClient> LostAnswers::client(const QString& projectId) const {
    FirestoreConfig config = emulator::config(projectId);
    config.emulatorHost = QStringLiteral("127.0.0.1:%1").arg(server_.serverPort());
    return std::make_shared<FirestoreClient>(config);
}

void LostAnswers::relay() {
    while (QTcpSocket* till = server_.nextPendingConnection()) {
        const QStringList host = emulator::config({}).emulatorHost.split(QLatin1Char(':'));
        auto* emulatorSide = new QTcpSocket(till);
        emulatorSide->connectToHost(host.value(0), host.value(1).toUShort());
        QPointer<QTcpSocket> tillSide(till);
        connect(till, &QTcpSocket::readyRead, emulatorSide,
                [till, emulatorSide] { emulatorSide->write(till->readAll()); });
        connect(emulatorSide, &QTcpSocket::readyRead, till, [tillSide, emulatorSide] {
            emulatorSide->readAll();
            if (tillSide) {
                tillSide->abort();
                tillSide->deleteLater();
            }
        });
        connect(till, &QTcpSocket::disconnected, till, &QObject::deleteLater);
    }
}

CheckoutFixture::CheckoutFixture(const QString& purpose)
    : projectId_(emulator::freshProjectId(purpose)) {
    Registry& registry = scope_.registry();
    clock_ = std::make_shared<FakeClock>(QDateTime(QDate(2024, 5, 1), QTime(14, 3, 27, 123)));
    registry.put<Clock>(clock_);
    registerStateHolders(registry, *clock_);
    navigator_ = std::make_shared<RecordingNavigator>();
    registry.put<Navigator>(navigator_);
    printer_ = std::make_shared<FakePrinterLink>();
    registry.put<PrinterLink>(printer_);
    preferences_ = std::make_shared<LocalPreferences>(folder_.path());
    preferences_->load();
    registry.put(preferences_);
    client_ = std::make_shared<FirestoreClient>(emulator::config(projectId_));
    reader_ = client_;
    registry.put(client_);

    Registry::get<UserController>().user.set(std::make_shared<UserModel>(
        UserModel{QStringLiteral("user-1"), QStringLiteral("Ann"), {}, {}}));
    auto store = std::make_shared<StoreModel>();
    store->storeId = QStringLiteral("store-1");
    store->name = QStringLiteral("Corner Shop");
    store->printerMac = printer_->devices.front().address;
    Registry::get<StoreController>().store.set(store);
}

CheckoutFixture::~CheckoutFixture() {
    // A stock transaction begun by the last opening may still wait for its answer.
    if (!QTest::qWaitFor([this] { return reader_->pendingRequests() == 0; }, 5000)) {
        qWarning("a request of the finished test is still unanswered");
    }
}

ProductPtr CheckoutFixture::addProduct(const QString& id, const QString& quantity) {
    emulator::seed(*reader_, QStringLiteral("product"), id,
                   {{QStringLiteral("name"), emulator::str(id)},
                    {QStringLiteral("quantity"), emulator::str(quantity)},
                    {QStringLiteral("stock_quantity"), emulator::str(quantity)}});
    auto product = std::make_shared<ProductModel>();
    product->productId = id;
    product->name = id;
    product->quantity = quantity;
    product->stockQuantity = quantity;
    Registry::get<ProductsController>().products.ref().append(product);
    return product;
}

CartItemPtr CheckoutFixture::addLine(const ProductPtr& product, qint64 quantity, double price,
                                     double tax) {
    auto line = std::make_shared<CartItemModel>(
        CartItemModel{product, quantity, kwacha(price), kwacha(tax), QString::number(quantity)});
    Registry::get<CartController>().addToCart(line);
    return line;
}

std::shared_ptr<PaymentSession> CheckoutFixture::openPayment() {
    Money subtotal;
    Money tax;
    for (const CartItemPtr& line : Registry::get<CartController>().cartItems.value()) {
        subtotal += line->price * line->quantity;
        tax += line->tax * line->quantity;
    }
    navigator_->showDialog({QStringLiteral("payment"), {}, {}, {}, true, {}});
    auto session = PaymentSession::create(subtotal + tax, tax, subtotal);
    session->setDialogOpen(true);
    return session;
}

bool CheckoutFixture::pay(PaymentSession& session, const QString& cash) {
    session.cashController()->setText(cash);
    QSignalSpy finished(&session, &PaymentSession::checkoutFinished);
    session.confirm();
    if (!finished.wait(60000)) {
        qWarning("the checkout did not finish");
        return false;
    }
    return finished.front().front().toBool();
}

void CheckoutFixture::dismiss(std::shared_ptr<PaymentSession>& session) {
    navigator_->closeTop();
    session->setDialogOpen(false);
    session.reset();
}

std::vector<FirestoreDocument> CheckoutFixture::orders() {
    return runTask(reader_->query(QStringLiteral("order"), {}));
}

QString CheckoutFixture::storedStock(const QString& productId) {
    const FirestoreDocument product = runTask(reader_->get(QStringLiteral("product"), productId));
    const FirestoreValue* quantity = product.field(QStringLiteral("quantity"));
    return quantity ? quantity->textForm() : QStringLiteral("(missing)");
}

void CheckoutFixture::useClient(std::shared_ptr<FirestoreClient> client) {
    client_ = client ? std::move(client) : reader_;
    scope_.registry().put(client_);
}
