#pragma once

#include <QDate>
#include <QList>

#include "money/money.h"
#include "returns/return_record.h"

// What a set of returns took back: how many returns, the units and the amounts paid back.
struct ReturnsTally {
    int count = 0;
    qint64 units = 0;
    Money total;
    Money tax;

    void add(const ReturnRecord& refund);
};

// The returns taken on `day` (the local calendar day of each return's own date-time, not of
// its sale's): a return counts on the day the cash went back.
ReturnsTally returnsOn(const QList<ReturnPtr>& returns, QDate day);

// "2, K17.50": how many returns and what they paid back, as the reports show it.
QString returnsTallyText(const ReturnsTally& tally);
