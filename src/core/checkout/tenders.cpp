/*
 * Adds up the cash and the other tenders against the amount due and settles on the one problem, if
 * any, that stops the payment. Unreadable cash ends the check before any sum is made; otherwise
 * the sums are filled in even when a problem is set. The second function turns that problem into
 * text.
 */
#include "checkout/tenders.h"

#include "checkout/cash_amount.h"

PaymentCheck checkPayment(const Money& total, QStringView cashText,
                          const QList<Tender>& otherTenders) {
    PaymentCheck check;
    const bool cashTendered = !cashText.trimmed().isEmpty();
    if (cashTendered) {
        const auto cash = readCashAmount(cashText);
        if (!cash) {
            check.problem = PaymentCheck::Problem::CashUnreadable;
            return check;
        }
        check.cash = *cash;
    }
    bool referenceMissing = false;
    for (const Tender& tender : otherTenders) {
        check.nonCash += tender.amount;
        if (tender.amount.isNegative()) {
            check.problem = PaymentCheck::Problem::NegativeAmount;
        }
        referenceMissing = referenceMissing || (tender.method == TenderMethod::MobileMoney &&
                                                tender.reference.trimmed().isEmpty());
    }
    // Total 100 with card 60 and cash 45 gives a change of 5; with cash 39.50 it gives -0.50,
    // which the last check below leaves to cashConfirmable.
    check.change = check.cash + check.nonCash - total;
    if (check.cash.isNegative()) {
        check.problem = PaymentCheck::Problem::NegativeAmount;
    }
    // A negative tender distorts the sums, so stop before they are compared with the total.
    if (check.problem != PaymentCheck::Problem::None) {
        return check;
    }
    if (!cashTendered && otherTenders.isEmpty()) {
        check.problem = PaymentCheck::Problem::NothingTendered;
    } else if (check.nonCash > total) {
        // Past this check the other tenders are at most the total, so the change cannot exceed the
        // cash.
        check.problem = PaymentCheck::Problem::OverpaidNonCash;
    } else if (referenceMissing) {
        check.problem = PaymentCheck::Problem::ReferenceMissing;
    } else if (check.change.isNegative() &&
               !(cashTendered && cashConfirmable(cashText, check.change))) {
        check.problem = PaymentCheck::Problem::Short;
    }
    return check;
}

QString problemText(PaymentCheck::Problem problem) {
    switch (problem) {
        case PaymentCheck::Problem::None:
        // Nothing tendered has no text although ok() is false, so an empty text does not mean the
        // payment may go ahead.
        case PaymentCheck::Problem::NothingTendered:
            return QString();
        case PaymentCheck::Problem::CashUnreadable:
            return QStringLiteral("The cash does not read as an amount");
        case PaymentCheck::Problem::NegativeAmount:
            return QStringLiteral("An amount is below zero");
        case PaymentCheck::Problem::OverpaidNonCash:
            return tender_settings::name(TenderMethod::MobileMoney) + QStringLiteral(" and ") +
                   tender_settings::name(TenderMethod::Card).toLower() +
                   QStringLiteral(" give no change: lower them to the amount due");
        case PaymentCheck::Problem::ReferenceMissing:
            return tender_settings::name(TenderMethod::MobileMoney) +
                   QStringLiteral(" needs its reference");
        case PaymentCheck::Problem::Short:
            return QStringLiteral("The tenders do not cover the amount due");
    }
    return QString();
}
