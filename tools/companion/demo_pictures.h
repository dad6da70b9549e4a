#pragma once

#include <QColor>
#include <QString>

// Pictures of the demo store, drawn here: a product picture (its category's colour and icon
// with the product's name), the store's logo and the users' photos. Returns false when the
// file cannot be written.
bool drawProductPicture(const QString& path, const QString& name, const QString& icon,
                        const QColor& color);
bool drawLogo(const QString& path);
bool drawPhoto(const QString& path, const QString& initials, const QColor& color);
