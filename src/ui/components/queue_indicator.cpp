/*
 * Draws the state of the sale queue as a coloured chip and opens a list of the refused sales.
 * Updates from either status object lead to redraw(), which rebuilds text, icon, colours and
 * tooltip from the current state, so it does not matter which of them changed. A click reads the
 * state again and, when it is Refused, asks the navigator for a dialog whose body is filled from
 * the refusals held at that moment. The status objects and the navigator are kept by reference and
 * have to outlive the chip.
 */
#include "components/queue_indicator.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/navigator.h"
#include "styles/colors.h"
#include "sync/live_status.h"
#include "sync/sale_queue_status.h"

namespace {
QColor dotColour(SaleQueueStatus::State state) {
    switch (state) {
        case SaleQueueStatus::State::AllSent:
            return QColor(0x43, 0xA0, 0x47);
        case SaleQueueStatus::State::Sending:
            return QColor(0x1E, 0x88, 0xE5);
        case SaleQueueStatus::State::Waiting:
            return QColor(0xFB, 0x8C, 0x00);
        case SaleQueueStatus::State::Refused:
            return QColor(0xE5, 0x39, 0x35);
    }
    // Reached only by a value outside the four cases. There is no default label, so a compiler
    // that checks enum switches can point out a newly added state.
    return Qt::gray;
}

QIcon dot(const QColor& colour) {
    QPixmap pixmap(12, 12);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setBrush(colour);
    painter.setPen(Qt::NoPen);
    // A 10 by 10 circle at (1, 1) in a 12 by 12 pixmap leaves one transparent pixel on each side
    // for the smoothed edge.
    painter.drawEllipse(1, 1, 10, 10);
    return QIcon(pixmap);
}

// One row per refused sale: its number, why, and "Retry".
QWidget* refusalsBody(SaleQueueStatus& status, Navigator& navigator, DialogHandle handle) {
    // Made without a parent. The labels and buttons below are its children and are deleted with
    // it.
    auto* body = new QWidget;
    body->setObjectName(QStringLiteral("refusedSales"));
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new QLabel(
        QStringLiteral("The store's database refused these sales. They stay on this computer "
                       "until they are sent."),
        body));
    for (const SaleQueueStatus::Refusal& refusal : status.refusals()) {
        auto* row = new QHBoxLayout;
        // The label reads this as rich text, so both values are escaped to show characters such as
        // < literally. Passing them in one arg() call fills both places at once: a "%2" inside an
        // order number is not taken for a placeholder.
        auto* text =
            new QLabel(QStringLiteral("<b>%1</b><br>%2")
                           .arg(refusal.orderNo.toHtmlEscaped(), refusal.reason.toHtmlEscaped()),
                       body);
        text->setWordWrap(true);
        text->setMinimumWidth(320);
        row->addWidget(text, 1);
        auto* retry = new QPushButton(QStringLiteral("Retry"), body);
        retry->setObjectName(QStringLiteral("retry"));
        // Copied because the loop's reference ends with its iteration, while the click comes
        // later.
        const QString orderId = refusal.orderId;
        QObject::connect(retry, &QPushButton::clicked, body,
                         [&status, &navigator, handle, orderId] {
                             navigator.close(handle);
                             status.requestRetry(orderId);
                         });
        row->addWidget(retry);
        column->addLayout(row);
    }
    return body;
}
}  // namespace

// Takes an int because the header only forward-declares SaleQueueStatus and so cannot name its
// nested State. Callers cast the enum to int and the switch casts it back.
QueueIndicator::Colours QueueIndicator::coloursOf(int state) {
    switch (SaleQueueStatus::State(state)) {
        case SaleQueueStatus::State::AllSent:
            return {Qt::white, QColor(0x1B, 0x5E, 0x20)};
        case SaleQueueStatus::State::Sending:
            return {Qt::white, QColor(0x0D, 0x47, 0xA1)};
        case SaleQueueStatus::State::Waiting:
            // The only light background of the set, hence black text where the other states use
            // white.
            return {Qt::black, QColor(0xFF, 0xB7, 0x4D)};
        case SaleQueueStatus::State::Refused:
            return {Qt::white, QColor(0xB7, 0x1C, 0x1C)};
    }
    return {Qt::white, QColor(0x42, 0x42, 0x42)};
}

QueueIndicator::QueueIndicator(SaleQueueStatus& status, LiveStatus& live, Navigator& navigator,
                               QWidget* parent)
    : QToolButton(parent), status_(status), live_(live), navigator_(navigator) {
    setObjectName(QStringLiteral("queueIndicator"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    setCursor(Qt::PointingHandCursor);
    connect(&status_, &SaleQueueStatus::updated, this, &QueueIndicator::redraw);
    connect(&live_, &LiveStatus::updated, this, &QueueIndicator::redraw);
    connect(this, &QToolButton::clicked, this, [this] {
        // The state is read at the click, not remembered from the last drawing. In the other
        // states a click does nothing.
        if (status_.state() == SaleQueueStatus::State::Refused) {
            showRefusals();
        }
    });
    // The signals report later changes only, so the first drawing has to be asked for here.
    redraw();
}

void QueueIndicator::redraw() {
    QStringList texts{queueStatusText(status_)};
    QStringList tips;
    if (status_.state() == SaleQueueStatus::State::Refused) {
        tips.append(QStringLiteral("Show which sales were refused and why"));
    }
    // An empty live text means there is nothing to add. A refused sale together with a live-update
    // problem gives two texts joined by the dot and two tips parted by a blank line; with neither,
    // the tooltip is set to empty, which removes an earlier one.
    if (const QString live = liveStatusText(live_); !live.isEmpty()) {
        texts.append(live);
        tips.append(liveStatusDetails(live_));
    }
    setText(texts.join(QStringLiteral("  ·  ")));
    setIcon(dot(dotColour(status_.state())));
    // A chip of its own: white text on the title bar's light end was all but unreadable.
    const Colours colours = coloursOf(int(status_.state()));
    setStyleSheet(QStringLiteral("QToolButton { color: %1; background: %2; border: none; "
                                 "border-radius: 10px; padding: 2px 10px; margin: 4px 0; }")
                      .arg(colours.text.name(), colours.background.name()));
    setToolTip(tips.join(QStringLiteral("\n\n")));
}

void QueueIndicator::showRefusals() {
    WidgetDialogRequest request;
    request.name = QStringLiteral("refused_sales");
    request.title = QStringLiteral("Refused sales");
    request.brandTitle = true;
    // Local references let the lambda capture the referred objects instead of this, so building
    // the body does not depend on the chip.
    SaleQueueStatus& status = status_;
    Navigator& navigator = navigator_;
    request.content = [&status, &navigator](DialogHandle handle) -> QObject* {
        return refusalsBody(status, navigator, handle);
    };
    navigator_.show(request);
}
