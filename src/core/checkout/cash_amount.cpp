#include "checkout/cash_amount.h"

std::optional<Money> readCashAmount(QStringView text) {
    return Money::parse(text);
}

// Strictly greater: a change of -0.99 passes, -1 does not.
bool cashConfirmable(QStringView cashText, const Money& change) {
    return readCashAmount(cashText).has_value() && change > Money::whole(-1);
}

QList<Money> quickCashAmounts(const Money& total) {
    QList<Money> amounts{total};
    qint64 scale = 1;
    for (int i = 0; i < total.scale(); ++i) {
        scale *= 10;
    }
    // Whole kwacha at or below the total; a note count above it is above the total.
    const qint64 whole = total.isNegative() ? 0 : total.units() / scale;
    for (const qint64 note : {50, 100, 200}) {
        const Money next = Money::whole((whole / note + 1) * note);
        if (!amounts.contains(next)) {
            amounts.append(next);
        }
    }
    return amounts;
}
