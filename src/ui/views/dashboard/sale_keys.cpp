/*
 * Turns key presses in the sale screen's window into sale actions through an event filter on the
 * whole application. eventFilter() picks out one delivery of each press and handle() ranks it:
 * shortcuts first, then Escape for the search, then whatever a text field keeps, then the cart's
 * keys, and last the plain characters. True consumes the press, false passes it on to the widget.
 * The text gathered in typed_ changes what later keys mean: Enter pays or hands over a code, plus
 * and minus change a quantity or join the code.
 */
#include "views/dashboard/sale_keys.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include "components/data_grid_view.h"
#include "components/header.h"
#include "components/oveltext.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "sale/barcode_scan.h"
#include "sale/sale_catalog.h"
#include "views/cart/cart_container.h"
#include "views/dashboard/sub_pages/dashboard.h"

namespace {
bool takesText(const QWidget* widget) {
    return widget &&
           (qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QTextEdit*>(widget) ||
            qobject_cast<const QPlainTextEdit*>(widget) ||
            qobject_cast<const QAbstractSpinBox*>(widget));
}

// Shift is not among the refused modifiers, so capitals and "*" count. Space does not: it is left
// to the focused control, where it may press a button.
bool isTypedCharacter(const QKeyEvent& key) {
    if (key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
        return false;
    }
    const QString text = key.text();
    return text.size() == 1 && text.at(0).isPrint() && text.at(0) != QLatin1Char(' ');
}
}  // namespace

SaleKeys::SaleKeys(Dashboard& screen, const SaleScreenServices& services)
    : QObject(&screen), screen_(screen), services_(services) {
    qApp->installEventFilter(this);
}

bool SaleKeys::eventFilter(QObject* watched, QEvent* event) {
    // The filter stays installed while another page covers this screen, so visibility decides
    // whether the keys belong to the sale.
    if (event->type() != QEvent::KeyPress || !screen_.isVisible()) {
        return false;
    }
    // One press can pass here several times: for the native window, which the cast turns into
    // null, for the focused widget, and for its parents if that widget ignores it. Only the second
    // is handled.
    auto* target = qobject_cast<QWidget*>(watched);
    QWidget* focus = QApplication::focusWidget();
    // Once per key: where it is delivered first (the focus, or the window without one).
    if (!target || target != (focus ? focus : target->window()) ||
        target->window() != screen_.window() || services_.navigator.openCount() > 0) {
        return false;
    }
    return handle(*static_cast<QKeyEvent*>(event), takesText(focus));
}

bool SaleKeys::handle(QKeyEvent& key, bool inTextField) {
    const bool ctrl = key.modifiers() & Qt::ControlModifier;
    // The keys from here to Ctrl+D come before the text field test, so they work while a field has
    // the focus. Those with a callback are consumed even when none is set.
    if (key.key() == Qt::Key_F2) {
        screen_.header()->toggleBarcodeMode();
        return true;
    }
    if (key.key() == Qt::Key_F3) {
        if (openShift_) {
            openShift_();
        }
        return true;
    }
    if (key.key() == Qt::Key_F4) {
        if (openDrawer_) {
            openDrawer_();
        }
        return true;
    }
    if (ctrl && key.key() == Qt::Key_P) {
        if (reprint_) {
            reprint_();
        }
        return true;
    }
    if (ctrl && key.key() == Qt::Key_R) {
        screen_.cartPanel()->tapReturnLastSale();
        return true;
    }
    if (ctrl && key.key() == Qt::Key_D) {
        CartContainer& cart = *screen_.cartPanel();
        // With Shift an empty pointer is passed in place of the selected line.
        cart.openDiscount((key.modifiers() & Qt::ShiftModifier) ? CartItemPtr()
                                                                : cart.selectedLine());
        return true;
    }
    FunctionalityController& ui = Registry::get<FunctionalityController>();
    // Typed characters go first: with "12" typed and "tea" in the search, one Escape forgets the
    // 12 and the next empties the search. In a text field other than the search field, Escape
    // stays with that field.
    if (key.key() == Qt::Key_Escape && typed_.isEmpty() &&
        !ui.searchController.value()->text().isEmpty() &&
        (!inTextField || QApplication::focusWidget() == screen_.header()->searchField()->field())) {
        ui.searchController.value()->clear();
        return true;
    }
    if (inTextField) {
        return false;  // the search field and the scanner field keep their keys
    }
    CartContainer& cart = *screen_.cartPanel();
    switch (key.key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter: {
            if (typed_.isEmpty()) {
                cart.tapPay();
            } else {
                const sale::ScanServices services{services_.navigator,
                                                  Registry::get<CartController>(),
                                                  services_.catalog, services_.clock};
                // The exchange empties typed_ before the entry is handled. After 4, 0, 1, 2 and
                // Enter, "4012" is handed over and typed_ is already empty, so a second Enter
                // pays.
                sale::handleTypedEntry(services, std::exchange(typed_, {}), cart.selectedLine());
            }
            return true;
        }
        case Qt::Key_Escape:
            typed_.clear();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
            // The product table moves its own rows.
            if (qobject_cast<DataGridListView*>(QApplication::focusWidget())) {
                return false;
            }
            cart.moveSelection(key.key() == Qt::Key_Up ? -1 : 1);
            return true;
        case Qt::Key_Delete:
            cart.removeSelected();
            return true;
        case Qt::Key_Plus:
        case Qt::Key_Minus:
            if (typed_.isEmpty()) {
                cart.changeSelected(key.key() == Qt::Key_Plus ? 1 : -1);
                return true;
            }
            // Once something is typed the sign belongs to the code: "12" followed by minus becomes
            // "12-" below, and the quantity stays.
            break;
        default:
            break;
    }
    if (isTypedCharacter(key)) {
        // No timer clears this; the characters stay until Enter or Escape, even across clicks.
        typed_ += key.text();
        return true;
    }
    // Keys not used here, such as Tab and Space, go on to the focused widget.
    return false;
}
