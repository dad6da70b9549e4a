/*
 * Draws one month as seven columns of day cells under a weekday row and emits the day on which the
 * left button is released. The selection decides how a day is marked and whether it can be tapped;
 * the grid only reports the tap and leaves changing the range to its owner. dayRect and dayAt are
 * inverse mappings between days and cells, so they must change together.
 */
#include "views/orders/month_grid.h"

#include <QMouseEvent>
#include <QPainter>

#include "history/date_range_selection.h"
#include "styles/colors.h"

namespace {
constexpr int kWeekdayRowHeight = 28;
const char* const kWeekdays[] = {"S", "M", "T", "W", "T", "F", "S"};
}  // namespace

MonthGrid::MonthGrid(const DateRangeSelection& selection, QWidget* parent)
    : QWidget(parent), selection_(selection) {
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void MonthGrid::setMonth(QDate firstOfMonth) {
    // Any day of the month is accepted but day 1 is stored, because leadingBlanks takes the
    // weekday of month_ itself.
    month_ = QDate(firstOfMonth.year(), firstOfMonth.month(), 1);
    update();
}

QSize MonthGrid::sizeHint() const {
    // Six rows cover the longest case: 31 days starting on a Saturday need 6 + 31 = 37 slots, more
    // than five rows hold.
    return {7 * kCellSize, kWeekdayRowHeight + 6 * kCellSize};
}

int MonthGrid::leadingBlanks() const {
    // Qt numbers Monday 1 to Sunday 7, so the remainder makes Sunday 0 and Saturday 6.
    return month_.dayOfWeek() % 7;  // Sunday is the first column
}

QRect MonthGrid::dayRect(QDate day) const {
    if (!day.isValid() || day.year() != month_.year() || day.month() != month_.month()) {
        return {};
    }
    // In a month starting on a Wednesday there are 3 blanks, so the 15th gets slot 17: column 3,
    // row 2, both counted from 0.
    const int slot = leadingBlanks() + day.day() - 1;
    return {(slot % 7) * kCellSize, kWeekdayRowHeight + (slot / 7) * kCellSize, kCellSize,
            kCellSize};
}

QDate MonthGrid::dayAt(QPoint at) const {
    // Checked before dividing, since integer division would round a slightly negative x to column
    // 0.
    if (at.y() < kWeekdayRowHeight || at.x() < 0 || at.x() >= 7 * kCellSize) {
        return {};
    }
    const int slot = ((at.y() - kWeekdayRowHeight) / kCellSize) * 7 + at.x() / kCellSize;
    const int day = slot - leadingBlanks() + 1;
    // Slots before the 1st or after the last day are blank cells and give an invalid date.
    if (day < 1 || day > month_.daysInMonth()) {
        return {};
    }
    return {month_.year(), month_.month(), day};
}

void MonthGrid::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font = painter.font();
    painter.setPen(Qt::gray);
    for (int column = 0; column < 7; ++column) {
        painter.drawText(QRect(column * kCellSize, 0, kCellSize, kWeekdayRowHeight),
                         Qt::AlignCenter, QString::fromLatin1(kWeekdays[column]));
    }
    for (int day = 1; day <= month_.daysInMonth(); ++day) {
        const QDate date(month_.year(), month_.month(), day);
        const QRect cell = dayRect(date);
        const auto mark = selection_.markOf(date);
        // Starts from the plain font for each day, so bold from a day inside the range does not
        // carry over.
        QFont dayFont = font;
        QColor text = selection_.isTappable(date) ? QColor(Qt::black) : QColor(0xBD, 0xBD, 0xBD);
        if (mark == DateRangeSelection::DayMark::Edge) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(AppPalette::primary());
            painter.drawEllipse(cell.adjusted(3, 3, -3, -3));
            // Overrides the black or grey chosen above, so an edge day is white on its circle even
            // when it cannot be tapped.
            text = Qt::white;
        } else if (mark == DateRangeSelection::DayMark::Inside) {
            // Fills the full cell width so that neighbouring days join into one band.
            painter.fillRect(cell.adjusted(0, 3, 0, -3), AppPalette::background());
            dayFont.setBold(true);
        }
        painter.setFont(dayFont);
        painter.setPen(text);
        painter.drawText(cell, Qt::AlignCenter, QString::number(day));
    }
}

void MonthGrid::mouseReleaseEvent(QMouseEvent* event) {
    const QDate day = dayAt(event->position().toPoint());
    // The same isTappable test picks the grey text in paintEvent, so greyed days do not emit.
    if (event->button() == Qt::LeftButton && selection_.isTappable(day)) {
        Q_EMIT dayTapped(day);
    }
}
