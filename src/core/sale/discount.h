#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

#include "models/cart_item_model.h"
#include "models/discount.h"
#include "money/money.h"

class LocalPreferences;
struct StoreModel;
struct UserModel;

namespace sale {

// The cashier's entry read as a discount: a number of at most two decimals, not negative,
// and for a percent not above 100. Nothing for anything else. "0" reads as no discount.
std::optional<Discount> readDiscount(Discount::Kind kind, const QString& text);

// What the discount takes off `base`, rounded to the ngwee; never more than `base`.
Money discountOn(const Discount& discount, Money base);

// `value` × `part` / `whole`, rounded to the ngwee: the share of a tax that stays when the
// price it was charged on shrinks from `whole` to `part`. `value` unchanged for a zero whole.
Money proportion(Money value, Money part, Money whole);

inline constexpr int kDefaultDiscountLimit = 10;

// The setting "Largest discount a cashier may give", 0..100 percent (10 when unset).
int discountLimitSetting(const LocalPreferences& preferences);
// The limit the signed-in user works under: none for the store's owner.
std::optional<int> cashierLimit(const LocalPreferences& preferences, const UserModel& user,
                                const StoreModel& store);

// "10%" or "K5.00", for the cart line, the amounts box and the receipt.
QString discountLabel(const Discount& discount);

// A cart with its discounts worked out. Tax is charged on the discounted price: a line's tax
// shrinks with its own discount, and the cart's tax with the cart's discount. Without any
// discount every amount is the exact sum of the lines, nothing rounded.
struct PricedLine {
    CartItemPtr line;
    Money gross;     // price × quantity
    Money discount;  // the line's own discount
    Money tax;       // tax × quantity, on the price after the line's discount
};
struct PricedCart {
    QList<PricedLine> lines;
    Money gross;          // sum of price × quantity
    Money lineDiscounts;  // sum of the lines' own discounts
    Money cartDiscount;   // taken off what the lines come to after their own discounts
    Money discount;       // all of it: lineDiscounts + cartDiscount
    Money subtotal;       // gross − discount
    Money tax;
    Money total;  // subtotal + tax
};
PricedCart priceCart(const QList<CartItemPtr>& lines, const Discount& cartDiscount);

// True when no line's discount, and not the cart's whole discount, is above `limitPercent`
// percent of what it was given on (the cashier's limit; the owner has none).
bool withinLimit(const PricedCart& priced, int limitPercent);

}  // namespace sale
