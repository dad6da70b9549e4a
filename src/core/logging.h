#pragma once

#include <QLoggingCategory>

// The console categories of tallimo_core, declared once. Each names the area whose lines
// it carries; the texts of the lines are the system's own.
Q_DECLARE_LOGGING_CATEGORY(lcCloud)        // "tallimo.cloud": requests, downloads
Q_DECLARE_LOGGING_CATEGORY(lcSale)         // "tallimo.sale": scans, checkout lines
Q_DECLARE_LOGGING_CATEGORY(lcPrint)        // "tallimo.print": receipts and printer links
Q_DECLARE_LOGGING_CATEGORY(lcLinking)      // "tallimo.linking": link search, logout
Q_DECLARE_LOGGING_CATEGORY(lcHistory)      // "tallimo.history": sales history
Q_DECLARE_LOGGING_CATEGORY(lcSms)          // "tallimo.sms": link confirmation message
Q_DECLARE_LOGGING_CATEGORY(lcReport)       // "tallimo.report": the sales report
Q_DECLARE_LOGGING_CATEGORY(lcOrders)       // "tallimo.orders": the orders holder
Q_DECLARE_LOGGING_CATEGORY(lcStats)        // "tallimo.stats": statistics figures
Q_DECLARE_LOGGING_CATEGORY(lcCharts)       // "tallimo.charts": chart data
Q_DECLARE_LOGGING_CATEGORY(lcImages)       // "tallimo.images": product pictures
Q_DECLARE_LOGGING_CATEGORY(lcPreferences)  // "tallimo.preferences": preferences.json
Q_DECLARE_LOGGING_CATEGORY(lcStorage)      // "tallimo.storage": the local database
Q_DECLARE_LOGGING_CATEGORY(lcSync)         // "tallimo.sync": sale queue, live updates
Q_DECLARE_LOGGING_CATEGORY(lcAuth)         // "tallimo.auth": the till's sign-in
Q_DECLARE_LOGGING_CATEGORY(lcStartup)      // "tallimo.startup": start-up
