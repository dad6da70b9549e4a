#pragma once

#include <qcorotask.h>

#include "models/order_model.h"
#include "printing/print_cycle.h"

// Prints a sale's receipt; true when all of it reached the printer. Never throws.
class ReceiptPrinter {
  public:
    virtual ~ReceiptPrinter() = default;
    virtual QCoro::Task<bool> print(OrderPtr receipt) = 0;
};

// The store's printer through the print cycle (the printing overlay included).
class StorePrinter final : public ReceiptPrinter {
  public:
    explicit StorePrinter(PrintServices services) : cycle_(services) {}
    QCoro::Task<bool> print(OrderPtr receipt) override;

  private:
    PrintCycle cycle_;
};
