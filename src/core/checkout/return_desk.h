#pragma once

#include <QObject>
#include <optional>

#include "checkout/sale_return.h"

class Clock;
class LocalDatabase;
class OrderNumbers;
class ProductsController;
class SaleQueue;
class StoreController;
class UserController;

// What the return desk works with, handed in by the start-up composition.
struct ReturnServices {
    LocalDatabase& database;
    SaleQueue& queue;
    const Clock& clock;
    OrderNumbers& numbers;
    ProductsController& products;
    UserController& user;
    StoreController& store;
};

// Takes returns and voids at this till: offers a sale's lines with what is left to return,
// and keeps each return on this computer before the queue sends it.
class ReturnDesk : public QObject {
    Q_OBJECT
  public:
    explicit ReturnDesk(ReturnServices services, QObject* parent = nullptr);

    // The sale's lines, less what every known return of it (any till's) took back.
    QList<ReturnableLine> linesOf(const OrderModel& sale) const;
    // Plans the return and, when it can be taken, keeps and queues it; `error` says why not
    // (nothing is kept then). Throws StorageError when this computer could not keep it.
    PlannedReturn take(const OrderModel& sale, const QList<ReturnChoice>& choices,
                       const QString& reason);
    // This till's last sale, for "Void last sale"; none before its first.
    std::optional<OrderModel> lastSale() const;
    // The void of this till's last sale as it would be taken now, kept nowhere: `error` says
    // why it cannot be (no sale, too old, partly returned), before anyone is asked.
    PlannedReturn planVoidOfLastSale() const;
    // Voids this till's last sale whole (see planVoid); kept and queued as take() does.
    PlannedReturn voidLastSale();

  Q_SIGNALS:
    // A return was kept and queued.
    void returnTaken(const PlannedReturn& taken);

  private:
    ReturnContext contextNow() const;
    PlannedReturn keep(PlannedReturn planned);

    ReturnServices services_;
};
