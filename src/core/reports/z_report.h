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
#include "returns/return_figures.h"
#include "shift/cash_up.h"
#include "text/date_time_text.h"

// One product sold on the day: its units and what they came to with tax, at the prices the
// sales kept. An older sale that kept none counts at the product's price today, and the line
// says so. No amount when such a sale's product is no longer loaded or its price does not read.
struct ZReportLine {
    QString productId;
    QString name;  // as last sold; the product's id when nothing knows its name
    qint64 units = 0;
    std::optional<Money> amount;
    bool atTodaysPrice = false;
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

// How the day's sales were paid by one method: sales that used it and what it brought in
// (for cash, what stayed in the drawer: cash less change).
struct ZReportTender {
    QString method;  // the stored key: "cash", "mobile_money", "card"
    int sales = 0;
    Money amount;
};

// The end-of-day ("Z") figures of one local calendar day, from 00:00 to the next 00:00.
struct ZReport {
    QDate day;
    qint64 units = 0;
    Money gross;
    Money tax;
    Money discounts;  // every discount the day's sales gave (gross and tax are after them)
    Money cash;
    Money change;
    // Cash the drawer took in: cash less change for each sale, and the cash handed over where
    // a sale was accepted short (a negative change), which was never given back; less the
    // cash paid back for the day's returns.
    Money inDrawer;
    // The returns taken on the day (of any day's sales), paid back in cash.
    ReturnsTally returns;
    Money shortTotal;              // what the sales accepted short were short by, together
    QList<ZReportLine> products;   // by name
    QList<ZReportTender> tenders;  // cash, mobile money, card, then any other, when used
    // The cash-up of the day's shifts at this till, in the order they opened (filled in by
    // the caller): "Float", "Cash in", "Cash out", "Expected", "Counted", "Over/short".
    using ShiftCashUp = cash_up::ShiftCashUp;
    QList<ShiftCashUp> shifts;
    // Times the drawer was opened without a sale (filled in by the caller, which keeps them).
    qint64 drawerOpenings = 0;
    std::optional<LocalMicros> firstSale;
    std::optional<LocalMicros> lastSale;
    QList<ZReportWaitingSale> notSent;  // oldest first
    // Carts parked before the day that are still parked, oldest first (printed only when
    // there are some).
    QList<ZReportParkedCart> parkedEarlier;
    // Orders left out because their date-time does not read, and other oddities; for the
    // console.
    QStringList warnings;
    int sales = 0;
    int shortSales = 0;  // sales accepted short

    // What the drawer should hold from the day's sales.
    Money expectedInDrawer() const { return inDrawer; }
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
// still waiting to be sent; they count like the others and are listed as not sent. `returns`
// are every return known; those taken on the day are counted and their cash leaves the
// drawer.
ZReport buildZReport(const QDate& day, const QList<OrderPtr>& orders,
                     const QList<ProductPtr>& products, const QSet<QString>& waitingOrderNos,
                     const QList<ReturnPtr>& returns = {});

// One label and value per figure, in the order both printed forms show them; amounts in the
// display format.
struct ZReportFigure {
    QString label;
    QString value;
    bool emphasised = false;
};
QList<ZReportFigure> zReportSummary(const ZReport& report);
QList<ZReportFigure> zReportTotals(const ZReport& report);
// One figure per tender used ("Mobile money" "2 x K35.00"), then the drawer's openings
// without a sale.
QList<ZReportFigure> zReportTenders(const ZReport& report);
// Per shift: its times, float, cash in and out, and once closed the expected and counted cash
// and the over/short.
QList<ZReportFigure> zReportShifts(const ZReport& report);

// "K1,234.50": an amount as the end-of-day report shows it.
QString zAmount(const Money& amount);
// The product's name, with "(at today's price)" when its amount is not as sold.
QString zLineName(const ZReportLine& line);
// "2024-05-01 08:15:02", or "-" without a time.
QString zTime(const std::optional<LocalMicros>& at);

inline const QString kZReportTitle = QStringLiteral("END OF DAY");

}  // namespace reports
