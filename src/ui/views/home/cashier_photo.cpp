/*
 * Draws a cashier's picture, or a tinted person icon, inside a circle of fixed size. The
 * constructor and setPicture only store the pixmap; paintEvent then chooses between the two by
 * testing whether it is null.
 */
#include "views/home/cashier_photo.h"

#include <QPainter>
#include <QPainterPath>
#include <QUrl>

#include "styles/colors.h"
#include "styles/icons.h"

CashierPhoto::CashierPhoto(const QString& photoUrl, QWidget* parent)
    : QWidget(parent), photoUrl_(photoUrl) {
    setFixedSize(kDiameter, kDiameter);
    // A photo kept on this computer shows at once; remote photos keep the placeholder.
    const QUrl url(photoUrl);
    // A local file that cannot be read as an image gives a null pixmap, which leaves the
    // placeholder in place.
    if (url.isLocalFile()) {
        setPicture(QPixmap(url.toLocalFile()));
    }
}

void CashierPhoto::setPicture(const QPixmap& picture) {
    picture_ = picture;
    update();
}

void CashierPhoto::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QRectF circle(0, 0, kDiameter, kDiameter);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    if (picture_.isNull()) {
        QColor tint = AppPalette::primary();
        tint.setAlphaF(0.12);
        painter.fillRect(circle, tint);
        painter.drawPixmap(
            QRect(kDiameter / 4, kDiameter / 4, kDiameter / 2, kDiameter / 2),
            materialIcon(QStringLiteral("person"), AppPalette::primary(), kDiameter / 2));
        return;
    }
    // Scaled to cover the circle, not to fit in it: a picture of 200 by 100 becomes 192 by 96 and
    // is drawn from x = -48, so both sides lose the same strip.
    const QPixmap scaled = picture_.scaled(kDiameter, kDiameter, Qt::KeepAspectRatioByExpanding,
                                           Qt::SmoothTransformation);
    painter.drawPixmap((kDiameter - scaled.width()) / 2, (kDiameter - scaled.height()) / 2, scaled);
}
