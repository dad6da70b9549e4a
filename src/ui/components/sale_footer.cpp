#include "components/sale_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVariantAnimation>

#include "styles/colors.h"

SaleFooter::SaleFooter(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    auto* maker = new QLabel(QStringLiteral("Software by Ovelin Technologies"), this);
    maker->setStyleSheet(QStringLiteral("color: grey;"));
    layout->addWidget(maker);
    layout->addStretch(1);
    layout->addWidget(new PulsingDot(this));
    // The count is not computed from the sales.
    auto* sold = new QLabel(QStringLiteral("  10 items sold today"), this);
    sold->setObjectName(QStringLiteral("soldToday"));
    layout->addWidget(sold);
}

PulsingDot::PulsingDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(sizeHint());
    auto* pulse = new QVariantAnimation(this);
    pulse->setStartValue(0.0);
    pulse->setEndValue(1.0);
    pulse->setDuration(1500);
    pulse->setLoopCount(-1);
    connect(pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        phase_ = value.toReal();
        update();
    });
    pulse->start();
}

void PulsingDot::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPointF centre = QRectF(rect()).center();
    QColor ripple = AppPalette::primary();
    ripple.setAlphaF(0.5 * (1 - phase_));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ripple);
    const qreal rippleRadius = 4 + 5 * phase_;
    painter.drawEllipse(centre, rippleRadius, rippleRadius);
    painter.setBrush(AppPalette::primary());
    painter.drawEllipse(centre, 4, 4);
}
