/*
 * Stacks a title, a figure and a bottom row in a rounded card. One colour serves twice: at full
 * strength for the figure and at a tenth for the background. The constructor sets up the whole
 * card, the CountUpLabel starts on its figure as it is created, and later figures go in through
 * valueLabel().
 */
#include "components/details_chart_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "components/count_up_label.h"

DetailsChartCard::DetailsChartCard(const QString& title, const QString& value, const QColor& color,
                                   const QString& subtitle, QWidget* trailing, QWidget* parent)
    : QFrame(parent),
      color_(color),
      title_(new QLabel(title, this)),
      value_(new CountUpLabel(value, this)) {
    QColor tint = color;
    tint.setAlphaF(0.1);
    setObjectName(QStringLiteral("detailsChartCard"));
    // HexArgb keeps the alpha in the colour name; the default format would drop it and paint the
    // card solid. The #id selector keeps the rule off the child labels.
    setStyleSheet(QStringLiteral("#detailsChartCard { background: %1; border-radius: 10px; }")
                      .arg(tint.name(QColor::HexArgb)));

    QFont titleFont = title_->font();
    titleFont.setPixelSize(15);
    title_->setFont(titleFont);

    QFont valueFont = value_->font();
    valueFont.setPixelSize(34);
    valueFont.setBold(true);
    value_->setFont(valueFont);
    value_->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));

    auto* bottom = new QHBoxLayout;
    auto* subtitleLabel = new QLabel(subtitle, this);
    subtitleLabel->setStyleSheet(QStringLiteral("color: grey;"));
    bottom->addWidget(subtitleLabel);
    bottom->addStretch();
    if (trailing) {
        // Becomes a child of the card once the row joins the layout below.
        bottom->addWidget(trailing);
    }

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 14, 18, 14);
    layout->addWidget(title_);
    layout->addStretch();
    layout->addWidget(value_);
    layout->addStretch();
    layout->addLayout(bottom);
}

QString DetailsChartCard::title() const {
    return title_->text();
}
