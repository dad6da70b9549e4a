#pragma once

#include <QColor>

#include "platform/notice.h"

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

// A floating notice's colours by how much it matters: the accents beside the fixed five.
struct NoticeColors {
    QColor background;
    QColor text;
};
inline NoticeColors notice(NoticeSeverity severity) {
    switch (severity) {
        case NoticeSeverity::Done:
            return {primary(), Qt::white};
        case NoticeSeverity::Caution:
            return {QColor::fromRgba(0xFFFFAB40), Qt::black};  // orange accent
        case NoticeSeverity::Warning:
            return {action(), Qt::white};
        case NoticeSeverity::Error:
            return {QColor::fromRgba(0xFFFF5252), Qt::white};  // red accent
    }
    return {action(), Qt::white};
}
}  // namespace AppPalette

// The contrast ratio of two colours as the Web Content Accessibility Guidelines compute it
// (1 to 21); text wants at least 4.5.
double contrastRatio(const QColor& a, const QColor& b);
