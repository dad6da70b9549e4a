#include "app/first_frame.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

namespace {
// Watches the application's events until the window's first expose: Qt paints and flushes
// the window while it handles that event, so what is queued from here runs after the frame.
class FirstFrameWatch final : public QObject {
  public:
    FirstFrameWatch(QWidget& window, std::function<void()> then)
        : QObject(&window), window_(&window), then_(std::move(then)) {
        QCoreApplication::instance()->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Expose && window_ && watched == window_->windowHandle() &&
            window_->windowHandle()->isExposed()) {
            QCoreApplication::instance()->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                then_();
                deleteLater();
            });
        }
        return false;
    }

  private:
    QPointer<QWidget> window_;
    std::function<void()> then_;
};
}  // namespace

void afterFirstFrame(QWidget& window, std::function<void()> then) {
    new FirstFrameWatch(window, std::move(then));
}
