/*
 * Keeps one customer window in step with one switch. A new switch value or an announcement by its
 * holder runs follow(), which opens or closes the window; closing the window by its own button
 * sets the switch to false, so that road ends in follow() too. The view is built once here and
 * lent to each window in turn.
 */
#include "views/customer_display/customer_display_launcher.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include "display/customer_display_switch.h"
#include "display/customer_view.h"
#include "display/display_placement.h"
#include "preferences/local_preferences.h"
#include "ui_logging.h"
#include "views/customer_display/customer_display.h"

CustomerDisplayLauncher::CustomerDisplayLauncher(Holders holders, const Clock& clock,
                                                 QWidget* tillWindow, QObject* parent)
    : QObject(parent),
      wanted_(holders.wanted),
      view_(std::make_unique<CustomerView>(holders.cart, holders.products, holders.counter,
                                           holders.store, clock)),
      tillWindow_(tillWindow) {
    connect(&wanted_.wanted, &ObservableSignal::changed, this, &CustomerDisplayLauncher::follow);
    connect(&wanted_, &Holder::updated, this, &CustomerDisplayLauncher::follow);
    // The signals tell only of later changes, so a switch that is already on is honoured here.
    follow();
}

CustomerDisplayLauncher::~CustomerDisplayLauncher() {
    // The window has no parent to delete it. It goes before the members do, so the view it refers
    // to is still there; after an earlier close the pointer is null and nothing happens.
    delete window_.data();
}

void CustomerDisplayLauncher::applyStartPreference(const LocalPreferences& preferences) {
    // A preference that is missing or false leaves the switch as it is and does not turn it off.
    if (preferences.readBool(CustomerDisplaySwitch::kOpenAtStart).value_or(false)) {
        wanted_.wanted.set(true);
    }
}

void CustomerDisplayLauncher::follow() {
    if (wanted_.wanted.value()) {
        open();
    } else {
        close();
    }
}

void CustomerDisplayLauncher::open() {
    // Two signals lead here, so a repeated call must find the open window and not build a second
    // one.
    if (window_) {
        window_->raise();
        window_->activateWindow();
        return;
    }
    auto* shown = new CustomerDisplay(*view_);
    shown->setAttribute(Qt::WA_DeleteOnClose);
    // Closing the till's own window still ends the application.
    shown->setAttribute(Qt::WA_QuitOnClose, false);
    window_ = shown;
    connect(shown, &CustomerDisplay::closedByUser, this, [this] { wanted_.wanted.set(false); });

    const QList<QScreen*> screens = QGuiApplication::screens();
    QScreen* tillScreen = tillWindow_ ? tillWindow_->screen() : QGuiApplication::primaryScreen();
    const display::Placement placement =
        display::placeCustomerDisplay(int(screens.size()), int(screens.indexOf(tillScreen)));
    // An index outside the list falls back to the till's screen.
    QScreen* screen = screens.value(placement.screen, tillScreen);
    if (placement.fullScreen && screen) {
        shown->setGeometry(screen->geometry());
        // Asking for the id creates the native window; before that windowHandle() is null.
        shown->winId();
        shown->windowHandle()->setScreen(screen);
        shown->showFullScreen();
        qCInfo(lcUi).noquote() << "Customer display: full screen on" << screen->name();
        return;
    }
    if (screen) {
        // Beside the till's window, not over its middle.
        const QRect area = screen->availableGeometry();
        // With an area ending at x 1919 and a window 480 wide, the left edge lands at 1919 - 480 -
        // 40 = 1399.
        shown->move(area.right() - shown->width() - 40, area.top() + 60);
    }
    shown->show();
    qCInfo(lcUi) << "Customer display: a window (no second screen)";
}

void CustomerDisplayLauncher::close() {
    if (CustomerDisplay* shown = window_.data()) {
        // Forgotten first, because the closed window is deleted a little later: an open() in
        // between must build a new one, not raise the old.
        window_.clear();
        shown->close();
    }
}
