#include <QApplication>
#include <QLocale>
#include <chrono>
#include <cstdio>
#include <cstring>

#include "app/first_frame.h"
#include "app/main_window.h"
#include "app/startup.h"

namespace {

constexpr const char* kUsage =
    "Usage: tallimo-pos [sub_window JSON]\n"
    "\n"
    "Tallimo POS, the counter-side client of the Tallimo point-of-sale system.\n"
    "\n"
    "  sub_window JSON   open the secondary window; JSON is an object whose\n"
    "                    \"title\" is its caption, e.g. '{\"title\":\"Tools\"}'\n"
    "  --help            show this text\n"
    "  --version         show the version\n"
    "\n"
    "Settings are read from settings.ini in the config folder (TALLIMO_CONFIG_DIR,\n"
    "else ~/.config/tallimo-pos); TALLIMO_* variables and FIRESTORE_EMULATOR_HOST\n"
    "override them. See README.md.\n";

}  // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            std::fputs(kUsage, stdout);
            return 0;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("tallimo-pos %s\n", TALLIMO_VERSION);
            return 0;
        }
    }
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Tallimo POS"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    Startup startup(QApplication::arguments());
    // For bench/startup: print when the first frame is on screen (steady clock, ns) and end.
    if (qEnvironmentVariableIsSet("TALLIMO_REPORT_FIRST_FRAME")) {
        afterFirstFrame(startup.window(), [] {
            const auto now = std::chrono::steady_clock::now().time_since_epoch();
            std::printf("first-frame %lld\n",
                        static_cast<long long>(std::chrono::nanoseconds(now).count()));
            std::fflush(stdout);
            QCoreApplication::exit(0);
        });
    }
    return QApplication::exec();
}
