#pragma once

#include <qcorotask.h>

#include "drawer/cash_drawer.h"
#include "models/order_model.h"
#include "printing/print_cycle.h"

// Prints a sale's receipt; true when all of it reached the printer. Never throws.
class ReceiptPrinter {
  public:
    virtual ~ReceiptPrinter() = default;
    virtual QCoro::Task<bool> print(OrderPtr receipt) = 0;
    // Prints a return's receipt from its `refund` document; false without a printer (the
    // default).
    virtual QCoro::Task<bool> printReturn(const FirestoreFields& refund) {
        Q_UNUSED(refund);
        co_return false;
    }
    // Opens the cash drawer on the printer's drawer port; true when the kick reached the
    // printer. False without a drawer (the default) or when it is switched off.
    virtual QCoro::Task<bool> kickDrawer() { co_return false; }
};

// The store's printer through the print cycle (the printing overlay included).
class StorePrinter final : public ReceiptPrinter {
  public:
    // `printerSetting`: the printer the settings name (empty: the store's printer address).
    explicit StorePrinter(PrintServices services, DrawerSettings drawer = {},
                          QString printerSetting = {})
        : cycle_(services),
          store_(services.store),
          drawer_(drawer),
          printerSetting_(std::move(printerSetting)) {}
    QCoro::Task<bool> print(OrderPtr receipt) override;
    QCoro::Task<bool> printReturn(const FirestoreFields& refund) override;
    QCoro::Task<bool> kickDrawer() override;

  private:
    PrintCycle cycle_;
    StoreController& store_;
    DrawerSettings drawer_;
    QString printerSetting_;
};
