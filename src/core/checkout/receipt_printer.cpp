/*
 * Sends receipts, return receipts and the drawer kick through one print cycle, without keeping the
 * outcome of a job.
 */
#include "checkout/receipt_printer.h"

#include "controllers/store_controller.h"

QCoro::Task<bool> StorePrinter::print(OrderPtr receipt) {
    return cycle_.printReceipt(std::move(receipt));
}

QCoro::Task<bool> StorePrinter::printReturn(const FirestoreFields& refund) {
    return cycle_.printReturn(refund);
}

QCoro::Task<bool> StorePrinter::kickDrawer() {
    const StorePtr store = store_.store.value();
    // Read at each kick, so a printer address the store gains or loses later counts without
    // rebuilding this object.
    const bool printerSet = !printerSetting_.isEmpty() || (store && !store->printerMac.isEmpty());
    if (!drawer_.kicks(printerSet)) {
        co_return false;
    }
    co_return co_await cycle_.printDocument(escpos::drawerKick(drawer_),
                                            QStringLiteral("the drawer kick"),
                                            /*showOverlay*/ false);
}
