#pragma once

#include <QLoggingCategory>

// Console lines of the sale screen ("Scanned: ...", keyboard keys, failed conversions).
Q_DECLARE_LOGGING_CATEGORY(lcSaleScreen)
