#pragma once

#include <QDate>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "models/order_model.h"
#include "models/product_model.h"
#include "money/money.h"
#include "text/date_time_text.h"

// One product sold on the day: its units and what they come to at its price today (orders
// keep no line prices). No amount when the product is no longer loaded or its price does
// not read as a number.
struct ZReportLine {
    QString productId;
    QString name;  // the product's id when it is no longer loaded
    qint64 units = 0;
    std::optional<Money> amount;
};

// A sale of the day that has not reached the cloud yet.
struct ZReportWaitingSale {
    QString orderNo;
    Money total;
};

// A cart parked on an earlier day and still parked: never paid, never forgotten.
struct ZReportParkedCart {
    QString parkedAt;  // local date-time text
    Money total;
    QString note;
};

// The end-of-day ("Z") figures of one local calendar day, from 00:00 to the next 00:00.
struct ZReport {
    QDate day;
    int sales = 0;
    qint64 units = 0;
    Money gross;
    Money tax;
    Money cash;
    Money change;
    QList<ZReportLine> products;  // by name
    std::optional<LocalMicros> firstSale;
    std::optional<LocalMicros> lastSale;
    QList<ZReportWaitingSale> notSent;  // oldest first
    // Carts parked before the day that are still parked, oldest first (printed only when
    // there are some).
    QList<ZReportParkedCart> parkedEarlier;
    // Orders left out because their date-time does not read, and other oddities; for the
    // console.
    QStringList warnings;

    // What the drawer should hold from the day's sales: cash taken less change given.
    Money expectedInDrawer() const { return cash - change; }
};

// Who and what the printed report is for.
struct ZReportHeading {
    QString storeName;
    QString storePhone;
    QString storeEmail;
    QString printedBy;
    QString printedAt;  // local date-time, "2024-05-01 22:00:00"
};

namespace reports {

// The figures of `day` from every order the till knows. `waitingOrderNos` names the sales
// still waiting to be sent; they count like the others and are listed as not sent.
ZReport buildZReport(const QDate& day, const QList<OrderPtr>& orders,
                     const QList<ProductPtr>& products, const QSet<QString>& waitingOrderNos);

// One label and value per figure, in the order both printed forms show them; amounts with
// two decimals and "K".
struct ZReportFigure {
    QString label;
    QString value;
    bool emphasised = false;
};
QList<ZReportFigure> zReportSummary(const ZReport& report);
QList<ZReportFigure> zReportTotals(const ZReport& report);

// "K1234.50": an amount as the end-of-day report shows it.
QString zAmount(const Money& amount);
// "2024-05-01 08:15:02", or "-" without a time.
QString zTime(const std::optional<LocalMicros>& at);

inline const QString kZReportTitle = QStringLiteral("END OF DAY");

}  // namespace reports
