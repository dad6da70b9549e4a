/*
 * Writes the checkout's lines unquoted to lcSale, as information or warnings.
 */
#include "sale/sale_console.h"

#include "logging.h"

void saleConsole(const QString& line) {
    qCInfo(lcSale).noquote() << line;
}

void saleConsoleWarning(const QString& line) {
    qCWarning(lcSale).noquote() << line;
}
