#pragma once

#include <QObject>

class CartController;
class Navigator;
class ProductsController;

// Keeps the cart within the shown stock when that stock falls under a line (the phone or
// another till sold or counted it down): the line is cut to what is left, or taken out when
// nothing is, and a notification says so. A line is never raised.
class CartStockGuard : public QObject {
    Q_OBJECT
  public:
    CartStockGuard(ProductsController& products, CartController& cart, Navigator& navigator,
                   QObject* parent = nullptr);

    // Applies the rule to the cart now (also run at every products announcement).
    void check();

  private:
    ProductsController& products_;
    CartController& cart_;
    Navigator& navigator_;
};
