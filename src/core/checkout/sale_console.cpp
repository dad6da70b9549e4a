/*
 * Writes lines about sales to one log category, as info or warnings, without added quotes.
 */
#include "checkout/sale_console.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcSaleConsole, "tallimo.sale")

void saleConsole(const QString& line) {
    qCInfo(lcSaleConsole).noquote() << line;
}

void saleConsoleWarning(const QString& line) {
    qCWarning(lcSaleConsole).noquote() << line;
}
