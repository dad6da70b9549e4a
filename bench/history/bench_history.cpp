// Times the sales-history page with a large order list: the first drawing and then range
// choices, each from setting the range to the repainted page; then the statistics page's
// period choices and Home's figures over the same orders, each beside the same figures
// counted over every order held unpacked (as the pages counted them before the orders were
// kept packed).
// Usage: tallimo-bench-history [--orders N] [--screenshot file.png]
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "charts.h"
#include "components/network_image_cache.h"
#include "composition/state_holders.h"
#include "controllers/functionality_controller.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "fake_file_chooser.h"
#include "fake_print_dialog_bridge.h"
#include "history/date_range_selection.h"
#include "idle_return_desk.h"
#include "images/image_loader.h"
#include "overview/home_figures.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "printing/file_printer_link.h"
#include "printing/print_cycle.h"
#include "recording_navigator.h"
#include "sale/sale_catalog.h"
#include "settings/app_settings.h"
#include "stats/chart_orders.h"
#include "stats/month_totals.h"
#include "stats/statistics_window.h"
#include "storage/local_database.h"
#include "views/dashboard/anchor.h"
#include "views/orders/order_history.h"
#include "views/stats/stats.h"

namespace {
// Makes orders 613 seconds apart, so 100000 of them cover about 709 days. All values follow from
// the index, so equal arguments give equal lists.
QList<OrderPtr> makeOrders(int count, const QDateTime& first) {
    QList<OrderPtr> orders;
    orders.reserve(count);
    const QString customer = QStringLiteral("Ann Banda");
    for (int i = 0; i < count; ++i) {
        auto order = std::make_shared<OrderModel>();
        const QDateTime at = first.addSecs(static_cast<qint64>(i) * 613);  // ~2 years in all
        // The number is the order's time to the second; with 613 seconds between orders no two are
        // alike.
        order->orderNo = QStringLiteral("ORD-") + at.toString(QStringLiteral("yyyyMMddHHmmss"));
        order->datetime = at.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
        // Totals go from 10 to 99 and then repeat. Cash is 100, so the change below is never less
        // than 1.
        order->total = Money::whole(10 + i % 90);
        order->tax = Money::fromUnits(16, 1);
        order->subtotal = order->total - order->tax;
        order->cash = Money::whole(100);
        order->change = order->cash - order->total;
        order->products = {{QStringLiteral("p1"), QStringLiteral("2")},
                           {QStringLiteral("p2"), QStringLiteral("1")}};
        // Orders 0, 7, 14 and so on share one customer; the others keep the model's default.
        if (i % 7 == 0) {
            order->customer = customer;
        }
        // Stored in download order, not by time.
        orders.append(order);
    }
    // Turns round the first half only: ten orders end up as 4, 3, 2, 1, 0, 5, 6, 7, 8, 9. Code
    // that relied on the list being sorted by time would give wrong figures here.
    std::reverse(orders.begin(), orders.begin() + count / 2);
    return orders;
}
// Sorts its own copy and takes the middle sample; with an even count that is the upper of the two
// middle ones, index 2 of 4. The list must not be empty.
double medianOf(std::vector<double> samples) {
    std::sort(samples.begin(), samples.end());
    return samples[samples.size() / 2];
}

double msSince(const QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
}  // namespace

int main(int argc, char** argv) {
    // Has to be set before QApplication is built, which chooses the platform then. A platform set
    // by the caller is kept, so the pages can also be drawn on a real display.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QLoggingCategory::setFilterRules(QStringLiteral("tallimo.history.info=false"));
    int count = 100000;
    QString screenshot;
    const QStringList args = app.arguments();
    // Stops one short of the end, so an option always has a value after it; an option given as the
    // last argument is ignored.
    for (qsizetype i = 1; i + 1 < args.size(); ++i) {
        if (args.at(i) == QStringLiteral("--orders"))
            count = args.at(i + 1).toInt();
        if (args.at(i) == QStringLiteral("--screenshot"))
            screenshot = args.at(i + 1);
    }

    Registry::Scope scope;
    // A fixed time instead of the real one, so that periods counted back from now cover the same
    // orders in each run. It lies near the end of the default list.
    auto clock = std::make_shared<FakeClock>(QDateTime(QDate(2025, 12, 1), QTime(9, 0)));
    scope.registry().put<Clock>(clock);
    registerStateHolders(scope.registry(), *clock);
    auto& functionality = Registry::get<FunctionalityController>();
    // Filled before the timer starts, so making and storing the orders is not part of the first
    // drawing.
    Registry::get<OrdersController>().orders.set(
        makeOrders(count, QDateTime(QDate(2024, 1, 1), QTime(7, 0))));
    functionality.startDate.set(DateRangeSelection::startBoundOf(QDate(2024, 3, 1)));
    functionality.endDate.set(DateRangeSelection::endBoundOf(QDate(2024, 4, 30)));

    QElapsedTimer timer;
    // Starts ahead of the services, so the first drawing's time also includes opening the database
    // and building what the page needs.
    timer.start();
    // Nothing prints here: the page is only drawn.
    FilePrinterLink printer(QDir::temp().filePath(QStringLiteral("bench-history-receipts")));
    RecordingNavigator navigator;
    QtSalesCharts charts;
    FakeFileChooser files;
    FakePrintDialogBridge printDialog;
    QTemporaryDir preferencesFolder;
    // Preferences and database live in temporary folders, so a run starts from empty ones and
    // leaves the user's own files alone.
    LocalPreferences preferences(preferencesFolder.path());
    const AppSettings settings;
    // The sale screen's part is not drawn here, but the page's services carry it.
    SaleCatalog catalog(Registry::get<ProductsController>());
    ImageLoader images;
    NetworkImageCache pictures(images);
    QTemporaryDir databaseFolder;
    std::unique_ptr<LocalDatabase> database = LocalDatabase::open(databaseFolder.path()).database;
    IdleReturnDesk returns(*database, preferences, *clock);
    // All that the page is given was declared before it, so it is destroyed after the page. Keep
    // that order when adding a service.
    OrderHistory page(PageServices{
        PrintServices{printer, navigator, *clock, Registry::get<StoreController>(),
                      Registry::get<UserController>(), Registry::get<ProductsController>()},
        {navigator, *clock, preferences, catalog, pictures, returns.desk()},
        charts,
        files,
        printDialog,
        preferences,
        settings});
    page.resize(1200, 800);
    page.show();
    // Runs the events that showing the page has queued, such as layouts; repaint() then paints at
    // once instead of at some later turn of the event loop.
    QCoreApplication::processEvents();
    page.repaint();
    const double firstMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;

    std::vector<double> samples;
    for (int i = 0; i < 40; ++i) {
        // Each choice begins 17 days after the one before and ends 60 days after its start, so
        // neighbouring ranges overlap but are never equal. Choice 2 starts 34 days after the first
        // and ends on day 94.
        const QDate start = QDate(2024, 1, 1).addDays(qint64(i) * 17);
        timer.restart();
        functionality.startDate.set(DateRangeSelection::startBoundOf(start));
        functionality.endDate.set(DateRangeSelection::endBoundOf(start.addDays(60)));
        page.redraw();
        // Delayed layouts of the views and the chip run before the page is painted.
        QCoreApplication::processEvents();
        page.repaint();
        samples.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    }
    // Sorted in place, so the middle element is the median and the last one the worst; both are
    // read in the printing below.
    std::sort(samples.begin(), samples.end());
    // For comparison: parsing and filtering the whole list again, as the orders holder does.
    timer.restart();
    // The range is still that of the last choice, so this count can be held against the number of
    // orders the page lists.
    const qsizetype direct =
        Registry::get<OrdersController>()
            .filterOrdersByDateRange(functionality.startDate.value(), functionality.endDate.value())
            .size();
    const double directMs = static_cast<double>(timer.nsecsElapsed()) / 1e6;
    std::printf("orders: %d, listed in the last range: %d\n", count, page.shownCount());
    std::printf("first drawing: %.1f ms\n", firstMs);
    std::printf("range choice -> page redrawn: median %.2f ms, worst %.2f ms (40 choices)\n",
                samples[samples.size() / 2], samples.back());
    std::printf("for comparison, filterOrdersByDateRange over the whole list: %.1f ms (%lld)\n",
                directMs, static_cast<long long>(direct));
    if (!screenshot.isEmpty())
        page.grab().save(screenshot);

    // The statistics page over the same orders: each period chosen until the page is drawn.
    const PackedOrders& packed = Registry::get<OrdersController>().orders.value();
    // Building the page counts here too, from the constructor to the first painted frame.
    timer.restart();
    Stats stats(*clock, charts);
    stats.resize(1200, 800);
    stats.show();
    QCoreApplication::processEvents();
    stats.repaint();
    const double statsFirstMs = msSince(timer);
    std::vector<double> periods;
    // Five rounds over three periods make the 15 choices named in the output. Neighbouring choices
    // differ, also from one round to the next, so each one after the first really changes the
    // period.
    for (int round = 0; round < 5; ++round) {
        for (const QString& key :
             {period_keys::kTwelveMonths, period_keys::kSixMonths, period_keys::kOneMonth}) {
            timer.restart();
            stats.window().selectPeriod(key);
            QCoreApplication::processEvents();
            stats.repaint();
            periods.push_back(msSince(timer));
        }
    }
    // Its figures and Home's: from the packed orders, and counted from every order unpacked.
    const LocalMicros start = dateAdder(period_keys::kTwelveMonths, *clock);
    // Both ways of counting get the same two bounds, so any difference in the figures comes from
    // the counting itself.
    const LocalMicros end = windowEndAfter(clock->nowLocal().date());
    std::vector<double> keptFigures;
    std::vector<double> countedFigures;
    bool same = true;
    // What the pages had before the orders were kept packed: every order unpacked.
    const QList<OrderPtr> all = packed.unpacked();
    for (int round = 0; round < 5; ++round) {
        timer.restart();
        // The packed list goes in whole and the bounds do the choosing, while the second way first
        // picks the window's orders and then counts the months over those.
        const MonthlySales kept = monthlySales(packed, start, end);
        const OrderSelection window = ordersInWindow(packed, start, end);
        const HomeFigures keptHome = homeFigures({}, packed);
        keptFigures.push_back(msSince(timer));
        timer.restart();
        const QList<OrderPtr> inWindow = ordersInWindow(all, start, end);
        const MonthlySales counted = monthlySales(inWindow, start, end);
        const HomeFigures countedHome = homeFigures({}, all);
        countedFigures.push_back(msSince(timer));
        // The number of months is compared before the loop below, so one index fits both lists.
        same = window.size() == inWindow.size() && keptHome.customers == countedHome.customers &&
               keptHome.averageSale == countedHome.averageSale &&
               kept.months().size() == counted.months().size();
        // Stops at the first month that differs, since one difference is enough to fail.
        for (qsizetype i = 0; same && i < kept.months().size(); ++i) {
            same = kept.months()[i].total == counted.months()[i].total &&
                   kept.months()[i].orders == counted.months()[i].orders;
        }
    }
    std::printf(
        "statistics page: first drawing %.1f ms; a period chosen -> page redrawn: "
        "median %.2f ms, worst %.2f ms (15 choices)\n",
        statsFirstMs, medianOf(periods), *std::max_element(periods.begin(), periods.end()));
    std::printf(
        "12 months' month totals, window and Home's figures: %.2f ms from the packed "
        "orders, %.1f ms counted over every order held unpacked, as before (%s)\n",
        medianOf(keptFigures), medianOf(countedFigures),
        same ? "the same figures" : "FIGURES DIFFER");
    // The divisor is at least 1, so a run with no orders does not divide by zero.
    std::printf("packed records: %.1f MB, %.0f bytes an order\n",
                double(packed.recordBytes()) / 1e6,
                double(packed.recordBytes()) / double(std::max<qsizetype>(1, packed.size())));
    // The exit code reports whether the two ways agree, not how fast they were, so a script can
    // notice wrong figures.
    return same ? 0 : 1;
}
