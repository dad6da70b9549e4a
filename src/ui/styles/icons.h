#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// Material Design icons drawn from the icon font by ligature name ("home", "shopping_cart",
// "settings", "qr_code_scanner", ...). The font is taken from assets/fonts/ beside the
// executable, else from the system's fonts-material-design-icons-iconfont package.
QPixmap materialIcon(const QString& name, const QColor& color, int size);
QIcon materialQIcon(const QString& name, const QColor& color, int size);
// The icons drawn straight from the font file, by name, with their code points in it; other
// names are drawn through the font database.
const QHash<QString, char16_t>& materialIconCodePoints();
// The family name of the icon font, loaded on first use; empty when it is missing.
QString materialIconFamily();
