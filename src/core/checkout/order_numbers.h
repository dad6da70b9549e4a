#pragma once

#include <QDateTime>
#include <QString>

class LocalPreferences;
class OrdersController;

// The numbers and document ids of this till's sales. A number keeps its stored form, "ORD-"
// and the local time as yyyyMMddHHmmss, but this till never gives two sales the same one: a
// sale in a second already used takes the next free second. A document id starts with the
// till's short code (see till_code.h).
class OrderNumbers {
  public:
    // The device identifier is read from `preferences` at each sale (a new link brings a new
    // one); `orders` tells, once, the last number this till gave before the program started.
    OrderNumbers(const LocalPreferences& preferences, const OrdersController& orders);

    QString tillCode() const;
    // The number of a sale made at `localNow`.
    QString next(const QDateTime& localNow);
    // A new order document id: the till's prefix, then random characters up to 20.
    QString newOrderId() const;

  private:
    void learnLastNumber();

    const LocalPreferences& preferences_;
    const OrdersController& orders_;
    bool learned_ = false;
    QString last_;  // the last number given, "" before the first
    // The time `last_` names, once read (a sale in a second already used follows it).
    QDateTime lastTime_;
};
