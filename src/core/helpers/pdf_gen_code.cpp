/*
 * Fills one report with the store's name, phone and email, the listed sales and the current local
 * year, then waits for it to be printed.
 */
#include "helpers/pdf_gen_code.h"

#include <exception>

#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "logging.h"
#include "platform/clock.h"
#include "platform/print_dialog_bridge.h"

QCoro::Task<> generateSalesHistoryPdf(QList<OrderPtr> sales, QString rangeText, const Clock& clock,
                                      PrintDialogBridge& printDialog) {
    try {
        const StorePtr store = Registry::get<StoreController>().store.value();
        SalesReport report;
        report.storeName = store->name;
        report.storePhone = store->phone;
        report.storeEmail = store->email;
        report.rangeText = std::move(rangeText);
        report.sales = std::move(sales);
        report.year = clock.nowLocal().date().year();
        co_await printSalesReport(printDialog, std::move(report));
    } catch (const std::exception& error) {
        // The exception stops here, so the awaiting caller resumes normally and learns of the
        // failure from the log alone.
        qCWarning(lcReport).noquote() << "Sales report failed:" << error.what();
    }
}
