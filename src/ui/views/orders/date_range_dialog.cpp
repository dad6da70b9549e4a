/*
 * Lets the user pick a date range on two month grids that stand side by side. Taps on either grid
 * go to one shared selection; when a tap completes a range, its bounds are written to the
 * functionality controller and the caller is told. The left month decides what is shown, and the
 * right one is derived from it.
 */
#include "views/orders/date_range_dialog.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLocale>
#include <QToolButton>
#include <QVBoxLayout>

#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "styles/icons.h"
#include "views/orders/month_grid.h"

namespace {
QToolButton* arrow(const QString& icon, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setIcon(materialQIcon(icon, Qt::black, 24));
    return button;
}
}  // namespace

// The selection starts from the controller's current range. It is initialised before the grids
// because both are built from it, so keep the member order.
DateRangeDialog::DateRangeDialog(std::function<void()> rangeChosen, QWidget* parent)
    : QWidget(parent),
      rangeChosen_(std::move(rangeChosen)),
      selection_(
          DateRangeSelection::firstDayOf(
              Registry::get<FunctionalityController>().startDate.value()),
          DateRangeSelection::lastDayOf(Registry::get<FunctionalityController>().endDate.value())),
      left_(new MonthGrid(selection_, this)),
      right_(new MonthGrid(selection_, this)),
      leftTitle_(new QLabel(this)),
      rightTitle_(new QLabel(this)) {
    setObjectName(QStringLiteral("historyRangeDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);  // the dialog card frames it
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    layout->addWidget(line);

    auto* back = arrow(QStringLiteral("chevron_left"), this);
    auto* forward = arrow(QStringLiteral("chevron_right"), this);
    back->setObjectName(QStringLiteral("previousMonth"));
    forward->setObjectName(QStringLiteral("nextMonth"));
    auto* grid = new QGridLayout();
    grid->addWidget(back, 0, 0);
    grid->addWidget(leftTitle_, 0, 1, Qt::AlignCenter);
    grid->addWidget(rightTitle_, 0, 2, Qt::AlignCenter);
    grid->addWidget(forward, 0, 3);
    grid->addWidget(left_, 1, 1);
    grid->addWidget(right_, 1, 2);
    grid->setHorizontalSpacing(16);
    layout->addLayout(grid);

    // Both arrows count from the left month and move by one: with March and April shown, forward
    // gives April and May, so one month stays in view.
    connect(back, &QToolButton::clicked, this,
            [this] { showMonths(left_->month().addMonths(-1)); });
    connect(forward, &QToolButton::clicked, this,
            [this] { showMonths(left_->month().addMonths(1)); });
    connect(left_, &MonthGrid::dayTapped, this, &DateRangeDialog::onDayTapped);
    connect(right_, &MonthGrid::dayTapped, this, &DateRangeDialog::onDayTapped);
    showMonths(selection_.start());
}

// The right month is read back from the left grid plus one, which also carries over the year:
// December 2024 stands beside January 2025. The fixed English locale keeps the titles in English
// whatever the system language.
void DateRangeDialog::showMonths(QDate firstOfLeftMonth) {
    static const QLocale english(QLocale::English, QLocale::UnitedStates);
    left_->setMonth(firstOfLeftMonth);
    right_->setMonth(left_->month().addMonths(1));
    QFont bold = leftTitle_->font();
    bold.setBold(true);
    for (auto [title, grid] : {std::pair{leftTitle_, left_}, std::pair{rightTitle_, right_}}) {
        title->setFont(bold);
        title->setText(english.toString(grid->month(), QStringLiteral("MMMM yyyy")));
    }
}

void DateRangeDialog::onDayTapped(QDate day) {
    // True means that this tap completed the range. Both bounds are stored before the callback
    // runs, so it reads the new range and not the old one.
    if (selection_.tap(day)) {
        auto& functionality = Registry::get<FunctionalityController>();
        functionality.startDate.set(DateRangeSelection::startBoundOf(selection_.start()));
        functionality.endDate.set(DateRangeSelection::endBoundOf(selection_.end()));
        if (rangeChosen_) {
            rangeChosen_();
        }
    }
    // Runs after every tap, also one that doesn't complete a range, and for both grids, since a
    // range can reach across the two months.
    redrawMonths();
}

void DateRangeDialog::redrawMonths() {
    left_->update();
    right_->update();
}
