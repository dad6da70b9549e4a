#pragma once

#include <QObject>
#include <QTimer>
#include <memory>
#include <utility>
#include <vector>

#include "display/customer_screen.h"

class CartController;
class Clock;
class CounterPayment;
class ProductsController;
class StoreController;

// The customer display's view of the sale: it follows the same holders as the cart panel and
// the payment dialog (the cart, the products its lines show, the payment being taken, the
// store) and announces when what
// the customer sees may have changed; screen() works it out afresh each time. The only thing
// it remembers is which line changed last, to highlight it.
class CustomerView : public QObject {
    Q_OBJECT
  public:
    CustomerView(CartController& cart, ProductsController& products, CounterPayment& counter,
                 StoreController& store, const Clock& clock, QObject* parent = nullptr);

    display::CustomerScreen screen() const;
    QString storeName() const;
    QString logoUrl() const;

  Q_SIGNALS:
    void changed();

  private:
    void onCartUpdated();
    void onCounterUpdated();

    CartController& cart_;
    CounterPayment& counter_;
    StoreController& store_;
    const Clock& clock_;
    // Each line's quantity at the last announcement, to find the line that grew.
    std::vector<std::pair<std::weak_ptr<CartItemModel>, qint64>> seen_;
    std::weak_ptr<CartItemModel> newest_;
    // Ends "Thank you" on screen; the clock decides whether it has.
    QTimer thankYouEnd_;
};
