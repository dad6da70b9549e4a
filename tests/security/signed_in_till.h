#pragma once
// A till started with sign-in against its own emulator project with the shipped rules, and the
// phone of its store (the companion tool), for the tests of a till's link.

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

#include "app/main_window.h"
#include "app/my_app.h"
#include "app/startup.h"
#include "auth/link_binding.h"
#include "auth/mobile_syncer.h"
#include "checkout/checkout.h"
#include "checkout/payment_session.h"
#include "cloud/anonymous_sign_in.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "emulator_seed.h"
#include "fake_tray_icon.h"
#include "models/cart_item_model.h"
#include "navigation/widget_navigator.h"
#include "run_task.h"
#include "security_fixture.h"
#include "test_environment.h"

namespace link_life {

// The phone's part, by the companion tool with the emulator's administrator access.
inline bool companion(const QString& project, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("TALLIMO_FIRESTORE_PROJECT"), project);
    process.setProcessEnvironment(environment);
    process.start(QDir(QCoreApplication::applicationDirPath()).filePath("tallimo-companion"),
                  arguments);
    process.waitForFinished(120000);
    if (process.exitCode() != 0)
        qWarning().noquote() << process.readAllStandardError();
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

inline QString accountIdIn(const QString& folder) {
    QFile file(QDir(folder).filePath(QStringLiteral("account.json")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QJsonDocument::fromJson(file.readAll()).object().value("localId").toString();
}

// A till started with sign-in against its own project with the shipped rules, and the phone
// of its store.
struct SignedInTill {
    ScopedConfigDir config;
    QString project;
    ScopedEnv projectEnv;
    ScopedEnv authEnv;
    ScopedEnv printerEnv;
    std::unique_ptr<FirestoreClient> phone;
    std::shared_ptr<FakeTrayIcon> tray = std::make_shared<FakeTrayIcon>();
    std::unique_ptr<Startup> startup;

    SignedInTill(const QString& purpose, const QString& authHost)
        : project(emulator::freshProjectId(purpose)),
          projectEnv("TALLIMO_FIRESTORE_PROJECT", project.toUtf8()),
          authEnv("FIREBASE_AUTH_EMULATOR_HOST", authHost.toUtf8()),
          printerEnv("TALLIMO_PRINTER", "file:" + receipts().toUtf8()),
          phone(security::adminClient(project)) {}
    ~SignedInTill() {
        // A request the test no longer watches may still wait for its answer.
        if (startup && !QTest::qWaitFor([] { return idle(); }, 10000))
            qWarning("a request of the finished test is still unanswered");
    }
    static bool idle() {
        auto* signIn = Registry::current().find<AnonymousSignIn>();
        return Registry::get<FirestoreClient>().pendingRequests() == 0 &&
               (!signIn || !signIn->isSigningIn());
    }

    void start() {
        startup = std::make_unique<Startup>(QStringList{QStringLiteral("tallimo-pos")},
                                            Startup::Platform{tray, nullptr});
    }
    MyApp& app() { return *qobject_cast<MyApp*>(startup->window().root()); }
    WidgetNavigator& navigator() { return app().navigator(); }
    MobileSyncer* syncer() {
        QWidget* root = navigator().currentRoot();
        if (auto* alone = qobject_cast<MobileSyncer*>(root))
            return alone;
        return root ? root->findChild<MobileSyncer*>() : nullptr;
    }
    QString receipts() const {
        return QDir(config.path()).filePath(QStringLiteral("receipts.bin"));
    }
    QString accountId() const { return accountIdIn(config.path()); }
    // The account the phone's view of the database has the code registered to.
    QString registeredTo(const QString& code) {
        const std::vector<FirestoreDocument> found =
            runTask(phone->batchGet({{LinkBinding::kRegistrations, code}}));
        return found.front().exists ? found.front().field("uid")->toString() : QString();
    }
    bool released(const QString& code) {
        const std::vector<FirestoreDocument> found =
            runTask(phone->batchGet({{LinkBinding::kRegistrations, code}}));
        const FirestoreValue* flag =
            found.front().exists ? found.front().field(LinkBinding::kReleased) : nullptr;
        return flag && flag->toBool();
    }
};

// The till's first product with stock left, to sell.
inline ProductPtr firstProductInStock() {
    for (const ProductPtr& product : Registry::get<ProductsController>().products.value()) {
        if (product->quantity.toLongLong() > 0) {
            return product;
        }
    }
    return nullptr;
}

// Sells one unit of the first product in stock through the checkout; true once it is saved.
inline bool sellOne() {
    const ProductPtr sold = firstProductInStock();
    if (!sold)
        return false;
    const Money price = Money::parse(sold->price).value_or(Money::whole(1));
    Registry::get<CartController>().addToCart(std::make_shared<CartItemModel>(
        CartItemModel{sold, 1, price, Money(), QStringLiteral("1")}));
    std::shared_ptr<PaymentSession> payment = PaymentSession::create(
        price, Money(), price,
        std::make_unique<Checkout>(Registry::get<CheckoutServices>(), DialogHandle()));
    payment->cashController()->setText(price.text());
    QSignalSpy finished(payment.get(), &PaymentSession::checkoutFinished);
    payment->confirm();
    return (!finished.isEmpty() || finished.wait(30000)) && finished.front().front().toBool();
}

}  // namespace link_life
