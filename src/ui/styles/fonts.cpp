#include "styles/fonts.h"

#include <QFontDatabase>

#include "platform/asset_paths.h"
#include "ui_logging.h"

bool loadBundledFonts() {
    static const bool loaded = [] {
        const QString path = assetPath(QStringLiteral("fonts/ABeeZee-Regular-latin.woff"));
        const int id = QFontDatabase::addApplicationFont(path);
        if (id < 0 || !QFontDatabase::applicationFontFamilies(id).contains(kTitleFamily)) {
            qCWarning(lcUi).noquote() << "Could not load the title typeface from" << path;
            return false;
        }
        return true;
    }();
    return loaded;
}

QFont titleFont(int pixelSize, bool bold) {
    QFont font;
    font.setFamilies({kTitleFamily, QStringLiteral("DejaVu Sans")});
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}
