#pragma once

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <vector>

#include "controllers/holder.h"
#include "storage/queued_sale.h"

// What the till knows about its sales not yet in the cloud; the shell's indicator, the tiles
// (stock less waiting units), the history ("not sent") and the logout read it. Written only
// by the sale queue, which announces every change.
class SaleQueueStatus : public Holder {
    Q_OBJECT
  public:
    enum class State {
        AllSent,  // nothing waits
        Waiting,  // sales wait and the last attempt did not reach the cloud (offline)
        Sending,  // sales wait and are being sent
        Refused,  // at least one sale was refused for good
    };
    struct Refusal {
        QString orderId;
        QString orderNo;
        QString reason;
    };

    State state() const;
    // Sales not in the cloud yet, refused ones included.
    int unsentCount() const { return int(unsent_.size()); }
    int refusedCount() const { return int(refusals_.size()); }
    bool offline() const { return offline_; }
    const QList<Refusal>& refusals() const { return refusals_; }
    // The order is this till's own and not in the cloud yet.
    bool isUnsent(const QString& orderId) const { return unsent_.contains(orderId); }
    // Their order numbers ("orderNo"), for reports that know sales by number.
    const QSet<QString>& unsentOrderNumbers() const { return unsentNumbers_; }
    // Units of the product taken by sales not in the cloud yet.
    qint64 unsentUnits(const QString& productId) const { return units_.value(productId); }
    // Whether any sale not in the cloud yet takes units of some product.
    bool anyUnsentUnits() const { return !units_.isEmpty(); }
    // The same for every product that has any.
    const QHash<QString, qint64>& unsentUnitsByProduct() const { return units_; }

    // The cashier asks for a refused sale to be sent again (the queue takes it up).
    void requestRetry(const QString& orderId) { Q_EMIT retryRequested(orderId); }

    // The queue's whole view (at a start, after a new link); announces.
    void show(const std::vector<UnsentSale>& unsent, bool sending, bool offline);
    // Single changes, each at the cost of the one sale; each announces.
    void added(const UnsentSale& sale);
    void sent(const QString& orderId);
    void refused(const QString& orderId, const QString& reason);
    void waitingAgain(const QString& orderId);
    // Announces only a change.
    void setActivity(bool sending, bool offline);

  Q_SIGNALS:
    void retryRequested(const QString& orderId);
    // The waiting units of these products changed (the products of the sale added or sent,
    // or every product of the old and the new view): said just before the change announces,
    // so whoever shows stock less waiting units looks at these alone. Said after every sale
    // sent, even one this view did not hold.
    void unitsChanged(const QSet<QString>& productIds);

  private:
    void insert(const UnsentSale& sale);
    void erase(const QString& orderId);
    void refuse(const UnsentSale& sale);
    void unrefuse(const QString& orderId);
    // Says unitsChanged() for the products touched since it last did (after a send always),
    // then announces.
    void announce(bool sent = false);

    QHash<QString, UnsentSale> unsent_;
    QSet<QString> unsentNumbers_;
    QHash<QString, int> salesOfNumber_;
    QHash<QString, qint64> units_;
    QSet<QString> touched_;    // products whose units changed since the last announcement
    QList<Refusal> refusals_;  // in the order the sales were made
    bool sending_ = false;
    bool offline_ = false;
};

// The indicator's words for a state: "All sales sent", "2 sales waiting (offline)",
// "Sending 2 sales", "1 sale refused".
QString queueStatusText(const SaleQueueStatus& status);
