// Builds the sale screen offscreen with a large generated catalogue and replays typing a
// six-letter query and deleting it again, one key at a time, with the focus ring on the search
// field and a cart of 20 lines. Prints per-keystroke filter
// time and time until the product grid has repainted (median and 99th percentile), the first
// full filter, a barcode lookup, and the resident memory the catalogue adds.
//
//   bench_sale_screen [products=100000] [rounds=20]

#include <QApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTextStream>
#include <algorithm>
#include <cstdio>

#include <QLineEdit>
#include "components/focus_ring.h"
#include "components/header.h"
#include "components/network_image_cache.h"
#include "components/oveltext.h"
#include "components/product_grid_view.h"
#include "composition/state_holders.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "helpers/methods.h"
#include "idle_return_desk.h"
#include "images/image_loader.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "platform/sale_sounds.h"
#include "platform/sound_player_factory.h"
#include "preferences/local_preferences.h"
#include "process_memory.h"
#include "quiet_navigator.h"
#include "sale/cart_actions.h"
#include "sale/parked_carts.h"
#include "sale/product_filter.h"
#include "sale/sale_catalog.h"
#include "sale/sale_screen_actions.h"
#include "storage/local_database.h"
#include "views/dashboard/sub_pages/dashboard.h"

namespace {

// Hands out players that do nothing, so no audio work enters the keystroke times.
class SilentSounds final : public SoundPlayerFactory {
    class Player final : public SoundPlayer {
        void play(const QString&) override {}
    };

  public:
    std::unique_ptr<SoundPlayer> create() override { return std::make_unique<Player>(); }
};

// Generates the catalogue from a fixed seed, so repeated runs of one build filter the same
// products and their figures can be compared.
QList<ProductPtr> generateProducts(int count) {
    // The list has to contain the word typed later. With two draws from 24 words, about 8 % of the
    // names include "Cheese", roughly 8200 of 100000.
    static const QStringList words{"Banana",  "Mango",   "Cola",   "Bread",  "Sugar",  "Rice",
                                   "Maize",   "Milk",    "Butter", "Cheese", "Orange", "Juice",
                                   "Soap",    "Tissue",  "Salt",   "Tea",    "Coffee", "Beans",
                                   "Kapenta", "Cooking", "Oil",    "Flour",  "Eggs",   "Yoghurt"};
    QRandomGenerator random(20240517);
    QList<ProductPtr> products;
    products.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto p = std::make_shared<ProductModel>();
        // Padded to six digits, so 42 becomes prod000042.
        p->productId = QStringLiteral("prod%1").arg(i, 6, 10, QLatin1Char('0'));
        p->name = words.at(random.bounded(words.size())) + QLatin1Char(' ') +
                  words.at(random.bounded(words.size())) + QLatin1Char(' ') +
                  QString::number(random.bounded(1000));
        p->price = QString::number(random.bounded(1, 500)) + QStringLiteral(".50");
        // Counting up from a 13-digit base keeps each barcode unique, so a lookup has exactly one
        // right answer. The base needs the LL suffix's 64 bits.
        p->barcode = QString::number(6000000000000LL + i);
        p->description = QStringLiteral("Generated product ") + QString::number(i);
        // The upper bound is exclusive: quantities run from 0 to 199, and some products have none
        // left.
        p->quantity = QString::number(random.bounded(0, 200));
        p->tax = QStringLiteral("0");
        // The report prints "50 categories" as fixed text, so it has to be changed along with this
        // number.
        p->category = QStringLiteral("Category %1").arg(random.bounded(50));
        p->stockQuantity = QStringLiteral("200");
        // The host's ending is reserved and never resolves, so no picture can arrive and disturb
        // the timings.
        p->images = {QStringLiteral("https://example.invalid/p.png")};
        products.append(std::move(p));
    }
    return products;
}

// Sorts its own copy and takes the element at p * n, capped at the last one. With 20 rounds of 12
// keys there are 240 values, so the median is at index 120 and p99 at 237. The list must not be
// empty, which means at least one round.
double percentile(QList<double> values, double p) {
    std::sort(values.begin(), values.end());
    const qsizetype at = std::min<qsizetype>(values.size() - 1, qsizetype(p * values.size()));
    return values.at(at);
}

double millis(const QElapsedTimer& timer) {
    return double(timer.nsecsElapsed()) / 1e6;
}

}  // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int productCount = args.size() > 1 ? args.at(1).toInt() : 100000;
    const int rounds = args.size() > 2 ? args.at(2).toInt() : 20;

    Registry::Scope scope;
    auto clock = std::make_shared<SystemClock>();
    scope.registry().put<Clock>(clock);
    registerStateHolders(scope.registry(), *clock);
    scope.registry().put<Navigator>(std::make_shared<QuietNavigator>());
    registerSaleSounds(scope.registry(), std::make_shared<SilentSounds>());
    // The tiles read the low-stock threshold from the preferences.
    QTemporaryDir preferencesFolder;
    auto preferences = std::make_shared<LocalPreferences>(preferencesFolder.path());
    preferences->load();
    scope.registry().put(preferences);
    registerPictureServices(scope.registry(), std::make_shared<ImageLoader>());
    // The cart panel's park bar keeps parked carts in a local database of its own here.
    std::shared_ptr<LocalDatabase> database =
        LocalDatabase::open(preferencesFolder.path()).database;
    scope.registry().put(database);
    scope.registry().put(std::make_shared<ParkedCarts>(*database, Registry::get<CartController>(),
                                                       Registry::get<ProductsController>(),
                                                       Registry::get<Navigator>(), *clock));
    auto& ui = Registry::get<FunctionalityController>();
    auto& products = Registry::get<ProductsController>();
    IdleReturnDesk returns(*database, *preferences, *clock);
    const SaleScreenServices services{Registry::get<Navigator>(),
                                      *clock,
                                      *preferences,
                                      Registry::get<SaleCatalog>(),
                                      Registry::get<NetworkImageCache>(),
                                      returns.desk()};

    // An empty store first, for the memory baseline.
    auto emptyScreen = std::make_unique<Dashboard>(services);
    emptyScreen->resize(1366, 768);
    emptyScreen->show();
    app.processEvents();
    const qint64 emptyKb = residentBytes() / 1024;
    emptyScreen.reset();

    products.products.set(generateProducts(productCount));
    QElapsedTimer timer;
    timer.start();
    Registry::get<SaleCatalog>().refresh();  // built once per product list
    const double catalogMs = millis(timer);
    timer.restart();
    sale::runFilter(ui, Registry::get<SaleCatalog>());
    const double firstFilterMs = millis(timer);

    Dashboard screen(services);
    screen.resize(1366, 768);
    // As at the counter: the focus ring drawn on the search field being typed into, and a
    // cart long enough to scroll to its newest line.
    new FocusRing(&screen);
    for (qsizetype i = 0; i < 20; ++i) {
        sale::tapTile(Registry::get<CartController>(), products.products.value().at(i * 7),
                      Registry::get<Clock>());
    }
    screen.show();
    screen.header()->searchField()->field()->setFocus();
    app.processEvents();
    const qint64 fullKb = residentBytes() / 1024;
    ProductGridView* grid = screen.tiles();

    // A twin of the screen's catalog that sees the same queries, so the filter alone can be
    // timed with exactly the work the screen does.
    SaleCatalog twin(products);
    twin.filter(QString(), ui.selectedCategories.value());
    const QString query = QStringLiteral("cheese");
    TextEditingController& search = *ui.searchController.value();
    QList<double> filterMs;
    QList<double> viewMs;
    QList<double> paintMs;
    for (int round = 0; round < rounds; ++round) {
        // Every round starts from a cold catalog, as after a fresh download.
        products.products.set(QList<ProductPtr>(products.products.value()));
        Registry::get<SaleCatalog>().refresh();
        twin.refresh();
        search.clear();
        twin.filter(QString(), ui.selectedCategories.value());
        QList<QString> keys;
        for (const QChar c : query)
            keys << QString(c);
        for (int i = 0; i < query.size(); ++i)
            keys << QString();  // backspace
        for (const QString& key : keys) {
            // The filter alone, on the text the key will make.
            QString next = search.text();
            if (key.isEmpty())
                next.chop(1);
            else
                next += key;
            timer.restart();
            const auto shown = twin.filter(next, ui.selectedCategories.value());
            filterMs << millis(timer);
            Q_UNUSED(shown);

            // The key as the cashier presses it, until the grid has repainted.
            timer.restart();
            if (key.isEmpty())
                search.backspace();
            else
                search.insert(key);
            const double beforePaint = millis(timer);
            grid->viewport()->repaint();
            viewMs << millis(timer);
            paintMs << millis(timer) - beforePaint;
        }
    }

    const QList<ProductPtr>& all = products.products.value();
    QList<double> lookupUs;
    QRandomGenerator random(7);
    const Methods methods;
    for (int i = 0; i < 2000; ++i) {
        const QString code = all.at(random.bounded(int(all.size())))->barcode;
        timer.restart();
        const ProductPtr found = methods.searchProductByBarcode(code);
        lookupUs << double(timer.nsecsElapsed()) / 1e3;
        if (!found)
            return 1;
    }

    std::printf("sale screen benchmark: %d products, 50 categories, query \"%s\", %d rounds\n",
                productCount, qPrintable(query), rounds);
    std::printf("  per keystroke, filter only:       median %.2f ms, p99 %.2f ms\n",
                percentile(filterMs, 0.5), percentile(filterMs, 0.99));
    std::printf("  per keystroke, until repainted:   median %.2f ms, p99 %.2f ms\n",
                percentile(viewMs, 0.5), percentile(viewMs, 0.99));
    std::printf("  of which the tiles' repaint:      median %.2f ms, p99 %.2f ms\n",
                percentile(paintMs, 0.5), percentile(paintMs, 0.99));
    std::printf("  first full filter:                %.2f ms (catalog index build %.2f ms)\n",
                firstFilterMs, catalogMs);
    std::printf("  barcode lookup:                   median %.2f us, p99 %.2f us\n",
                percentile(lookupUs, 0.5), percentile(lookupUs, 0.99));
    std::printf("  resident memory above an empty store: %.1f MB\n",
                double(fullKb - emptyKb) / 1024.0);
    return 0;
}
