/*
 * A label in a horizontal layout over a white strip the widget paints itself. The stretch keeps
 * the label at the left, and the fixed vertical policy holds the bar at its hinted height.
 */
#include "components/title.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>

#include "styles/colors.h"

TitleCustom::TitleCustom(const QString& title, QWidget* parent)
    : QWidget(parent), label_(new QLabel(title + QStringLiteral(" "), this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 10);
    QFont font = label_->font();
    font.setPixelSize(24);
    label_->setFont(font);
    QPalette palette = label_->palette();
    palette.setColor(QPalette::WindowText, AppPalette::primary());
    label_->setPalette(palette);
    layout->addWidget(label_);
    layout->addStretch();
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Includes the space added by the constructor, so compare with "Orders " and not "Orders".
QString TitleCustom::text() const {
    return label_->text();
}

void TitleCustom::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    painter.setPen(QColor(0xE0, 0xE0, 0xE0));
    painter.drawLine(0, height() - 1, width(), height() - 1);
}
