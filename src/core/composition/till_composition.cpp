/*
 * Puts the local side of the till together in steps, each taking its parts from the registry and
 * adding its own. The steps depend on each other: storage comes first, the return desk needs its
 * database and queue, and the checkout needs the order numbers made with the desk as well as the
 * returns book, which itself needs the desk. The unlink flow comes after the live updates are
 * registered. A part looked up too early ends the program at start-up, so a change in the order
 * shows at once.
 */
#include "composition/till_composition.h"

#include "auth/link_binding.h"
#include "checkout/checkout.h"
#include "checkout/counter_payment.h"
#include "checkout/order_numbers.h"
#include "checkout/receipt_printer.h"
#include "checkout/return_desk.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/firestore_client.h"
#include "composition/needed.h"
#include "controllers/cart_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"
#include "returns/returns_book.h"
#include "sale/parked_carts.h"
#include "shift/shift_book.h"
#include "stock/cart_stock_guard.h"
#include "storage/local_database.h"
#include "sync/live_status.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"

QString registerLocalStorage(Registry& registry, const QString& folder, BackoffTiming timing) {
    LocalDatabase::Opened opened = LocalDatabase::open(folder);
    // Ownership of the database moves into the registry here; the damage report stays behind in
    // `opened` and is returned at the end.
    LocalDatabase& database =
        registry.put(std::shared_ptr<LocalDatabase>(std::move(opened.database)));
    // Made before the queue and the local account, since both are handed this same status holder.
    SaleQueueStatus& status = registry.put(std::make_shared<SaleQueueStatus>());
    // Beside the queue's state the shell shows whether live updates hold.
    registry.put(std::make_shared<LiveStatus>());
    SaleQueue& queue = registry.put(
        std::make_shared<SaleQueue>(database, need<FirestoreClient>(registry), status, timing));
    // The account works on the same database, queue and status as the sale queue, and on the
    // holders it is given here, which is why the state holders must already be registered.
    registry.put(std::make_shared<LocalAccount>(
        database, queue, status,
        LocalAccount::Holders{need<StoreController>(registry), need<UserController>(registry),
                              need<ProductsController>(registry),
                              need<OrdersController>(registry)}));
    // Brings the status up to date with what the database already holds, such as sales left unsent
    // by an earlier run, before anything shows it.
    queue.refreshStatus();
    return opened.report;
}

void registerReturnDesk(Registry& registry) {
    // These numbers are registered as well as handed to the desk, because
    // registerCheckoutServices() looks them up again: returns and sales then draw on one object.
    OrderNumbers& numbers = registry.put(std::make_shared<OrderNumbers>(
        need<LocalPreferences>(registry), need<OrdersController>(registry)));
    // The services are given by position, so their order here has to follow the fields of
    // ReturnServices.
    registry.put(std::make_shared<ReturnDesk>(
        ReturnServices{need<LocalDatabase>(registry), need<SaleQueue>(registry),
                       need<Clock>(registry), numbers, need<ProductsController>(registry),
                       need<UserController>(registry), need<StoreController>(registry)}));
}

void registerCheckoutServices(Registry& registry) {
    // Fails at start-up unless registerReturnDesk() has run, as the order numbers are made there.
    OrderNumbers& numbers = need<OrderNumbers>(registry);
    CounterPayment& counter = registry.put(std::make_shared<CounterPayment>(need<Clock>(registry)));
    registry.put(std::make_shared<ParkedCarts>(
        need<LocalDatabase>(registry), need<CartController>(registry),
        need<ProductsController>(registry), need<Navigator>(registry), need<Clock>(registry)));
    // Another list by position: a service added to CheckoutServices needs its place here too. The
    // payment made above is passed on directly, so the checkout and whoever finds it in the
    // registry share one object.
    registry.put(std::make_shared<CheckoutServices>(CheckoutServices{
        need<LocalDatabase>(registry), need<SaleQueue>(registry), need<Navigator>(registry),
        need<Clock>(registry), need<ReceiptPrinter>(registry), need<LocalPreferences>(registry),
        need<CartController>(registry), need<ProductsController>(registry),
        need<OrdersController>(registry), need<UserController>(registry),
        need<StoreController>(registry), numbers, counter}));
    // The till's shifts; what waits goes again whenever the sale queue reaches the cloud.
    ShiftBook& shifts = registry.put(std::make_shared<ShiftBook>(
        ShiftBook::Services{need<LocalDatabase>(registry), need<FirestoreClient>(registry),
                            need<OrdersController>(registry), need<StoreController>(registry),
                            need<UserController>(registry), need<Clock>(registry),
                            numbers.tillCode(), need<ReturnsBook>(registry)}));
    // The shift book is the context object, so the connection ends with it and a later idle signal
    // cannot reach a destroyed book.
    QObject::connect(&need<SaleQueue>(registry), &SaleQueue::idle, &shifts, [&shifts] {
        startDetached(shifts.sendWaiting(), &shifts, lcSale(), "sending the waiting shifts");
    });
    // The cart never holds more than the shown stock, whichever change lowered it.
    registry.put(std::make_shared<CartStockGuard>(need<ProductsController>(registry),
                                                  need<CartController>(registry),
                                                  need<Navigator>(registry)));
}

void registerUnlinkFlow(Registry& registry, UnlinkFlow::Confirm confirm) {
    LiveUpdates& live = need<LiveUpdates>(registry);
    // The sign-in is looked up with find() and not need(): it may be missing, and the binding then
    // gets a null pointer instead of the program ending.
    UnlinkFlow& flow = registry.put(std::make_shared<UnlinkFlow>(UnlinkFlow::Services{
        need<SaleQueue>(registry), need<SaleQueueStatus>(registry), need<LocalAccount>(registry),
        need<LocalPreferences>(registry), need<Navigator>(registry), live,
        need<FirestoreClient>(registry),
        LinkBinding(need<FirestoreClient>(registry), registry.find<AnonymousSignIn>()),
        std::move(confirm)}));
    // A link deleted from the phone enters the flow here, without the cashier having asked for a
    // logout.
    QObject::connect(&live, &LiveUpdates::linkDeleted, &flow, &UnlinkFlow::linkGone);
}
