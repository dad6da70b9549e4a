/*
 * Lets std::to_chars pick the fewest digits that read back exactly, then tidies its output.
 */
#include "text/double_text.h"

#include <charconv>
#include <cmath>
#include <string>

QString shortestDoubleText(double value) {
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    char buffer[400];
    const double magnitude = std::fabs(value);
    // Zero is below 1e-6 too, so without the first test it would come out as "0e+0" instead of
    // "0.0".
    const bool exponent = magnitude != 0 && (magnitude >= 1e21 || magnitude < 1e-6);
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value,
                      exponent ? std::chars_format::scientific : std::chars_format::fixed);
    std::string text(buffer, result.ptr);
    if (exponent) {
        // "1e+21" and "1.5e-07" → "1e+21" and "1.5e-7".
        const auto e = text.find('e');
        std::string mantissa = text.substr(0, e);
        const char sign = text[e + 1];
        std::string digits = text.substr(e + 2);
        // In "07" the first non-zero digit is at 1, so one character goes; size() - 1 keeps at
        // least one digit.
        digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size() - 1));
        return QString::fromStdString(mantissa + 'e' + sign + digits);
    }
    if (text.find('.') == std::string::npos) {
        text += ".0";
    }
    return QString::fromStdString(text);
}
