#pragma once

#include <QDate>
#include <QSet>
#include <QString>
#include <functional>

#include "printing/receipt_layout.h"
#include "reports/z_report.h"

class Clock;
class OrdersController;
class ProductsController;
class StoreController;
class UserController;

// The end-of-day report of the sales this till knows: the day's figures from the holders,
// and the heading and receipt bytes to print them with.
class EndOfDay {
  public:
    // Tells which order numbers are still waiting to be sent; asked at every report.
    using WaitingSales = std::function<QSet<QString>()>;
    // Tells which carts were parked before a day and are still parked.
    using ParkedEarlier = std::function<QList<ZReportParkedCart>(const QDate& day)>;
    // Tells how often the drawer was opened without a sale on a day.
    using DrawerOpenings = std::function<qint64(const QDate& day)>;
    // Tells the cash-ups of the shifts opened on a day.
    using Shifts = std::function<QList<ZReport::ShiftCashUp>(const QDate& day)>;
    // Tells every return known (the day's are counted).
    using Returns = std::function<QList<ReturnPtr>()>;

    EndOfDay(const OrdersController& orders, ProductsController& products,
             const StoreController& store, const UserController& user, const Clock& clock,
             WaitingSales waiting, ParkedEarlier parked = {}, DrawerOpenings openings = {},
             Shifts shifts = {}, Returns returns = {});

    QDate today() const;
    // The figures of `day`; orders it had to leave out are written to the console.
    ZReport report(const QDate& day) const;
    ZReportHeading heading() const;
    // The report as the receipt printer prints it; characters it cannot show go to the
    // console.
    QByteArray receiptBytes(const ZReport& report) const;

  private:
    const OrdersController& orders_;
    ProductsController& products_;  // brought whole before a report
    const StoreController& store_;
    const UserController& user_;
    const Clock& clock_;
    WaitingSales waiting_;
    ParkedEarlier parked_;
    DrawerOpenings openings_;
    Shifts shifts_;
    Returns returns_;
};
