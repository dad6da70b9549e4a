// tallimo-companion: stands in for the store's mobile app (see --help).
#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>
#include <functional>
#include <optional>

#include "change_commands.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "demo_store.h"
#include "image_server.h"
#include "link_commands.h"
#include "platform/config_dir.h"
#include "settings/app_settings.h"

namespace {

// The defaults named in this text, such as the image address, the stock of 10 and the owner role,
// are set separately in main() and have to be changed in both places.
constexpr const char* kUsage =
    "Usage: tallimo-companion [--project ID] COMMAND [ARGUMENTS]\n"
    "\n"
    "Stands in for the Tallimo POS mobile app against a store's database.\n"
    "\n"
    "Commands:\n"
    "  seed-demo [--images-url URL] [--images-dir DIR]\n"
    "        write the demo store: the shop, its owner and a cashier, 60 products in\n"
    "        5 categories and 300 orders of the last 12 months. Pictures are addressed\n"
    "        under URL (default http://127.0.0.1:8123) and drawn into DIR when given.\n"
    "  link DEVICE_ID [--user owner|cashier]\n"
    "        link the till showing DEVICE_ID (the text of its QR code) to the demo store,\n"
    "        as the owner (default) or the cashier, as the phone does when it scans it.\n"
    "  unlink DEVICE_ID\n"
    "        delete every link of DEVICE_ID.\n"
    "  list-orders [--store ID]\n"
    "        print the store's orders, oldest first (default: the demo store).\n"
    "  set-product PRODUCT_ID FIELD=VALUE...\n"
    "        change fields of a product as the phone does, e.g. price=12.50 quantity=0\n"
    "        name=\"Rice 5 kg\" (values are written as texts).\n"
    "  add-product PRODUCT_ID NAME PRICE [STOCK]\n"
    "        add a product to the demo store (stock 10 by default).\n"
    "  delete-product PRODUCT_ID\n"
    "        delete a product.\n"
    "  set-store FIELD=VALUE...\n"
    "        change fields of the demo store, e.g. name=\"Kabwata Corner Shop II\".\n"
    "  serve-images DIR --port PORT\n"
    "        serve the pictures in DIR on http://127.0.0.1:PORT/ until stopped.\n"
    "\n"
    "The database is the one the till uses: --project, else TALLIMO_FIRESTORE_PROJECT, else\n"
    "firestore/project in settings.ini of the config folder; FIRESTORE_EMULATOR_HOST points\n"
    "it at a local emulator.\n";

// Returns the exit code 1 so that callers can report and leave in one statement. The message goes
// to stderr and keeps stdout for results.
int fail(const QString& message) {
    std::fprintf(stderr, "tallimo-companion: %s\n", qPrintable(message));
    return 1;
}

// The value after `option` in `arguments` (removing both), or nothing.
std::optional<QString> takeOption(QStringList& arguments, const QString& option) {
    // An option that is the last word has no value and stays in the list. The commands then find
    // one word too many and print their usage: "link ABC --user" leaves two words where one is
    // expected. Only the first occurrence is taken, and the word after it counts as the value
    // whatever it looks like.
    const qsizetype at = arguments.indexOf(option);
    if (at < 0 || at + 1 >= arguments.size())
        return std::nullopt;
    const QString value = arguments.at(at + 1);
    arguments.remove(at, 2);
    return value;
}

// Turns a database error into a sentence for the user. The place is named because the same command
// can run against an emulator or the cloud, and a wrong choice between them is easy to miss.
// Statuses without a sentence of their own fall through to the error's full text.
QString describe(const CloudError& error, const FirestoreConfig& config) {
    const QString where = config.usesEmulator()
                              ? QStringLiteral("the emulator at ") + config.emulatorHost
                              : QStringLiteral("Cloud Firestore");
    if (error.status() == QStringLiteral("UNAVAILABLE") ||
        error.status() == QStringLiteral("DEADLINE_EXCEEDED"))
        return QStringLiteral("cannot reach the database (%1): %2").arg(where, error.message());
    if (error.status() == QStringLiteral("NOT_FOUND") ||
        error.status() == QStringLiteral("PERMISSION_DENIED"))
        return QStringLiteral("project \"%1\" on %2 was not found or refuses access: %3")
            .arg(config.projectId, where, error.message());
    return QStringLiteral("the database refused: %1").arg(QString::fromUtf8(error.what()));
}

// Runs `work` to its end and reports how it ended; parameters by value, so that nothing the
// coroutine uses goes away while it waits.
QCoro::Task<> drive(std::function<QCoro::Task<int>()> work, FirestoreConfig config, int* code) {
    // Nobody awaits this task, so an exception that left it would go unseen and the event loop
    // would keep running. Both handlers therefore turn the error into a message and an exit code.
    try {
        *code = co_await work();
    } catch (const CloudError& error) {
        *code = fail(describe(error, config));
    } catch (const std::exception& error) {
        *code = fail(QString::fromUtf8(error.what()));
    }
    // Reached after success and after a handled error alike. It ends the exec() in runCommand(),
    // and the code has to be stored before that.
    QCoreApplication::exit(*code);
}

// Runs `work` once the event loop runs and returns its exit code.
int runCommand(std::function<QCoro::Task<int>()> work, const FirestoreConfig& config) {
    // Written by drive() through a pointer. It can live on this stack because exec() does not
    // return until the work has called exit().
    int code = 0;
    // Starting from a timer makes sure the loop is already running. A task that finished at once
    // would otherwise call exit() before exec(), where it has no effect, and the program would
    // hang.
    QTimer::singleShot(0, [&] { drive(work, config, &code); });
    QCoreApplication::exec();
    return code;
}

}  // namespace

// Picks the command and checks its words before any database request is sent. Each database
// command hands a coroutine lambda to runCommand(), which blocks until it is done; that is why the
// lambdas may capture the locals of this function by reference.
int main(int argc, char** argv) {
    // The pictures are drawn without a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The gui application is needed for drawing text with fonts. It reads the platform variable
    // when it is constructed, so the variable has to be set above it.
    QGuiApplication application(argc, argv);
    // Read back from Qt after construction, which has already removed the options Qt handles
    // itself. The first entry is the program's name.
    QStringList arguments = QCoreApplication::arguments().mid(1);
    if (arguments.isEmpty() || arguments.contains(QStringLiteral("--help")) ||
        arguments.contains(QStringLiteral("-h"))) {
        // Asking for help is a success and prints to stdout. Calling without any words is a
        // mistake: the same text goes to stderr, with exit code 2 to tell it from the 1 of fail().
        std::fputs(kUsage, arguments.isEmpty() ? stderr : stdout);
        return arguments.isEmpty() ? 2 : 0;
    }
    // Taken out before the command is read, so it may stand in front of the command or behind it.
    const std::optional<QString> project = takeOption(arguments, QStringLiteral("--project"));
    const QString command = arguments.takeFirst();

    // Handled before the settings are loaded, because serving pictures needs neither a project nor
    // a database.
    if (command == QStringLiteral("serve-images")) {
        const std::optional<QString> port = takeOption(arguments, QStringLiteral("--port"));
        if (arguments.size() != 1 || !port)
            return fail(QStringLiteral("usage: serve-images DIR --port PORT"));
        const QDir folder(arguments.first());
        if (!folder.exists())
            return fail(QStringLiteral("no folder %1").arg(folder.path()));
        bool ok = false;
        // The conversion itself checks the range: 65536 and "abc" both leave ok false, while 0
        // passes and lets the system choose the port.
        const quint16 number = port->toUShort(&ok);
        if (!ok)
            return fail(QStringLiteral("the port must be a number from 0 to 65535"));
        // Lives on this stack, which lasts as long as the exec() below.
        ImageServer server(folder);
        if (!server.listen(number))
            return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2")
                            .arg(*port, server.errorString()));
        // Prints the port really in use, which differs from the one typed when that was 0.
        std::printf("Serving %s on http://127.0.0.1:%u/\n", qPrintable(folder.absolutePath()),
                    server.port());
        // When stdout is a pipe or a file the line would otherwise sit in the buffer while the
        // server runs, and a script waiting for it would see nothing.
        std::fflush(stdout);
        return QCoreApplication::exec();
    }

    // The --project option replaces whatever project the loaded settings hold, for this run only,
    // as nothing is saved here.
    AppSettings settings = AppSettings::load(configDir());
    if (project)
        settings.firestoreProject = *project;
    if (settings.firestoreProject.isEmpty())
        return fail(QStringLiteral(
            "no project: pass --project ID or set TALLIMO_FIRESTORE_PROJECT (see --help)"));
    // Made after the override above, so that the client and the messages of describe() use the
    // same project.
    const FirestoreConfig config = FirestoreConfig::fromSettings(settings);
    FirestoreClient client(config);
    // The phone's part: against the emulator with its administrator access, which the access
    // rules do not apply to (the mobile app has rules of its own in a real project).
    if (config.usesEmulator())
        client.setAccessTokens(std::make_shared<FixedAccessToken>(QStringLiteral("owner")));

    if (command == QStringLiteral("seed-demo")) {
        // The options have to be taken out before the check for leftover words, which then catches
        // unknown words and options without a value.
        const QString url = takeOption(arguments, QStringLiteral("--images-url"))
                                .value_or(QStringLiteral("http://127.0.0.1:8123"));
        // An empty text stands for no folder, and seed() then draws nothing.
        const QString dir =
            takeOption(arguments, QStringLiteral("--images-dir")).value_or(QString());
        if (!arguments.isEmpty())
            return fail(QStringLiteral("usage: seed-demo [--images-url URL] [--images-dir DIR]"));
        return runCommand(
            [&]() -> QCoro::Task<int> {
                const demo::SeedSummary summary = co_await demo::seed(client, url, dir);
                // Printed after the commit has succeeded; a failure leaves the lambda by exception
                // and is reported by drive().
                std::printf("Seeded the demo store \"%s\" in project %s: %d products, %d orders\n",
                            qPrintable(demo::kStoreId), qPrintable(config.projectId),
                            summary.products, summary.orders);
                co_return 0;
            },
            config);
    }
    if (command == QStringLiteral("link")) {
        const QString user =
            takeOption(arguments, QStringLiteral("--user")).value_or(QStringLiteral("owner"));
        // The trimming serves only to reject a blank id. The id itself is stored exactly as typed,
        // since unlink later looks for an equal text.
        if (arguments.size() != 1 || arguments.first().trimmed().isEmpty())
            return fail(QStringLiteral("usage: link DEVICE_ID [--user owner|cashier]"));
        if (user != QStringLiteral("owner") && user != QStringLiteral("cashier"))
            return fail(QStringLiteral("--user is owner or cashier"));
        const QString deviceId = arguments.first();
        // The two words stand for the users that seed-demo writes. Whether those documents exist
        // is not checked here.
        const QString userId = user == QStringLiteral("owner") ? demo::kOwnerId : demo::kCashierId;
        return runCommand(
            [&]() -> QCoro::Task<int> {
                const QString id =
                    co_await companion::link(client, deviceId, userId, demo::kStoreId);
                std::printf("Linked %s to %s as %s (link document %s)\n", qPrintable(deviceId),
                            qPrintable(demo::kStoreId), qPrintable(user), qPrintable(id));
                co_return 0;
            },
            config);
    }
    if (command == QStringLiteral("unlink")) {
        if (arguments.size() != 1)
            return fail(QStringLiteral("usage: unlink DEVICE_ID"));
        const QString deviceId = arguments.first();
        return runCommand(
            [&]() -> QCoro::Task<int> {
                // Finding no link is not an error: the command prints 0 and still ends with exit
                // code 0.
                const int removed = co_await companion::unlink(client, deviceId);
                std::printf("Removed %d link(s) of %s\n", removed, qPrintable(deviceId));
                co_return 0;
            },
            config);
    }
    if (command == QStringLiteral("list-orders")) {
        // Any store id is accepted. One without orders gives the table heading and a count of 0.
        const QString store =
            takeOption(arguments, QStringLiteral("--store")).value_or(demo::kStoreId);
        if (!arguments.isEmpty())
            return fail(QStringLiteral("usage: list-orders [--store ID]"));
        return runCommand(
            [&]() -> QCoro::Task<int> {
                // The table is printed inside listOrders(), so the count comes out below it.
                const int count = co_await companion::listOrders(client, store);
                std::printf("%d order(s)\n", count);
                co_return 0;
            },
            config);
    }
    // Both commands change fields given as FIELD=VALUE and differ only in the document. For a
    // product the id is the first word, while set-store is fixed to the demo store and takes every
    // word as an assignment.
    if (command == QStringLiteral("set-product") || command == QStringLiteral("set-store")) {
        const bool product = command == QStringLiteral("set-product");
        if (product && arguments.isEmpty())
            return fail(QStringLiteral("usage: set-product PRODUCT_ID FIELD=VALUE..."));
        // Removes the id from the list, so that only the assignments are left for the parser
        // below.
        const QString id = product ? arguments.takeFirst() : demo::kStoreId;
        QString error;
        const FirestoreFields fields = companion::assignments(arguments, &error);
        // An empty result counts as failure, and the parser's message is shown. The check comes
        // before runCommand(), so no request is sent without a field to change.
        if (fields.isEmpty())
            return fail(error);
        return runCommand(
            [&]() -> QCoro::Task<int> {
                if (product)
                    co_await companion::setProduct(client, id, fields);
                else
                    co_await companion::setStore(client, id, fields);
                std::printf("Changed %s\n", qPrintable(id));
                co_return 0;
            },
            config);
    }
    if (command == QStringLiteral("add-product")) {
        // The name has to arrive as one word, so a name with spaces needs quotes in the shell;
        // without them the count is usually too high and the usage is shown.
        if (arguments.size() < 3 || arguments.size() > 4)
            return fail(QStringLiteral("usage: add-product PRODUCT_ID NAME PRICE [STOCK]"));
        // The fourth word when there is one, otherwise 10. Like the price it is passed on as the
        // text that was typed, without a check at this point.
        const QString stock = arguments.value(3, QStringLiteral("10"));
        return runCommand(
            [&]() -> QCoro::Task<int> {
                // The words are read from the list inside the coroutine, which works because the
                // list stays unchanged in main() until runCommand() returns.
                co_await companion::addProduct(client, demo::kStoreId, arguments.at(0),
                                               arguments.at(1), arguments.at(2), stock);
                std::printf("Added %s\n", qPrintable(arguments.at(0)));
                co_return 0;
            },
            config);
    }
    if (command == QStringLiteral("delete-product")) {
        if (arguments.size() != 1)
            return fail(QStringLiteral("usage: delete-product PRODUCT_ID"));
        // The id goes to the database as typed, with no question asked first.
        return runCommand(
            [&]() -> QCoro::Task<int> {
                co_await companion::deleteProduct(client, arguments.first());
                std::printf("Deleted %s\n", qPrintable(arguments.first()));
                co_return 0;
            },
            config);
    }
    // Comes after the project check, so without a project even a misspelt command is answered with
    // the message about the missing project.
    return fail(QStringLiteral("unknown command \"%1\" (see --help)").arg(command));
}
