#include "styles/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QPainter>

#include "platform/asset_paths.h"
#include "ui_logging.h"

QString materialIconFamily() {
    static const QString family = [] {
        const QStringList candidates{
            assetPath(QStringLiteral("fonts/MaterialIcons-Regular.ttf")),
            QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont/"
                           "MaterialIcons-Regular.ttf")};
        for (const QString& path : candidates) {
            if (!QFile::exists(path))
                continue;
            const int id = QFontDatabase::addApplicationFont(path);
            const QStringList families = QFontDatabase::applicationFontFamilies(id);
            if (!families.isEmpty())
                return families.first();
        }
        qCWarning(lcUi) << "Material icon font not found; icons will be blank";
        return QString();
    }();
    return family;
}

QPixmap materialIcon(const QString& name, const QColor& color, int size) {
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(size, size) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    const QString family = materialIconFamily();
    if (family.isEmpty())
        return pixmap;
    QFont font(family);
    font.setPixelSize(size);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRect(0, 0, size, size), Qt::AlignCenter, name);
    return pixmap;
}

QIcon materialQIcon(const QString& name, const QColor& color, int size) {
    return QIcon(materialIcon(name, color, size));
}
