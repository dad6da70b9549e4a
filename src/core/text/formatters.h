#pragma once

#include <QDateTime>
#include <QString>

// Dates of the sales history: the range chip, the table and the report title.
class Formatters {
  public:
    // "MMM d, yyyy" with English (United States) names: May 1, 2024.
    QString formatDate(const QDateTime& at) const;
};
