/*
 * Computes the WCAG contrast ratio of two colours from their relative luminance.
 */
#include "styles/colors.h"

#include <algorithm>
#include <cmath>

namespace {
double channel(double value) {
    return value <= 0.03928 ? value / 12.92 : std::pow((value + 0.055) / 1.055, 2.4);
}
double luminance(const QColor& colour) {
    return 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF()) +
           0.0722 * channel(colour.blueF());
}
}  // namespace

double contrastRatio(const QColor& a, const QColor& b) {
    // Sorting the two makes the argument order irrelevant: black and white give 1.05 / 0.05 = 21,
    // equal colours 1.
    const double lighter = std::max(luminance(a), luminance(b));
    const double darker = std::min(luminance(a), luminance(b));
    return (lighter + 0.05) / (darker + 0.05);
}
