#include "checkout/receipt_printer.h"

QCoro::Task<bool> StorePrinter::print(OrderPtr receipt) {
    return cycle_.printReceipt(std::move(receipt));
}
