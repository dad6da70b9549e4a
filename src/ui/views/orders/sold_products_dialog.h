#pragma once

#include <QList>
#include <QWidget>

#include "models/order_model.h"
#include "models/product_model.h"
#include "returns/return_record.h"

class Clock;
class QToolButton;

// "Sold products" of one sale: per line its product's picture, name and today's price, and a
// bag that puts the product into the cart or takes all its lines out. The bags follow the
// cart, also when it changes elsewhere.
class SoldProductsDialog : public QWidget {
    Q_OBJECT
  public:
    // `clock` dates the lines a bag puts into the cart; `returned` are the sale's returns,
    // whose units each line shows ("2 returned").
    SoldProductsDialog(const OrderPtr& sale, const Clock& clock,
                       const QList<ReturnPtr>& returned = {}, QWidget* parent = nullptr);

    // The bag of each line, in the sale's order; null for a product no longer loaded.
    const QList<QToolButton*>& bags() const { return bags_; }

  private:
    QWidget* entry(const OrderItem& line, qint64 returnedUnits);
    void redrawBags();

    const Clock& clock_;
    QList<QToolButton*> bags_;
    QList<ProductPtr> products_;  // per line, null when not loaded
};
