#pragma once

#include <qcorotask.h>
#include <QObject>
#include <QString>
#include <optional>

#include "cloud/firestore_value.h"
#include "money/money.h"
#include "shift/cash_up.h"

class Clock;
class FirestoreClient;
class LocalDatabase;
class OrdersController;
class StoreController;
class UserController;

// One shift at this till, as kept and sent (collection `till_shift`).
struct TillShift {
    QString id;  // made on this computer
    QString storeId;
    QString user;
    QString till;    // the till's short code
    QString opened;  // local date-time text
    QString closed;  // empty while open
    Money openingFloat;
    QList<cash_up::CashMovement> cashIn;
    QList<cash_up::CashMovement> cashOut;
    std::optional<Money> expected;
    std::optional<Money> counted;
    std::optional<Money> difference;
};

FirestoreFields shiftFields(const TillShift& shift);
std::optional<TillShift> shiftFromFields(const QString& id, const FirestoreFields& fields);

class ReturnsBook;

// The till's shifts: start with a float, cash in and out with reasons, end with the counted
// drawer. Each change is kept in the local database first, then sent; whatever could not be
// sent waits there and goes with the next change, the next sale sent or the next start.
class ShiftBook : public QObject {
    Q_OBJECT
  public:
    struct Services {
        LocalDatabase& database;
        FirestoreClient& client;
        const OrdersController& orders;
        const StoreController& store;
        const UserController& user;
        const Clock& clock;
        QString tillCode;
        // The returns whose cash left this till's drawer.
        const ReturnsBook& returns;
    };
    explicit ShiftBook(Services services, QObject* parent = nullptr);

    // The open shift, if any (also after a restart).
    std::optional<TillShift> openShift() const;
    // Each returns false, changing nothing, when it does not apply (a shift already open, or
    // none open, or an amount below zero) or the change could not be kept.
    bool start(const Money& openingFloat);
    bool addCashIn(const Money& amount, const QString& reason);
    bool addCashOut(const Money& amount, const QString& reason);
    // Closes the open shift with the drawer counted; the closed shift (with its expected
    // cash and difference) or nothing.
    std::optional<TillShift> end(const Money& counted);
    // The cash the open shift's drawer should hold now.
    std::optional<Money> expectedNow() const;

    // The cash-ups of the shifts opened on `day`, for the end-of-day report.
    QList<cash_up::ShiftCashUp> cashUpsOn(const QDate& day) const;

    // Sends every waiting shift; true when none waits afterwards.
    QCoro::Task<bool> sendWaiting();

  Q_SIGNALS:
    void changed();

  private:
    bool keep(const TillShift& shift);
    Money expectedOf(const TillShift& shift, const QString& until) const;

    Services services_;
};
