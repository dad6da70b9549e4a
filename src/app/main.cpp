#include <QApplication>
#include <QLocale>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/startup.h"
#include "cli/command_line.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "font_warm_up.h"
#include "platform/config_dir.h"
#include "platform/session_bus.h"
#include "session_bus_warm_up.h"
#include "storage/account_preload.h"
#include "styles/asset_pixmap.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "sync/local_account.h"

#ifdef __GLIBC__
#include <malloc.h>
#endif

int main(int argc, char** argv) {
    keepFromStartingASessionBus();
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    const CommandLine commandLine = parsePosCommandLine(arguments);
    switch (commandLine.action) {
        case CommandLine::Action::Help:
            std::fputs(qPrintable(commandLine.usage), stdout);
            return 0;
        case CommandLine::Action::Version:
            std::printf("tallimo-pos %s\n", TALLIMO_VERSION);
            return 0;
        case CommandLine::Action::Error:
            std::fprintf(stderr, "tallimo-pos: %s\n\n%s", qPrintable(commandLine.error),
                         qPrintable(commandLine.usage));
            return 2;
        case CommandLine::Action::Run:
            break;
    }
#ifdef __GLIBC__
    // The start reads a large store on several threads at once. Each time the allocator grows
    // a heap or returns a large block it changes the process's mappings, which stops every
    // thread of the process for a moment: grow the heaps in large steps and keep large blocks
    // in them (thousands of such changes at a start otherwise).
    mallopt(M_TOP_PAD, 32 << 20);
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
#endif
    // A linked till's products are read while the application connects to the display (the
    // secondary window opens no database).
    std::optional<AccountPreload> preload;
    if (!subWindowRequest(arguments)) {
        preload.emplace(configDir());
    }
    std::optional<FontConfigWarmUp> fontConfig(std::in_place);
    QApplication application(argc, argv);
    fontConfig.reset();  // before the first font is used
    const FontDatabaseWarmUp fontDatabase;
    const SessionBusWarmUp sessionBus;
    QApplication::setApplicationName(QStringLiteral("Tallimo POS"));
    // The desktop entry it is started from (the window's icon and grouping on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("tallimo-pos"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // The pictures of the shell's first frame (title bar, side bar, empty cart), made while it
    // is built, as the screens ask for them.
    const AssetPictureWarmUp pictures({
        {QStringLiteral("tlmo_icon.png"), {}, std::nullopt},
        {QStringLiteral("minus.png"), {}, std::nullopt},
        {QStringLiteral("restore.png"), {}, std::nullopt},
        {QStringLiteral("tallimo_logo_nolabel.png"), {}, std::nullopt},
        {QStringLiteral("empty-cart.png"), {200, 200}, AppPalette::primary()},
    });
    // And the icons of the title bar, side bar, sale screen and empty cart, in the order
    // they are built.
    const MaterialIconWarmUp icons({
        {QStringLiteral("more_vert"), QColor(0x42, 0x42, 0x42), 20},
        {QStringLiteral("close"), Qt::white, 18},
        {QStringLiteral("home"), AppPalette::inactive(), 28},
        {QStringLiteral("shopping_cart"), AppPalette::inactive(), 28},
        {QStringLiteral("shopping_bag"), AppPalette::inactive(), 28},
        {QStringLiteral("settings"), AppPalette::inactive(), 28},
        {QStringLiteral("logout"), AppPalette::inactive(), 28},
        {QStringLiteral("shopping_cart"), AppPalette::primary(), 28},
        {QStringLiteral("clear"), Qt::black, 20},
        {QStringLiteral("qr_code_scanner"), Qt::black, 24},
        {QStringLiteral("keyboard"), Qt::black, 24},
        {QStringLiteral("sort_by_alpha"), AppPalette::primary(), 26},
        {QStringLiteral("list"), Qt::black, 26},
        {QStringLiteral("keyboard_arrow_down"), Qt::black, 28},
    });
    Startup startup(QApplication::arguments(), {}, preload ? &*preload : nullptr);
    // For bench/startup and the install check: print when the first frame is on screen
    // (steady clock, ns), and end once what follows the first frame (the modules) has run. A
    // till that starts linked also prints when its stored orders are shown, and a large
    // catalogue's when all its products are, and ends after.
    if (qEnvironmentVariableIsSet("TALLIMO_REPORT_FIRST_FRAME")) {
        const auto report = [](const char* what) {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("%s %lld\n", what,
                        static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
        };
        LocalAccount* account = Registry::current().find<LocalAccount>();
        ProductsController* products = Registry::current().find<ProductsController>();
        auto framed = std::make_shared<bool>(false);
        const auto exitWhenDone = [account, products, framed] {
            if (*framed && (!account || account->ordersShown()) &&
                (!products || products->listComplete())) {
                QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
            }
        };
        if (account && products && !products->listComplete()) {
            QObject::connect(account, &LocalAccount::productsWhole, account,
                             [report, exitWhenDone] {
                                 report("products-whole");
                                 exitWhenDone();
                             });
        }
        if (account && !account->ordersShown()) {
            QObject::connect(account, &LocalAccount::storedOrdersShown, account,
                             [report, exitWhenDone] {
                                 report("orders-shown");
                                 exitWhenDone();
                             });
        }
        afterFirstFrame(startup.window(), [report, exitWhenDone, framed] {
            report("first-frame");
            *framed = true;
            exitWhenDone();
        });
    }
    return QApplication::exec();
}
