#pragma once

#include <QColor>

// The application's five fixed colours. Other colours appear only where a screen names them.
namespace AppPalette {
inline QColor primary() {
    return QColor::fromRgba(0xFF068070);
}
inline QColor secondary() {
    return QColor::fromRgba(0xF4EEF3F0);
}
inline QColor background() {
    return QColor::fromRgba(0xFFF6F6F6);
}
inline QColor action() {
    return QColor::fromRgba(0xFFEF7736);
}
inline QColor inactive() {
    return QColor::fromRgba(0xFFB8C5BF);
}
}  // namespace AppPalette

// The contrast ratio of two colours as the Web Content Accessibility Guidelines compute it
// (1 to 21); text wants at least 4.5.
double contrastRatio(const QColor& a, const QColor& b);
