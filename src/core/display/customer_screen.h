#pragma once

#include <QList>
#include <QString>
#include <chrono>
#include <optional>

#include "models/cart_item_model.h"
#include "money/money.h"

// What the customer display shows, worked out from the cart, the payment being taken and the
// clock alone. It never carries what only the cashier should see (stock, costs, other
// screens).
namespace display {

// How long "Thank you" stays after a sale is paid before the idle picture.
inline constexpr std::chrono::seconds kThankYouFor{8};

// The payment dialog as the customer sees it.
struct PaymentShown {
    QString cashText;
    Money change;
};

// The sale just paid.
struct PaidShown {
    std::optional<Money> tendered;
    Money change;
    std::chrono::system_clock::time_point at;
};

struct CustomerInput {
    QList<CartItemPtr> lines;
    Discount cartDiscount;                  // on the whole cart, beside the lines' own
    const CartItemModel* newest = nullptr;  // the line last added or counted up
    std::optional<PaymentShown> payment;    // while the payment dialog is open
    std::optional<PaidShown> paid;          // the last sale paid
    std::chrono::system_clock::time_point now;
};

struct CustomerLine {
    QString name;
    qint64 quantity = 0;
    QString amount;  // the line's price × quantity, as the screens write money
    bool newest = false;
};

struct CustomerScreen {
    enum class Mode {
        Idle,      // the store's picture until the next line
        Sale,      // the lines and what they come to
        ThankYou,  // after the sale is paid, for kThankYouFor
    };
    Mode mode = Mode::Idle;
    QList<CustomerLine> lines;
    // The sale's discount as the customer sees it, between the lines and the total; empty
    // while the sale has none.
    QString discount;
    QString tax;  // empty when the sale carries none
    QString total;
    // While the cashier takes the cash: what was handed over, and the change ("Change") or
    // what is still missing ("Still due"). Empty until the cash reads as an amount.
    QString tendered;
    QString changeCaption;
    QString change;
    // When the idle picture takes over, if nothing else happens first.
    std::optional<std::chrono::system_clock::time_point> thankYouUntil;
};

// Money as the sale screen writes it.
QString moneyText(const Money& amount);

CustomerScreen customerScreen(const CustomerInput& input);

}  // namespace display
