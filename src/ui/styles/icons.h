#pragma once

#include <QColor>
#include <QHash>
#include <QIcon>
#include <QList>
#include <QPixmap>
#include <QString>
#include <thread>

// Material Design icons drawn from the icon font by ligature name ("home", "shopping_cart",
// "settings", "qr_code_scanner", ...). The font is the one shipped in the assets
// (fonts/MaterialIcons-Regular.ttf, from Google's Material Icons), on every platform.
QPixmap materialIcon(const QString& name, const QColor& color, int size);
QIcon materialQIcon(const QString& name, const QColor& color, int size);
// The icons drawn straight from the font file, by name, with their code points in it; other
// names are drawn through the font database.
const QHash<QString, char16_t>& materialIconCodePoints();
// Where the shipped icon font is read from.
QString materialIconFontPath();
// The family name of the icon font, loaded on first use; empty when it is missing.
QString materialIconFamily();

// One icon as a screen asks for it.
struct MaterialIconRequest {
    QString name;
    QColor color;
    int size = 0;
};
inline QPixmap materialIcon(const MaterialIconRequest& icon) {
    return materialIcon(icon.name, icon.color, icon.size);
}
inline QIcon materialQIcon(const MaterialIconRequest& icon) {
    return materialQIcon(icon.name, icon.color, icon.size);
}

// Draws `icons` (those with a code point above) on a worker thread while the first screen is
// being built; materialIcon takes them from it, waiting for one still being drawn. Loading
// the font file for them is most of the cost of the first icon. Destroying it waits for the
// thread. Needs the application (the screen's pixel ratio, the assets folder).
class MaterialIconWarmUp {
  public:
    explicit MaterialIconWarmUp(const QList<MaterialIconRequest>& icons);
    MaterialIconWarmUp(const MaterialIconWarmUp&) = delete;
    MaterialIconWarmUp& operator=(const MaterialIconWarmUp&) = delete;

  private:
    std::jthread thread_;  // joined when this is destroyed
};
