#pragma once

#include <QString>

// The amount text: the shortest decimal that reads back as the same double, always with a
// decimal point and never rounded (25.0, 10.5, 0.30000000000000004). Magnitudes from 1e21
// up and below 1e-6 use exponent form (1e+21, 1e-7), as the store's mobile app writes them.
QString amountText(double value);
