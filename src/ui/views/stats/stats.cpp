/*
 * Builds the page's frame once and afterwards refills four layouts in it: the cards, the period
 * chips and one slot for each chart. redrawCards() takes its totals from all orders, while
 * redraw() limits orders and month sums to the dates of the statistics window and rebuilds chips
 * and charts from them. An update of the orders runs both; a change of the window or of the
 * returns runs only redraw(). A tapped chip does not redraw anything itself: it queues the period
 * choice, and the window's change signal then leads back to redraw(). Widgets from an earlier
 * redraw are deleted, so pointers to cards, chips or charts must not be kept across one.
 */
#include "views/stats/stats.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMovie>
#include <QScrollArea>
#include <QVBoxLayout>

#include "components/category_list_item.h"
#include "components/details_chart_card.h"
#include "components/title.h"
#include "controllers/orders_controller.h"
#include "controllers/registry.h"
#include "helpers/sales_charts.h"
#include "overview/home_figures.h"
#include "platform/asset_paths.h"
#include "platform/clock.h"
#include "returns/returns_book.h"
#include "stats/chart_orders.h"
#include "stats/statistics_window.h"
#include "styles/colors.h"

namespace {
const QColor kGreen = QColor::fromRgb(0x4C, 0xAF, 0x50);
const QColor kLightRed = QColor::fromRgb(0xFF, 0xEB, 0xEE);

QFrame* box(const QString& name, const QColor& background, QWidget* parent) {
    auto* frame = new QFrame(parent);
    frame->setObjectName(name);
    // The rule is tied to the object name, so the background and the rounded corners apply to this
    // frame and do not spread to the widgets inside it.
    frame->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                             .arg(name, background.name()));
    return frame;
}

QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    return label;
}

// Removes and deletes the widgets of a layout that a redraw builds anew.
void clear(QLayout* layout) {
    // takeAt() hands the item over to the caller, and deleting a layout item does not delete its
    // widget, so both are deleted. A stretch has no widget, and deleting null does nothing. The
    // widgets go at once rather than later, so this must not run from inside a signal or callback
    // of one of them.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}
}  // namespace

Stats::Stats(const Clock& clock, SalesCharts& charts, QWidget* parent)
    : QWidget(parent), charts_(charts), window_(new StatisticsWindow(clock, this)) {
    // The page background by palette: the shell names its pages after themselves.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, AppPalette::background());
    setPalette(shade);

    auto* divider = new QFrame(this);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));

    // Left part: the two cards over the report box with the period chips and line chart.
    cardsRow_ = new QHBoxLayout;
    // This row, the chip row and the two chart slots stay empty here; they are members so that a
    // redraw can replace their contents without touching the layout around them.
    cardsRow_->setSpacing(16);
    QFrame* report = box(QStringLiteral("salesReport"), Qt::white, this);
    auto* strip = new QFrame(report);
    strip->setObjectName(QStringLiteral("reportStrip"));
    strip->setStyleSheet(QStringLiteral("#reportStrip { background: %1; border-radius: 8px; }")
                             .arg(AppPalette::background().name()));
    chipsRow_ = new QHBoxLayout(strip);
    chipsRow_->setContentsMargins(12, 8, 12, 8);
    chipsRow_->setSpacing(8);
    lineChartSlot_ = new QVBoxLayout;
    auto* reportLayout = new QVBoxLayout(report);
    reportLayout->setContentsMargins(12, 12, 12, 12);
    reportLayout->addWidget(strip);
    reportLayout->addLayout(lineChartSlot_, 1);
    auto* left = new QVBoxLayout;
    left->setSpacing(16);
    left->addLayout(cardsRow_);
    left->addWidget(report, 1);

    // Right column, scrolling: the AI tile and the monthly box with the bar chart.
    auto* column = new QWidget;
    auto* columnLayout = new QVBoxLayout(column);
    columnLayout->setContentsMargins(0, 0, 8, 0);
    columnLayout->setSpacing(16);
    // The tile is created without a parent; adding it to the layout makes it a child of the
    // column.
    columnLayout->addWidget(buildAiTile());
    QFrame* monthly = box(QStringLiteral("monthlySales"), kLightRed, column);
    auto* monthlyLayout = new QVBoxLayout(monthly);
    monthlyLayout->addWidget(heading(QStringLiteral("Monthly Sales:"), monthly));
    barChartSlot_ = new QVBoxLayout;
    monthlyLayout->addLayout(barChartSlot_, 1);
    columnLayout->addWidget(monthly, 1);
    auto* scroller = new QScrollArea(this);
    // The scroll area takes ownership of the column, which was created without a parent for that
    // reason.
    scroller->setWidget(column);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The column shares the row with the report, so twelve months of bars have room to be
    // read; it never gets narrower than 340 px.
    scroller->setMinimumWidth(kColumnMinWidth);
    scroller->setStyleSheet(QStringLiteral("background: transparent;"));

    auto* row = new QHBoxLayout;
    row->setContentsMargins(16, 16, 16, 16);
    row->setSpacing(16);
    row->addLayout(left, 1);
    row->addWidget(scroller, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleCustom(QStringLiteral("Statistics"), this));
    layout->addWidget(divider);
    layout->addLayout(row, 1);

    // A sale made here or an order that arrives: the holder announces it, the page follows.
    connect(&Registry::get<OrdersController>(), &Holder::updated, this, [this] {
        redrawCards();
        redraw();
    });
    // The period has no influence on the cards, so only the chips and charts are redrawn.
    connect(window_, &StatisticsWindow::changed, this, &Stats::redraw);
    // The returns book is optional: find() may give null, and the page then works without returns,
    // whereas the orders controller is taken as present.
    if (const ReturnsBook* returns = Registry::current().find<ReturnsBook>()) {
        connect(returns, &ReturnsBook::changed, this, &Stats::redraw);
    }
    // First filling: until these two calls the cards, chips and chart slots hold nothing.
    redrawCards();
    redraw();
}

Stats::~Stats() = default;

QWidget* Stats::buildAiTile() {
    QFrame* tile = box(QStringLiteral("aiTile"), Qt::white, nullptr);
    auto* layout = new QVBoxLayout(tile);
    layout->addWidget(heading(QStringLiteral("Smart AI Analysis"), tile));
    auto* picture = new QLabel(tile);
    picture->setAlignment(Qt::AlignCenter);
    auto* movie = new QMovie(assetPath(QStringLiteral("ai.gif")), {}, picture);
    // If the animation cannot be loaded, the label stays blank and the tile still shows its
    // heading and name.
    if (movie->isValid()) {
        movie->setScaledSize(QSize(120, 120));
        picture->setMovie(movie);
        movie->start();
    }
    layout->addWidget(picture);
    auto* name = new QLabel(QStringLiteral("Smart Ovelin"), tile);
    name->setAlignment(Qt::AlignCenter);
    name->setStyleSheet(
        QStringLiteral("color: %1; font-weight: bold;").arg(AppPalette::primary().name()));
    layout->addWidget(name);
    return tile;
}

void Stats::redrawCards() {
    // The figures the packed orders keep: no order is unpacked for the cards.
    const OrderFigures& figures = Registry::get<OrdersController>().orders.value().figures();
    // This deletes the widgets that cards_ still points to, so the list is replaced straight
    // afterwards.
    clear(cardsRow_);
    cards_ = {new DetailsChartCard(QStringLiteral("Total sales"), QString::number(figures.orders),
                                   AppPalette::primary(), {}, nullptr, this),
              new DetailsChartCard(QStringLiteral("Total customers"),
                                   QString::number(figures.customers), kGreen, {}, nullptr, this)};
    for (DetailsChartCard* card : cards_) {
        card->setMinimumHeight(140);
        cardsRow_->addWidget(card, 1);
    }
}

void Stats::redraw() {
    const PackedOrders& orders = Registry::get<OrdersController>().orders.value();
    // The selection and the month sums below use the same window, so chartOrders() and
    // monthlySales() describe the same period until the next redraw.
    chartOrders_ = ordersInWindow(orders, window_->start(), window_->end());
    const ReturnsBook* returns = Registry::current().find<ReturnsBook>();
    // The leading "::" is needed: inside the class the plain name finds the member monthlySales(),
    // which hides the free function. Without a returns book an empty list is passed.
    sales_ = ::monthlySales(orders, window_->start(), window_->end(),
                            returns ? returns->returns() : QList<ReturnPtr>{});

    // The caption and the stretch are in this row too, so they are removed with the chips and
    // added again below.
    clear(chipsRow_);
    chips_.clear();
    chipsRow_->addWidget(new QLabel(QStringLiteral("Sales Report: "), this));
    const QList<std::pair<QString, QString>> periods{
        {QStringLiteral("12 Months"), period_keys::kTwelveMonths},
        {QStringLiteral("6 Months"), period_keys::kSixMonths},
        {QStringLiteral("1 Month"), period_keys::kOneMonth}};
    for (const auto& [label, key] : periods) {
        // The tap rebuilds the chips, so the chip must not be deleted inside its own tap.
        auto* chip = new CategoryListItem(
            label, window_->periodKey.value() == key,
            [this, key = key] {
                // The queued call runs after the tap has returned to the event loop, when the chip
                // can be deleted. It is bound to the page, so it is dropped if the page is
                // destroyed first. The key is copied into both lambdas because the list of periods
                // ends with this method.
                QMetaObject::invokeMethod(
                    this, [this, key] { window_->selectPeriod(key); }, Qt::QueuedConnection);
            },
            this);
        chips_.append(chip);
        chipsRow_->addWidget(chip);
    }
    chipsRow_->addStretch();

    SalesCharts& charts = charts_;
    // The old chart goes before the new one is made, so the slot holds one chart at a time and
    // lineChart_ is set again right after.
    clear(lineChartSlot_);
    lineChart_ = charts.lineChart(sales_, this);
    lineChart_->setMinimumHeight(260);
    lineChartSlot_->addWidget(lineChart_);

    clear(barChartSlot_);
    // Drawn from the same month sums as the line chart, so the two cannot show different figures
    // for a month's sales.
    barChart_ = charts.barChart(sales_, this);
    barChart_->setMinimumHeight(300);
    barChartSlot_->addWidget(barChart_);
}
