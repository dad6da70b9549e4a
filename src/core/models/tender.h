#pragma once

#include <QList>
#include <QString>
#include <QStringView>
#include <optional>

#include "money/money.h"

// The ways a sale can be paid. Only cash goes into the drawer and only cash gives change.
enum class TenderMethod { Cash, MobileMoney, Card };

// The stored key of a method: "cash", "mobile_money", "card".
QString tenderKey(TenderMethod method);
std::optional<TenderMethod> tenderFromKey(QStringView key);

// One part of a payment: the method, its amount and the transaction id the customer's phone
// or the card terminal shows (empty for cash; required for mobile money).
struct Tender {
    TenderMethod method = TenderMethod::Cash;
    Money amount;
    QString reference;
};

// The tenders this installation offers at the counter and what they are called there.
// Cash is always offered. Set once at start-up from the settings.
namespace tender_settings {
const QList<TenderMethod>& offered();
QString name(TenderMethod method);
// "mobile_money:MTN MoMo,card": the non-cash tenders offered, each optionally with its
// name after a colon. Unknown keys are skipped; an empty text offers every tender.
// Returns what it skipped, for the start-up log.
QStringList configure(QStringView text);
}  // namespace tender_settings
