#pragma once

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include "controllers/holder.h"
#include "models/cart_item_model.h"
#include "storage/parked_cart_row.h"

class CartController;
class Clock;
class LocalDatabase;
class Navigator;
class ProductsController;

namespace sale {

// What the parked list shows of a cart: every line's price and tax as parked.
Money parkedTotal(const ParkedCartRow& cart);
qint64 parkedUnits(const ParkedCartRow& cart);

// The lines of a parked cart as they come back to the cart. Each keeps the price and tax it
// was parked with, and takes the product record the till shows now; its stock is checked
// again as for any cart line: a line beyond the stock is cut to it, a line of a product out of
// stock or no longer in the store stays out. `changes` says so, one sentence a line.
struct ResumedLines {
    QList<CartItemPtr> lines;
    QStringList changes;
};
ResumedLines resumedLines(const ParkedCartRow& cart, const QList<ProductPtr>& products);

}  // namespace sale

// The carts the cashier put aside to serve the next customer. They are kept in the local
// database (so they survive a restart) and never reach the cloud or the stock: a parked cart
// is only a cart, until it comes back and is paid like any other. A holder: the sale screen's
// "Parked (n)" redraws on its announcement.
class ParkedCarts : public Holder {
    Q_OBJECT
  public:
    ParkedCarts(LocalDatabase& database, CartController& cart, ProductsController& products,
                Navigator& navigator, const Clock& clock);

    // Oldest first, as kept.
    const QList<ParkedCartRow>& carts() const { return carts_; }
    // Carts parked before `day` began (the end-of-day report lists them).
    QList<ParkedCartRow> parkedBefore(const QDate& day) const;
    // The local day by this till's clock, for telling today's parked carts from older ones.
    QDate today() const;

    // Puts the cart aside with the time and the note and empties it. False, with the cart
    // unchanged, when it is empty or could not be kept (a notice says so).
    bool park(const QString& note);

    enum class Resume {
        Done,          // the lines are in the cart as parked
        Adjusted,      // in the cart, some cut or left out for their stock (a notice says which)
        CartNotEmpty,  // nothing done: the current cart must be parked or cleared first
        Gone,          // no parked cart of that id
        NotSaved,      // the database could not let it go; it stays parked (a notice says so)
    };
    // Brings the parked cart back into the empty cart and forgets it.
    Resume resume(qint64 id);

  private:
    void reload();

    LocalDatabase& database_;
    CartController& cart_;
    ProductsController& products_;
    Navigator& navigator_;
    const Clock& clock_;
    QList<ParkedCartRow> carts_;
};
