#pragma once

#include <qcorotask.h>

#include "models/order_model.h"

// Prints a sale's receipt; true when all of it reached the printer. Never throws.
class ReceiptPrinter {
  public:
    virtual ~ReceiptPrinter() = default;
    virtual QCoro::Task<bool> print(OrderPtr receipt) = 0;
};

// The store's printer through PrinterBluetoothHelper (the printing overlay included).
class StorePrinter final : public ReceiptPrinter {
  public:
    QCoro::Task<bool> print(OrderPtr receipt) override;
};
