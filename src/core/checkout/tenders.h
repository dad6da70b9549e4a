#pragma once

#include <QList>
#include <QStringView>

#include "models/tender.h"
#include "money/money.h"

// Whether a payment may be confirmed, and what it adds up to.
struct PaymentCheck {
    enum class Problem {
        None,
        NothingTendered,   // no cash and no other tender
        CashUnreadable,    // the cash text does not read as an amount
        NegativeAmount,    // a tender below zero
        OverpaidNonCash,   // mobile money or card above the amount due: no change from them
        ReferenceMissing,  // mobile money without its transaction id
        Short,             // the tenders fall short (by a kwacha or more, or without cash)
    };
    Problem problem = Problem::None;
    Money cash;     // cash handed over (0 without cash)
    Money nonCash;  // the other tenders together
    Money change;   // cash + other tenders - amount due; negative while short
    bool ok() const { return problem == Problem::None; }
};

// The rules of a split payment: the cash text as typed, the other tenders with an amount.
// Cash less than one kwacha short is still accepted (small change is scarce); the other
// tenders never exceed the amount due, so the change is never more than the cash.
PaymentCheck checkPayment(const Money& total, QStringView cashText,
                          const QList<Tender>& otherTenders);

// The text shown for a problem ("Mobile money needs its reference"); empty for none.
QString problemText(PaymentCheck::Problem problem);
