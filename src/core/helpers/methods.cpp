/*
 * Gives the screens one place to ask for sale actions, and hands each request to the checkout,
 * catalogue or message code. Collaborators are looked up in the Registry at each call, so they
 * must be registered by then or the program ends. Printing and opening the drawer start detached
 * and return nothing to the caller, while sendSMS and payNow return a task to await.
 */
#include "helpers/methods.h"

#include "checkout/checkout.h"
#include "checkout/sale_actions.h"
#include "cloud/sms_gateway.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "platform/start_detached.h"
#include "sale/discount.h"
#include "sale/sale_catalog.h"
#include "settings/app_settings.h"

Methods::Methods(QObject* parent) : QObject(parent) {}

QCoro::Task<> Methods::sendSMS(QString recipient) {
    // The settings are copied now: the caller may be gone before the post ends.
    return sendLinkSms(Registry::get<AppSettings>(), std::move(recipient));
}

ProductPtr Methods::searchProductByBarcode(const QString& code) const {
    return Registry::get<SaleCatalog>().productByBarcode(code);
}

void Methods::reprintLastReceipt() {
    startDetached(checkout::reprintLastReceipt(Registry::get<CheckoutServices>()), this, lcSale(),
                  "reprinting the last receipt");
}

void Methods::printReturnReceipt(const FirestoreFields& refund) {
    startDetached(checkout::printReturnReceipt(Registry::get<CheckoutServices>(), refund), this,
                  lcSale(), "printing the return receipt");
}

std::optional<int> Methods::cashierDiscountLimit() const {
    const CheckoutServices& services = Registry::get<CheckoutServices>();
    const UserPtr user = services.user.user.value();
    const StorePtr store = services.store.store.value();
    // Without a user or store, a default-constructed model stands in, so the limit can be asked
    // for before either is set.
    return sale::cashierLimit(services.preferences, user ? *user : UserModel{},
                              store ? *store : StoreModel{});
}

void Methods::openDrawer(QString reason) {
    startDetached(
        checkout::openDrawerWithoutSale(Registry::get<CheckoutServices>(), std::move(reason)), this,
        lcSale(), "opening the drawer");
}

// The three amounts share one type, so the compiler does not notice a swap: total, tax, subtotal.
void Methods::payNowModal(Money total, Money tax, Money subtotal) {
    checkout::openPaymentDialog(Registry::get<CheckoutServices>(), total, tax, subtotal);
}

// A plain function, not a coroutine: the registry lookup happens at the call, before the task is
// returned.
QCoro::Task<bool> Methods::payNow(QString cashText, QString changeText, Money total, Money tax,
                                  Money subtotal) {
    return checkout::payCash(Registry::get<CheckoutServices>(), std::move(cashText),
                             std::move(changeText), total, tax, subtotal);
}
