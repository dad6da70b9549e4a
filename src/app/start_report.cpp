/*
 * Prints a stamped line for each start-up milestone and ends the program after the last one due.
 * Each milestone's handler prints first and then checks one shared condition, so they may arrive
 * in any order.
 */
#include "app/start_report.h"

#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>

#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "controllers/products_controller.h"
#include "sync/local_account.h"

namespace {
void report(const char* what) {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // Flushed at once, since output to a pipe is otherwise held in a buffer.
    std::printf("%s %lld\n", what, static_cast<long long>(std::chrono::nanoseconds(now).count()));
    std::fflush(stdout);
}
}  // namespace

void reportStartIfAsked(Startup& startup) {
    if (!qEnvironmentVariableIsSet("TALLIMO_REPORT_FIRST_FRAME")) {
        return;
    }
    LocalAccount* account = startup.registry().find<LocalAccount>();
    ProductsController* products = startup.registry().find<ProductsController>();
    // Shared by the handlers, which run after this function has returned.
    auto framed = std::make_shared<bool>(false);
    const auto exitWhenDone = [account, products, framed] {
        // An absent account or products holder counts as done, so a window without them ends after
        // its first frame.
        if (*framed && (!account || account->ordersShown()) &&
            (!products || products->listComplete())) {
            // Exits from a later turn of the event loop, so the handler running now can finish
            // first.
            QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
        }
    };
    // A list already complete gets no handler and therefore no line.
    if (account && products && !products->listComplete()) {
        QObject::connect(account, &LocalAccount::productsWhole, account, [exitWhenDone] {
            report("products-whole");
            exitWhenDone();
        });
    }
    if (account && !account->ordersShown()) {
        QObject::connect(account, &LocalAccount::storedOrdersShown, account, [exitWhenDone] {
            report("orders-shown");
            exitWhenDone();
        });
    }
    afterFirstFrame(startup.window(), [exitWhenDone, framed] {
        report("first-frame");
        *framed = true;
        exitWhenDone();
    });
}
