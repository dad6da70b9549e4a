#include <QApplication>
#include <QLocale>
#include <cstdio>
#include <memory>
#include <optional>

#include "app/start_report.h"
#include "app/startup.h"
#include "auth/mobile_syncer.h"
#include "cli/command_line.h"
#include "components/category_strip.h"
#include "components/header.h"
#include "components/keyboard_panel.h"
#include "components/side_nav_bar.h"
#include "components/title_bar.h"
#include "controllers/functionality_controller.h"
#include "font_warm_up.h"
#include "platform/clock.h"
#include "platform/config_dir.h"
#include "platform/freed_memory.h"
#include "platform/log_file.h"
#include "platform/session_bus.h"
#include "session_bus_warm_up.h"
#include "storage/account_preload.h"
#include "styles/asset_pixmap.h"
#include "styles/icons.h"
#include "views/cart/cart_container.h"

namespace {

QStringList argumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments.append(QString::fromLocal8Bit(argv[i]));
    }
    return arguments;
}

// Answers --help, --version and a command line it cannot read with the exit code; nothing
// when the client is to run.
std::optional<int> answerCommandLine(const QStringList& arguments) {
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
    return std::nullopt;
}

void nameApplication() {
    QApplication::setApplicationName(QStringLiteral("Tallimo POS"));
    // The desktop entry it is started from (the window's icon and grouping on Wayland).
    QGuiApplication::setDesktopFileName(QStringLiteral("tallimo-pos"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

// The pictures of the shell's first frame (title bar, side bar, empty cart), as those widgets
// draw them.
QList<AssetPicture> firstFramePictures() {
    return TitleBar::firstFramePictures() + SideNavBar::firstFramePictures() +
           CartContainer::firstFramePictures();
}

// The icons of the title bar, the linking screen (a till not linked yet), the side bar, sale
// screen and empty cart (a linked one) in the order they are built, as those widgets draw
// them in the screen's first state. Without them the first icon drawn on the screen's thread
// reads the icon font file there.
QList<MaterialIconRequest> firstFrameIcons() {
    const SystemClock clock;
    const FunctionalityController initial(clock);
    return TitleBar::firstFrameIcons() + MobileSyncer::firstFrameIcons() +
           SideNavBar::firstFrameIcons(initial.currentPage.value()) +
           CartContainer::firstFrameIcons() + Header::firstFrameIcons(initial) +
           CategoryStrip::firstFrameIcons(initial) + KeyboardPanel::firstFrameIcons();
}

}  // namespace

int main(int argc, char** argv) {
    keepFromStartingASessionBus();
    // Before anything is printed: a GUI program on Windows takes its starter's console here.
    const ProcessStandardError standardError;
    const QStringList arguments = argumentsOf(argc, argv);
    if (const std::optional<int> answered = answerCommandLine(arguments)) {
        return *answered;
    }
    // Started from a menu without a console (Windows), the log goes to the config folder.
    // Made first among what logs, it is gone last.
    const std::unique_ptr<FileLog> fileLog = logToFileUnlessAttached(standardError, configDir());
    tuneAllocator();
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
    nameApplication();
    // Made while the shell is built, as the screens ask for them.
    const AssetPictureWarmUp pictures(firstFramePictures());
    const MaterialIconWarmUp icons(firstFrameIcons());
    Startup startup(QApplication::arguments(), {}, preload ? &*preload : nullptr);
    reportStartIfAsked(startup);
    return QApplication::exec();
}
