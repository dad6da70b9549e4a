#include "checkout/cash_amount.h"

#include <QRegularExpression>
#include <QString>
#include <cmath>

std::optional<double> readCashAmount(QStringView text) {
    static const QRegularExpression decimal(
        QStringLiteral(R"(^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$)"));
    const QString trimmed = text.trimmed().toString();
    if (!decimal.match(trimmed).hasMatch()) {
        return std::nullopt;
    }
    bool ok = false;
    const double value = trimmed.toDouble(&ok);
    if (!ok || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value;
}

bool cashConfirmable(QStringView cashText, double change) {
    return readCashAmount(cashText).has_value() && change > -1.0;
}
