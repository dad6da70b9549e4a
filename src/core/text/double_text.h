#pragma once

#include <QString>

// The shortest decimal that reads back as the same double, always with a decimal point
// (25.0, 0.30000000000000004); magnitudes from 1e21 up and below 1e-6 in exponent form
// (1e+21, 1e-7). For real numbers that are not amounts of money (a stored double value, a
// chart scale); amounts are `Money` and use amountText.
QString shortestDoubleText(double value);
