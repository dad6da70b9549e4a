#include "app/startup.h"

#include <QTimer>

#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/module_setup.h"
#include "app/my_app.h"
#include "auth/link_binding.h"
#include "checkout/counter_payment.h"
#include "checkout/receipt_printer.h"
#include "cli/command_line.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/firestore_client.h"
#include "cloud/firestore_config.h"
#include "cloud/listen_client.h"
#include "components/confirmation_dialog.h"
#include "components/network_image_cache.h"
#include "composition/live_setup.h"
#include "composition/returns_setup.h"
#include "composition/state_holders.h"
#include "composition/till_composition.h"
#include "controllers/cart_controller.h"
#include "controllers/loader_status_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "display/customer_display_switch.h"
#include "helpers/device_connection_helper.h"
#include "helpers/module_sales_charts.h"
#include "images/image_loader.h"
#include "logging.h"
#include "models/tender.h"
#include "money/money_format.h"
#include "platform/asset_paths.h"
#include "platform/clock.h"
#include "platform/config_dir.h"
#include "platform/module_print_dialog.h"
#include "platform/navigator.h"
#include "platform/qt_file_chooser.h"
#include "platform/sale_sounds.h"
#include "platform/start_detached.h"
#include "platform/system_tray_icon.h"
#include "preferences/local_preferences.h"
#include "printing/printer_link_setting.h"
#include "sale/sale_catalog.h"
#include "settings/app_settings.h"
#include "stock/low_stock_watcher.h"
#include "storage/account_preload.h"
#include "storage/background_integrity_check.h"
#include "storage/local_database.h"
#include "styles/fonts.h"
#include "sync/account_download.h"
#include "sync/live_status.h"
#include "sync/live_updates.h"
#include "sync/local_account.h"
#include "sync/sale_queue.h"
#include "sync/unlink_flow.h"
#include "views/customer_display/customer_display_launcher.h"
#include "views/tools/smart_ovelin.h"

std::optional<SubWindowRequest> subWindowRequest(const QStringList& arguments) {
    // arguments[0] is the program itself.
    const std::optional<SubWindowArguments> read = readSubWindowArguments(arguments.mid(1));
    if (!read) {
        return std::nullopt;
    }
    SubWindowRequest request{read->title.value_or(SmartOvelin::kDefaultTitle), {}};
    if (!read->described) {
        request.warning = QStringLiteral("sub_window: no window description given; using \"%1\"")
                              .arg(request.title);
    } else if (!read->problem.isEmpty()) {
        request.warning = QStringLiteral("%1; using \"%2\"").arg(read->problem, request.title);
    }
    return request;
}

Startup::Startup(const QStringList& arguments, const Platform& platform, AccountPreload* preload) {
    Registry& registry = scope_.registry();

    std::shared_ptr<Clock> clock =
        platform.clock ? platform.clock : std::make_shared<SystemClock>();
    registry.put<Clock>(clock);
    registerStateHolders(registry, *clock);

    const QString folder = configDir();
    auto& preferences = registry.put(std::make_shared<LocalPreferences>(folder));
    if (const QString warning = preferences.load(); !warning.isEmpty()) {
        qCWarning(lcStartup).noquote() << warning;
    }

    const AppSettings& settings =
        registry.put(std::make_shared<AppSettings>(AppSettings::load(folder)));
    money_format::setCurrencySign(settings.currencySign);
    for (const QString& unknown : tender_settings::configure(settings.tenders)) {
        qCWarning(lcStartup).noquote() << "Unknown tender in the settings:" << unknown;
    }
    const FirestoreConfig& firestore =
        registry.put(std::make_shared<FirestoreConfig>(FirestoreConfig::fromSettings(settings)));
    if (const QString problem = firestore.projectProblem(); !problem.isEmpty()) {
        qCWarning(lcStartup).noquote() << problem;  // the linking screen says it too
    }
    // The one cloud database client of the process.
    FirestoreClient& cloud = registry.put(std::make_shared<FirestoreClient>(firestore));
    // Its requests carry the till's anonymous account; it signs in with the first of them.
    AnonymousSignIn* signedIn = nullptr;
    if (const SignInConfig signIn = SignInConfig::fromSettings(settings, folder);
        signIn.enabled()) {
        auto account = std::make_shared<AnonymousSignIn>(signIn, *clock);
        signedIn = &registry.put(account);
        cloud.setAccessTokens(account);
    } else if (!firestore.usesEmulator()) {
        qCWarning(lcStartup) << "No API key (firestore/api_key) is set: the till cannot sign in, "
                                "and a database with access rules will refuse it";
    }
    // The screens' sounds play through a module loaded after the first frame.
    auto sounds = std::make_shared<ModuleSoundPlayers>();
    registerSaleSounds(registry, sounds);
    // Receipts go to the store's Bluetooth printer unless the printer setting names another.
    PrinterLink& printerLink = registry.put<PrinterLink>(makePrinterLink(settings.printer));
    // Sales reports go to the system print dialog, from a module loaded when first used.
    PrintDialogBridge& printDialog =
        registry.put<PrintDialogBridge>(std::make_shared<ModulePrintDialog>());
    // The statistics page's charts come from a module loaded when it first draws them.
    SalesCharts& charts = registry.put<SalesCharts>(std::make_shared<ModuleSalesCharts>());
    // Exports ask where to save through the system's file dialog.
    FileChooser& files = registry.put<FileChooser>(std::make_shared<QtFileChooser>());
    // Logos, photos and product pictures, cached in memory and on disk.
    registerPictureServices(registry, std::make_shared<ImageLoader>());

    window_ = std::make_unique<MainWindow>();
    window_->resize(MainWindow::kInitialSize);
    window_->setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    // Shown only once the event loop has run, maximised.
    QTimer::singleShot(0, window_.get(), [window = window_.get()] { window->showMaximized(); });
    // What the first frame does not need comes after it.
    // The modules: the live updates' transport (when this is the point of sale) and the
    // sound player.
    afterFirstFrame(*window_, [this, sounds] {
        const Registry& made = scope_.registry();
        loadModules(
            {made.find<ListenClient>(), made.find<LiveStatus>(), *sounds, made.find<Navigator>()});
        loadBundledFonts();
    });

    std::shared_ptr<TrayIcon> tray =
        platform.tray ? platform.tray : std::make_shared<SystemTrayIcon>();
    registry.put<TrayIcon>(tray);
    // The tray icon and its menu are not part of the window's first frame, nor is asking the
    // desktop whether it has a tray (a round trip on its session bus).
    afterFirstFrame(*window_, [tray] {
        if (!tray->isAvailable()) {
            qCInfo(lcStartup) << "No system tray on this desktop; running without a tray icon";
            return;
        }
        tray->setIcon(assetPath(QStringLiteral("tallimo_logo_nolabel.ico")));
        tray->setMenu(trayMenuEntries());
    });

    if (const std::optional<SubWindowRequest> request = subWindowRequest(arguments)) {
        subWindow_ = true;
        if (!request->warning.isEmpty()) {
            qCWarning(lcStartup).noquote() << request->warning;
        }
        window_->setRoot(new SmartOvelin(request->title));
        return;
    }
    // The till's local database beside the preferences: the account and the sale queue. The
    // secondary window never opens it.
    const QString storageReport =
        registerLocalStorage(registry, folder, SaleQueue::defaultTiming());
    if (!storageReport.isEmpty()) {
        qCWarning(lcStorage).noquote() << storageReport;
    }
    // A linked till shows its account from the database at once, whatever the network does.
    LocalAccount& account = registry.get<LocalAccount>();
    // What was read before the open counts only when the open found the file sound.
    std::optional<StoredAccountStart> preloaded;
    if (preload) {
        preloaded = preload->take();
        if (!storageReport.isEmpty()) {
            preloaded.reset();
        }
    }
    // The catalogue's categories were found beside the read; the list keeps its storage when
    // it becomes the products holder's, which is how the catalog knows them for its own.
    QList<ProductPtr> readProducts;
    QStringList readCategories;
    if (preloaded) {
        readProducts = preloaded->products;
        readCategories = std::move(preloaded->categories);
    }
    const bool linked = account.load(std::move(preloaded), LocalAccount::Orders::ReadWhenAsked);
    if (linked) {
        registry.get<SaleCatalog>().adoptCategories(readProducts, std::move(readCategories));
    }
    readProducts.clear();  // the holder's list alone again, so that a change need not copy it
    // A large catalogue's first frame shows its first products; the rest are read after it.
    afterFirstFrame(*window_, [&account] {
        account.readRestOfProducts();
        account.readStoredOrders();
    });

    // What the phone and the other tills change reaches this till while it is linked; a link
    // deleted from the phone ends it. The stream's transport is a module, given after the
    // first frame.
    registerLiveUpdates(registry, firestore, nullptr);
    const LinkBinding binding(cloud, signedIn);
    registerReturnDesk(registry);
    registerReturnsBook(registry);
    readReturnsWhenLive(registry);
    auto* app = new MyApp(
        {printerLink, *clock, cloud, binding, preferences, account, registry.get<SaleQueue>(),
         registry.get<LiveUpdates>(), charts, files, printDialog, settings, *tray,
         registry.get<SaleCatalog>(), registry.get<NetworkImageCache>()},
        linked ? MyApp::FirstScreen::None : MyApp::FirstScreen::StartPage);
    window_->setRoot(app);
    // Receipts print through the root's navigator, under its "printing" overlay.
    registry.put<ReceiptPrinter>(
        std::make_shared<StorePrinter>(app->printing(), settings.drawer, settings.printer));
    Navigator& navigator = registry.get<Navigator>();
    // Its first look at every product's stock waits for the first frame (a large store's
    // catalogue takes tens of milliseconds); nothing sells before it.
    afterFirstFrame(*window_, [this, &preferences, &navigator] {
        lowStock_ = std::make_unique<LowStockWatcher>(Registry::get<ProductsController>(),
                                                      preferences, navigator);
    });
    registerCheckoutServices(registry);
    customerDisplay_ = std::make_unique<CustomerDisplayLauncher>(
        CustomerDisplayLauncher::Holders{
            registry.get<CustomerDisplaySwitch>(), registry.get<CartController>(),
            registry.get<ProductsController>(), registry.get<CounterPayment>(),
            registry.get<StoreController>()},
        *clock, window_.get());
    afterFirstFrame(*window_,
                    [this, &preferences] { customerDisplay_->applyStartPreference(preferences); });
    // A large file is checked whole beside the till once it is on screen.
    LocalDatabase& database = registry.get<LocalDatabase>();
    if (database.integrityCheckDeferred()) {
        auto& check = registry.put(std::make_shared<BackgroundIntegrityCheck>(database.path()));
        QObject::connect(&check, &BackgroundIntegrityCheck::damageFound, &check, [&navigator] {
            navigator.notify({NoticeSeverity::Warning, QStringLiteral("Local database damaged"),
                              QStringLiteral("It is set aside at the next start; unsent sales "
                                             "are kept and the store is downloaded again.")});
        });
        afterFirstFrame(*window_, [&check] { check.start(); });
    }
    registerUnlinkFlow(
        registry, [&navigator](const QString& message, std::function<void()> proceed) {
            showConfirmation(navigator, QStringLiteral("Alert!"), message, std::move(proceed));
        });
    SaleQueue& queue = registry.get<SaleQueue>();
    queue.start();
    if (!storageReport.isEmpty()) {
        navigator.notify({NoticeSeverity::Warning, QStringLiteral("Local database repaired"),
                          QStringLiteral("A damaged file was set aside; unsent sales were kept. "
                                         "The store is downloaded again at the next link.")});
    }
    if (linked) {
        navigator.replaceRoot(Navigator::kShellRoot);
        // The search index of the catalogue, so that the first keystroke finds it built (once
        // the whole list is shown: before, a keystroke waits for it).
        afterFirstFrame(*window_, [&account, &catalog = registry.get<SaleCatalog>()] {
            const auto buildIndex = [&catalog] { catalog.refresh(); };
            if (Registry::get<ProductsController>().listComplete()) {
                buildIndex();
            } else {
                QObject::connect(&account, &LocalAccount::productsWhole, &account, buildIndex,
                                 Qt::SingleShotConnection);
            }
        });
        const QString deviceId =
            preferences.readText(LocalPreferences::kDeviceId).value_or(QString());
        // Once the stored orders are shown: what the live updates then change or remove is
        // changed or removed in the list the till shows, not in one about to be replaced.
        // The code linked anew while the till was closed is downloaded as on the linking screen.
        auto& download = registry.put(std::make_shared<AccountDownload>(AccountDownload::Services{
            cloud, binding, account, queue, registry.get<LoaderStatusController>(),
            &registry.get<LiveUpdates>(), linkConfirmationSender(&account)}));
        const auto refresh = [&account, &cloud, &registry, &download, deviceId] {
            startDetached(account.refresh(cloud, download, registry.get<UnlinkFlow>(),
                                          registry.get<LiveUpdates>(), deviceId),
                          &account, lcSync(), "the background account refresh");
        };
        if (account.ordersShown()) {
            refresh();
        } else {
            QObject::connect(&account, &LocalAccount::storedOrdersShown, &account, refresh,
                             Qt::SingleShotConnection);
        }
    }
}

Startup::~Startup() {
    customerDisplay_.reset();
    lowStock_.reset();
    window_.reset();
}
