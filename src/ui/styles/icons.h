#pragma once

#include <QColor>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Material Design icons drawn from the icon font by ligature name ("home", "shopping_cart",
// "settings", "qr_code_scanner", ...). The font is taken from assets/fonts/ beside the
// executable, else from the system's fonts-material-design-icons-iconfont package.
QPixmap materialIcon(const QString& name, const QColor& color, int size);
QIcon materialQIcon(const QString& name, const QColor& color, int size);
// The family name of the icon font, loaded on first use; empty when it is missing.
QString materialIconFamily();
