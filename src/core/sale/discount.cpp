/*
 * Reads discounts, works out what they take off, and holds cashiers to a limit. priceCart is the
 * centre: it takes each line's discount off its gross, then the cart's discount off what is left,
 * and shrinks the tax in the same proportion. withinLimit judges that priced result, with the
 * limit that cashierLimit supplies. Shares are computed in whole hundredths through ngwee, and
 * discounted amounts are brought to two decimals.
 */
#include "sale/discount.h"

#include <QRegularExpression>
#include <algorithm>

#include "cloud/document_mapping.h"
#include "models/store_model.h"
#include "models/user_model.h"
#include "money/money_format.h"
#include "preferences/local_preferences.h"

namespace sale {
namespace {
// Whole ngwee (hundredths) of an amount, rounded half away from zero.
qint64 ngwee(Money amount) {
    const Money rounded = amount.rounded(2);
    qint64 units = rounded.units();
    // Brings an amount with fewer decimals up to hundredths: 17.5 held as 175 at scale 1 becomes
    // 1750.
    for (int scale = rounded.scale(); scale < 2; ++scale) {
        units *= 10;
    }
    return units;
}
}  // namespace

std::optional<Discount> readDiscount(Discount::Kind kind, const QString& text) {
    const std::optional<Money> value = Money::parse(text.trimmed());
    // More than two decimals are refused because ngwee would round them away, and text with an
    // "e", such as "1e1", is refused even when it parses.
    if (!value || value->isNegative() || value->rounded(2) != *value ||
        text.contains(QLatin1Char('e'), Qt::CaseInsensitive)) {
        return std::nullopt;
    }
    if (kind == Discount::Kind::Percent && *value > Money::whole(100)) {
        return std::nullopt;
    }
    // Zero is read as no discount, so entering "0" takes a discount back, whereas none means the
    // text was not accepted.
    if (kind == Discount::Kind::None || value->isZero()) {
        return Discount{};
    }
    return Discount{kind, *value};
}

Money discountOn(const Discount& discount, Money base) {
    if (discount.isNone() || base <= Money()) {
        return Money();
    }
    // The percentage is in hundredths, hence the division by 10000: 12.5% is 1250, and 80 × 1250 /
    // 10000 is 10.00.
    const Money off = discount.kind == Discount::Kind::Percent
                          ? (base * ngwee(discount.value)).dividedBy(10000, 2)
                          : discount.value;
    // A fixed amount may exceed what it is taken from: 20 off 17.50 takes 17.50, so the result
    // does not fall below zero.
    return std::min(off, base);
}

// Scales `value` by part / whole: a tax of 16 with 75 left of 100 gives 16 × 7500 / 10000 = 12.00.
// Multiplying first leaves a single rounding at the end.
Money proportion(Money value, Money part, Money whole) {
    const qint64 wholeNgwee = ngwee(whole);
    // A whole that rounds to zero cannot be divided by, so the value stays as it is.
    if (wholeNgwee == 0) {
        return value;
    }
    return (value * ngwee(part)).dividedBy(wholeNgwee, 2);
}

int discountLimitSetting(const LocalPreferences& preferences) {
    const std::optional<qint64> stored = preferences.readInteger(LocalPreferences::kDiscountLimit);
    // A missing setting or one outside 0 to 100 falls back to the default. The range is checked
    // before the cast to int.
    return stored && *stored >= 0 && *stored <= 100 ? int(*stored) : kDefaultDiscountLimit;
}

std::optional<int> cashierLimit(const LocalPreferences& preferences, const UserModel& user,
                                const StoreModel& store) {
    // None means no limit at all, which is not the same as a limit of 0, where no discount is
    // allowed.
    if (isStoreOwner(user, store)) {
        return std::nullopt;
    }
    return discountLimitSetting(preferences);
}

QString discountLabel(const Discount& discount) {
    if (discount.kind == Discount::Kind::Percent) {
        // Drops a closing ".0", so "10.0" shows as 10% while "12.5" stays 12.5%.
        return discount.value.text().remove(QRegularExpression(QStringLiteral("\\.0$"))) +
               QLatin1Char('%');
    }
    return money_format::display(discount.value);
}

// For example, 2 units at 50 with a tax of 8 each and 10% off the line give gross 100, discount 10
// and tax 16 × 90 / 100 = 14.40. A cart discount of 10 then leaves a subtotal of 80, tax 14.40 ×
// 80 / 90 = 12.80 and a total of 92.80.
PricedCart priceCart(const QList<CartItemPtr>& lines, const Discount& cartDiscount) {
    PricedCart priced;
    Money lineTaxes;
    for (const CartItemPtr& line : lines) {
        PricedLine row{line, line->price * line->quantity, Money(), line->tax * line->quantity};
        row.discount = discountOn(line->discount, row.gross);
        // Skipping proportion for an undiscounted line keeps its tax exact, since proportion
        // rounds to two decimals.
        if (!row.discount.isZero()) {
            row.tax = proportion(row.tax, row.gross - row.discount, row.gross);
        }
        priced.gross += row.gross;
        priced.lineDiscounts += row.discount;
        lineTaxes += row.tax;
        priced.lines.append(row);
    }
    const Money afterLines = priced.gross - priced.lineDiscounts;
    // Based on what the line discounts left, so the two kinds together cannot take off more than
    // the gross.
    priced.cartDiscount = discountOn(cartDiscount, afterLines);
    priced.discount = priced.lineDiscounts + priced.cartDiscount;
    priced.subtotal = priced.gross - priced.discount;
    priced.tax = priced.cartDiscount.isZero() ? lineTaxes
                                              : proportion(lineTaxes, priced.subtotal, afterLines);
    priced.total = priced.subtotal + priced.tax;
    return priced;
}

bool withinLimit(const PricedCart& priced, int limitPercent) {
    const auto within = [limitPercent](Money discount, Money base) {
        // Multiplying both sides avoids a division, with its rounding and its zero base. At a
        // limit of 10, a discount of 10 on 100 compares 1000 with 1000 and passes; 10.01 does not.
        return discount * 100 <= base * limitPercent;
    };
    for (const PricedLine& row : priced.lines) {
        if (!within(row.discount, row.gross)) {
            return false;
        }
    }
    // The lines above are checked without the cart discount; this check adds it, so small
    // discounts of both kinds cannot add up past the limit.
    return within(priced.discount, priced.gross);
}

}  // namespace sale
