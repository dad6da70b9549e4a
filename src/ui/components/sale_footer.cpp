/*
 * Keeps the sale screen's bottom line and its count of units sold today current. recount() sets
 * the count: at construction, when the orders holder or the returns book announces a change, and
 * when the minute timer finds that the local date has moved on. It also stores the day it counted
 * for, which the timer compares with. PulsingDot works apart from this, repainting itself as its
 * looping animation moves the phase from 0 to 1.
 */
#include "components/sale_footer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QVariantAnimation>

#include "controllers/orders_controller.h"
#include "controllers/registry.h"
#include "overview/units_sold.h"
#include "platform/clock.h"
#include "returns/returns_book.h"
#include "styles/colors.h"

namespace {
// One minute, so after midnight the old count stays for about a minute at most while the event
// loop runs.
constexpr int kDayCheckMs = 60 * 1000;
}  // namespace

QString soldTodayText(qint64 units) {
    // Only exactly 1 takes the singular; 0 gives "  0 items sold today".
    return units == 1 ? QStringLiteral("  1 item sold today")
                      : QStringLiteral("  %1 items sold today").arg(units);
}

SaleFooter::SaleFooter(const Clock& clock, QWidget* parent)
    : QWidget(parent),
      orders_(Registry::get<OrdersController>()),
      returns_(Registry::current().find<ReturnsBook>()),
      clock_(clock),
      soldToday_(new QLabel(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 4, 10, 4);
    auto* maker = new QLabel(QStringLiteral("Software by Ovelin Technologies"), this);
    maker->setStyleSheet(QStringLiteral("color: grey;"));
    layout->addWidget(maker);
    layout->addStretch(1);
    layout->addWidget(new PulsingDot(this));
    soldToday_->setObjectName(QStringLiteral("soldToday"));
    layout->addWidget(soldToday_);
    connect(&orders_, &Holder::updated, this, &SaleFooter::recount);
    if (returns_) {
        connect(returns_, &ReturnsBook::changed, this, &SaleFooter::recount);
    }
    // A till left open overnight starts the new day at 0.
    auto* dayCheck = new QTimer(this);
    dayCheck->setInterval(kDayCheckMs);
    connect(dayCheck, &QTimer::timeout, this, [this] {
        if (clock_.nowLocal().date() != countedDay_) {
            recount();
        }
    });
    dayCheck->start();
    recount();
}

void SaleFooter::recount() {
    // The clock is read once, so the count and the timer's later comparison use the same day even
    // if midnight passes in between.
    countedDay_ = clock_.nowLocal().date();
    // Without a returns book an empty list is passed, so no returns enter the count.
    soldToday_->setText(soldTodayText(unitsSoldOn(
        orders_.orders.value(), countedDay_, returns_ ? returns_->returns() : QList<ReturnPtr>{})));
}

PulsingDot::PulsingDot(QWidget* parent) : QWidget(parent) {
    setFixedSize(PulsingDot::sizeHint());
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
    // The ripple fades as it grows: at phase 0.5 it has alpha 0.25 and radius 6.5. At phase 1 it
    // is invisible at radius 9, which just fits the 18-pixel widget.
    ripple.setAlphaF(static_cast<float>(0.5 * (1 - phase_)));
    painter.setPen(Qt::NoPen);
    painter.setBrush(ripple);
    const qreal rippleRadius = 4 + 5 * phase_;
    painter.drawEllipse(centre, rippleRadius, rippleRadius);
    painter.setBrush(AppPalette::primary());
    painter.drawEllipse(centre, 4, 4);
}
