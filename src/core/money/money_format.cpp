/*
 * Writes amounts as text with one process-wide currency sign. display() and displayWhole() both go
 * through withSign(), which rounds, groups and adds the sign; plain() skips the last two.
 * setCurrencySign() affects only texts made after it.
 */
#include "money/money_format.h"

namespace money_format {
namespace {

QString& sign() {
    static QString value = QStringLiteral("K");
    return value;
}

// "1234567.89" → "1,234,567.89"; the digits before the point in groups of three.
QString grouped(const QString& digits) {
    const qsizetype point = digits.indexOf(QLatin1Char('.'));
    const qsizetype whole = point < 0 ? digits.size() : point;
    QString result;
    result.reserve(digits.size() + whole / 3);
    for (qsizetype i = 0; i < whole; ++i) {
        // Counts digits left until the point: "1234567" has whole = 7, so commas go in before i =
        // 1 and i = 4. The i > 0 test keeps "123" from starting with one.
        if (i > 0 && (whole - i) % 3 == 0) {
            result.append(QLatin1Char(','));
        }
        result.append(digits.at(i));
    }
    result.append(QStringView(digits).mid(whole));
    return result;
}

QString withSign(const Money& amount, int decimals) {
    // Rounding first lets the minus follow the shown value: -0.004 reads "K0.00". The minus stays
    // out of grouped(), which would count it as a digit and turn "-123" into "-,123".
    const Money rounded = amount.rounded(decimals);
    const QString digits = (rounded.isNegative() ? -rounded : rounded).fixedText(decimals);
    return (rounded.isNegative() ? QStringLiteral("-") : QString()) + sign() + grouped(digits);
}

}  // namespace

const QString& currencySign() {
    return sign();
}

void setCurrencySign(const QString& value) {
    sign() = value.isEmpty() ? QStringLiteral("K") : value;
}

QString display(const Money& amount) {
    return withSign(amount, 2);
}

QString displayText(const QString& decimalText) {
    if (const auto amount = Money::parse(decimalText)) {
        return display(*amount);
    }
    return sign() + decimalText;
}

QString displayWhole(const Money& amount) {
    return withSign(amount, 0);
}

QString plain(const Money& amount) {
    return amount.fixedText(2);
}

}  // namespace money_format
