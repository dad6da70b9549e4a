#pragma once

#include <QString>

class FunctionalityController;

// The pages of the main shell, chosen only by FunctionalityController::currentPage.
namespace Pages {
inline const QString kHome = QStringLiteral("home");
inline const QString kDashboard = QStringLiteral("dashboard");
inline const QString kStats = QStringLiteral("stats");
inline const QString kOrders = QStringLiteral("orders");
inline const QString kSettings = QStringLiteral("settings");

// The page a name shows: one of the five, the sale screen for any other name.
QString resolve(const QString& name);

// What every control that selects a page does: replace the page name, then announce.
void select(FunctionalityController& ui, const QString& page);
}  // namespace Pages
