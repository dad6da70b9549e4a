/*
 * Prints each receipt through its own Bluetooth helper, which lives until printing ends.
 */
#include "checkout/receipt_printer.h"

#include "helpers/printer_bluetooth_helper.h"

QCoro::Task<bool> StorePrinter::print(OrderPtr receipt) {
    PrinterBluetoothHelper printer;
    const bool printed = co_await printer.printReceipt(std::move(receipt));
    co_return printed;
}
