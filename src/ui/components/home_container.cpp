/*
 * Builds a white rounded card in its constructor: a counting figure over its title on the left, an
 * icon in a tinted circle on the right, and a small grey footnote below when one is given. The
 * widgets are children of the card, so Qt deletes them with it. After construction a new figure
 * arrives through setValue, which hands the text to the count-up label; title and footnote stay as
 * built.
 */
#include "components/home_container.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/count_up_label.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kCircleSize = 52;
constexpr int kIconSize = 26;

// The hue stays and the alpha drops to 0.12, about 31 of 255, so the white card shows through.
QColor lightTint(const QColor& color) {
    QColor tint = color;
    tint.setAlphaF(0.12);
    return tint;
}
}  // namespace

HomeContainer::HomeContainer(const QString& title, const QString& value, const QString& icon,
                             const QString& subtitle, QWidget* parent)
    : QFrame(parent), value_(new CountUpLabel(value, this)), title_(new QLabel(title, this)) {
    setObjectName(QStringLiteral("homeContainer"));
    // The selector matches the object name set above. A bare background rule would also reach the
    // child labels.
    setStyleSheet(QStringLiteral("#homeContainer { background: white; border-radius: 12px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(this);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    shadow->setColor(QColor(0, 0, 0, 30));
    setGraphicsEffect(shadow);

    QFont valueFont = value_->font();
    valueFont.setPixelSize(30);
    valueFont.setBold(true);
    value_->setFont(valueFont);
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(AppPalette::primary().name()));
    title_->setStyleSheet(QStringLiteral("color: #424242;"));

    auto* circle = new QLabel(this);
    circle->setFixedSize(kCircleSize, kCircleSize);
    circle->setAlignment(Qt::AlignCenter);
    circle->setPixmap(materialIcon(icon, AppPalette::primary(), kIconSize));
    // HexArgb keeps the tint's alpha; plain name() would drop it and give a solid disc. A radius
    // of 52 / 2 = 26 turns the square label into a circle.
    circle->setStyleSheet(QStringLiteral("background: %1; border-radius: %2px;")
                              .arg(lightTint(AppPalette::primary()).name(QColor::HexArgb))
                              .arg(kCircleSize / 2));

    auto* figure = new QVBoxLayout;
    figure->setSpacing(2);
    figure->addWidget(value_);
    figure->addWidget(title_);

    auto* row = new QHBoxLayout;
    row->addLayout(figure, 1);
    row->addWidget(circle, 0, Qt::AlignTop);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addLayout(row);
    if (!subtitle.isEmpty()) {
        subtitle_ = new QLabel(subtitle, this);
        QFont small = subtitle_->font();
        small.setPixelSize(11);
        subtitle_->setFont(small);
        subtitle_->setStyleSheet(QStringLiteral("color: grey;"));
        // The stretch takes the spare height, which holds the footnote at the bottom edge.
        layout->addStretch();
        layout->addWidget(subtitle_);
    }
}

QString HomeContainer::title() const {
    return title_->text();
}

void HomeContainer::setValue(const QString& value) {
    value_->setValue(value);
}
