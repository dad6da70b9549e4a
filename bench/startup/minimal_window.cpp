// The yardstick of bench/startup: the smallest Qt Widgets program that opens a window the
// way the client does (1200 × 800, frameless, shown maximised once the event loop runs). It
// prints the steady-clock time of its first frame, as the client does with
// TALLIMO_REPORT_FIRST_FRAME, and ends.

#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <chrono>
#include <cstdio>

namespace {
class FirstFrame final : public QObject {
  public:
    explicit FirstFrame(QWidget& window) : window_(window) {}
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && watched == window_.windowHandle() &&
            window_.windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, [] {
                const auto now = std::chrono::steady_clock::now().time_since_epoch();
                std::printf("first-frame %lld\n",
                            static_cast<long long>(std::chrono::nanoseconds(now).count()));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

  private:
    QWidget& window_;
};
}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QWidget window;
    window.resize(1200, 800);
    window.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    FirstFrame watch(window);
    application.installEventFilter(&watch);
    QTimer::singleShot(0, &window, [&window] { window.showMaximized(); });
    return QApplication::exec();
}
