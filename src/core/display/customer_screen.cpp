/*
 * Turns one snapshot of the sale into the texts the customer reads, keeping nothing between calls.
 * An empty cart gives "Thank you" or the idle picture; any line gives the sale, so a new sale
 * replaces the thanks at once. Amounts leave here already formatted.
 */
#include "display/customer_screen.h"

#include "checkout/cash_amount.h"
#include "money/money_format.h"
#include "sale/cart_rules.h"

namespace display {

QString moneyText(const Money& amount) {
    return money_format::display(amount);
}

CustomerScreen customerScreen(const CustomerInput& input) {
    CustomerScreen screen;
    if (input.lines.isEmpty()) {
        // The end is exclusive: paid at 12:00:00, the thanks show until just before 12:00:08, then
        // Idle.
        if (input.paid && input.now < input.paid->at + kThankYouFor) {
            screen.mode = CustomerScreen::Mode::ThankYou;
            screen.thankYouUntil = input.paid->at + kThankYouFor;
            if (input.paid->tendered) {
                screen.tendered = moneyText(*input.paid->tendered);
            }
            if (input.paid->change > Money()) {
                screen.changeCaption = QStringLiteral("Your change");
                screen.change = moneyText(input.paid->change);
            }
        }
        return screen;
    }

    screen.mode = CustomerScreen::Mode::Sale;
    for (const CartItemPtr& line : input.lines) {
        // The highlight compares addresses only, so a null or outdated newest simply marks no
        // line.
        screen.lines.append({line->product ? line->product->name : QString(), line->quantity,
                             moneyText(line->price * line->quantity), line.get() == input.newest});
    }
    const sale::CartAmounts amounts = sale::cartAmounts(input.lines, input.cartDiscount);
    if (!amounts.discount.isZero()) {
        screen.discount = moneyText(amounts.discount);
    }
    if (!amounts.tax.isZero()) {
        screen.tax = moneyText(amounts.tax);
    }
    screen.total = moneyText(amounts.total);
    if (input.payment) {
        if (const auto cash = readCashAmount(input.payment->cashText)) {
            screen.tendered = moneyText(*cash);
            const Money change = input.payment->change;
            // The caption carries the sign: a change of -3.00 reads "Still due" with 3.00.
            screen.changeCaption =
                change.isNegative() ? QStringLiteral("Still due") : QStringLiteral("Change");
            screen.change = moneyText(change.isNegative() ? -change : change);
        }
    }
    return screen;
}

}  // namespace display
