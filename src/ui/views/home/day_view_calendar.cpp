/*
 * Shows the hour rows of a day in a scroll area below a header that names the day. The arrows and
 * the Today button all end in showDay, which stores the day and has the header rewritten; the hour
 * grid knows no date, so it keeps its scroll position while days are paged. Times and scroll
 * positions are converted into each other through kHourHeight.
 */
#include "views/home/day_view_calendar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kLabelColumn = 56;
constexpr int kDayNumberSize = 36;

// The 24 hour rows with their labels and lines.
class HourGrid : public QWidget {
  public:
    explicit HourGrid(QWidget* parent) : QWidget(parent) {
        // 24 rows of 56 px and one more pixel make 1345. The height must be fixed because the
        // scroll area resizes its widget and would otherwise be free to squeeze the rows into the
        // viewport.
        setFixedHeight(24 * DayViewCalendar::kHourHeight + 1);
        setMinimumWidth(200);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        const QLocale english(QLocale::English, QLocale::UnitedStates);
        for (int hour = 0; hour < 24; ++hour) {
            const int y = hour * DayViewCalendar::kHourHeight;
            painter.setPen(QColor(0xE0, 0xE0, 0xE0));
            painter.drawLine(kLabelColumn, y, width(), y);
            painter.setPen(Qt::darkGray);
            // The label hangs below its line, so 00:00 is not cut off at the top edge, and ends 8
            // px before the vertical line.
            painter.drawText(QRect(0, y + 2, kLabelColumn - 8, 16), Qt::AlignRight | Qt::AlignTop,
                             english.toString(QTime(hour, 0), QStringLiteral("HH:mm")));
        }
        painter.setPen(QColor(0xE0, 0xE0, 0xE0));
        painter.drawLine(kLabelColumn, 0, kLabelColumn, height());
    }
};

QToolButton* pageButton(const QString& icon, const QString& tip, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setIcon(materialQIcon(icon, AppPalette::primary(), 22));
    button->setToolTip(tip);
    button->setAutoRaise(true);
    return button;
}
}  // namespace

DayViewCalendar::DayViewCalendar(QDate today, QWidget* parent)
    : QWidget(parent),
      today_(today),
      shownDay_(today),
      dayNumber_(new QLabel(this)),
      dayText_(new QLabel(this)),
      hours_(new QScrollArea(this)) {
    dayNumber_->setFixedSize(kDayNumberSize, kDayNumberSize);
    dayNumber_->setAlignment(Qt::AlignCenter);
    QFont bold = dayText_->font();
    bold.setBold(true);
    dayText_->setFont(bold);

    QToolButton* previous = pageButton(QStringLiteral("chevron_left"), tr("Previous day"), this);
    QToolButton* next = pageButton(QStringLiteral("chevron_right"), tr("Next day"), this);
    auto* todayButton = new QToolButton(this);
    todayButton->setText(tr("Today"));
    todayButton->setAutoRaise(true);
    connect(previous, &QToolButton::clicked, this, &DayViewCalendar::showPreviousDay);
    connect(next, &QToolButton::clicked, this, &DayViewCalendar::showNextDay);
    // Returns to the date handed to the constructor, the same one the mark is compared with; the
    // clock is not asked.
    connect(todayButton, &QToolButton::clicked, this, [this] { showDay(today_); });

    auto* header = new QHBoxLayout;
    header->addWidget(dayNumber_);
    header->addWidget(dayText_, 1);
    header->addWidget(todayButton);
    header->addWidget(previous);
    header->addWidget(next);

    hours_->setWidget(new HourGrid(hours_));
    hours_->setWidgetResizable(true);
    hours_->setFrameShape(QFrame::NoFrame);
    hours_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(header);
    layout->addWidget(hours_, 1);
    refreshHeader();
}

bool DayViewCalendar::showsTodayMark() const {
    return shownDay_ == today_;
}

void DayViewCalendar::showDay(QDate day) {
    shownDay_ = day;
    refreshHeader();
}

void DayViewCalendar::refreshHeader() {
    // The locale is fixed, so day and month names stay English whatever the system's language.
    const QLocale english(QLocale::English, QLocale::UnitedStates);
    dayNumber_->setText(QString::number(shownDay_.day()));
    dayText_->setText(english.toString(shownDay_, QStringLiteral("dddd, MMMM d, yyyy")));
    // Half of the label's fixed side of 36 px, 18, turns the square into a circle. Changing one
    // without the other would spoil the shape.
    const QString circle =
        QStringLiteral("border-radius: %1px; font-weight: bold;").arg(kDayNumberSize / 2);
    if (showsTodayMark()) {
        dayNumber_->setStyleSheet(
            circle +
            QStringLiteral("background: %1; color: white;").arg(AppPalette::action().name()));
    } else {
        dayNumber_->setStyleSheet(circle +
                                  QStringLiteral("background: transparent; color: black;"));
    }
}

void DayViewCalendar::scrollToTime(QTime time) {
    const int minutes = time.hour() * 60 + time.minute();
    // Multiplied before dividing, so that whole hours are not all that counts: 8:45 is 525
    // minutes, and 525 * 56 / 60 gives 490 px. The scroll bar clamps the value to its range, so a
    // late time may end up below the top of the view.
    hours_->verticalScrollBar()->setValue(minutes * kHourHeight / 60);
}

QTime DayViewCalendar::scrolledTime() const {
    // The reverse of scrollToTime, rounded down as well: 490 px gives 525 minutes, 8:45 again, but
    // 8:50 goes to 494 px and comes back as 8:49.
    const int minutes = hours_->verticalScrollBar()->value() * 60 / kHourHeight;
    return QTime(minutes / 60, minutes % 60);
}

void DayViewCalendar::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The scroll range exists only once the view is laid out.
    if (!scrolledOnce_) {
        // Only the first show moves the hours; later ones leave them where the user scrolled.
        scrolledOnce_ = true;
        ensurePolished();
        if (QWidget* grid = hours_->widget()) {
            grid->adjustSize();
        }
        // The scroll bar would clamp the opening time to a range not yet set, so the range is
        // worked out here as grid height less viewport height. It stays at zero when the viewport
        // is the taller one.
        hours_->verticalScrollBar()->setRange(
            0, std::max(0, hours_->widget()->height() - hours_->viewport()->height()));
        scrollToTime(kOpeningTime);
    }
}
