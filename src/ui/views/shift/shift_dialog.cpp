/*
 * A form over the shift book: one amount field serves four buttons, and act() handles them all.
 * The amount is typed, or written by countPieces() whenever one of the piece counters changes. A
 * successful action empties the inputs for the next one, while a refused one leaves them as they
 * were. The status line and the enabled buttons follow the book through redraw(), whereas the
 * result line is written by act() alone.
 */
#include "views/shift/shift_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "checkout/cash_amount.h"
#include "money/money_format.h"
#include "shift/cash_up.h"
#include "shift/shift_book.h"

ShiftDialog::ShiftDialog(ShiftBook& book, QWidget* parent) : QWidget(parent), book_(book) {
    setObjectName(QStringLiteral("shiftDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    layout->addWidget(status_);

    amount_ = new QLineEdit(this);
    amount_->setObjectName(QStringLiteral("shiftAmount"));
    amount_->setPlaceholderText(QStringLiteral("Amount (%1)").arg(money_format::currencySign()));
    layout->addWidget(amount_);

    auto* grid = new QGridLayout;
    int index = 0;
    for (const cash_up::Denomination& piece : cash_up::denominations()) {
        auto* count = new QSpinBox(this);
        count->setRange(0, 10000);
        count->setPrefix(piece.label + QStringLiteral(" x "));
        connect(count, &QSpinBox::valueChanged, this, &ShiftDialog::countPieces);
        // Four counters to a row: index 5 lands in row 1, column 1.
        grid->addWidget(count, index / 4, index % 4);
        // Appended in the order of the denominations; countPieces() passes the counts on by
        // position, so the two orders must stay the same.
        pieces_.append(count);
        ++index;
    }
    layout->addWidget(new QLabel(QStringLiteral("Or count the notes and coins:"), this));
    layout->addLayout(grid);

    reason_ = new QLineEdit(this);
    reason_->setObjectName(QStringLiteral("shiftReason"));
    reason_->setPlaceholderText(
        QStringLiteral("Reason for cash in or out (change brought in, a supplier paid, banked)"));
    layout->addWidget(reason_);

    auto* buttons = new QHBoxLayout;
    start_ = new QPushButton(QStringLiteral("Start shift"), this);
    cashIn_ = new QPushButton(QStringLiteral("Cash in"), this);
    cashOut_ = new QPushButton(QStringLiteral("Cash out"), this);
    end_ = new QPushButton(QStringLiteral("End shift"), this);
    for (QPushButton* button : {start_, cashIn_, cashOut_, end_}) {
        buttons->addWidget(button);
        connect(button, &QPushButton::clicked, this, [this, button] { act(button); });
    }
    layout->addLayout(buttons);
    result_ = new QLabel(this);
    result_->setWordWrap(true);
    layout->addWidget(result_);
    connect(&book_, &ShiftBook::changed, this, &ShiftDialog::redraw);
    setMinimumWidth(420);
    redraw();
}

void ShiftDialog::countPieces() {
    QList<qint64> counts;
    for (const QSpinBox* count : std::as_const(pieces_)) {
        counts.append(count->value());
    }
    // The total of all counters replaces whatever was in the amount field, including a typed
    // amount. It is written as text because act() reads the amount from the field however it got
    // there.
    amount_->setText(cash_up::countedFromPieces(counts).text());
}

void ShiftDialog::act(QPushButton* button) {
    const std::optional<Money> amount = readCashAmount(amount_->text());
    // Unreadable text and negative amounts stop here; zero passes, so a shift can be started or
    // ended with an empty drawer.
    if (!amount || amount->isNegative()) {
        result_->setText(QStringLiteral("Type an amount, or count the notes and coins."));
        return;
    }
    const QString reason = reason_->text().trimmed();
    bool done = false;
    if (button == start_) {
        done = book_.start(*amount);
    } else if (button == cashIn_ || button == cashOut_) {
        // The reason is already trimmed, so spaces alone count as none. The amount stays in its
        // field and only the reason has to be added.
        if (reason.isEmpty()) {
            result_->setText(QStringLiteral("Say why the cash goes in or out."));
            return;
        }
        done = button == cashIn_ ? book_.addCashIn(*amount, reason)
                                 : book_.addCashOut(*amount, reason);
    } else if (const std::optional<TillShift> closed = book_.end(*amount)) {
        // The three sums are read without a check, so a shift returned by end() must have all of
        // them filled in.
        result_->setText(QStringLiteral("Expected %1, counted %2: %3")
                             .arg(money_format::display(*closed->expected),
                                  money_format::display(*closed->counted),
                                  cash_up::differenceText(*closed->difference)));
        done = true;
    }
    if (!done) {
        result_->setText(QStringLiteral("That could not be done; see the shift above."));
        return;
    }
    // After an end the result line holds the expected and counted cash, which has to stay
    // readable; the other actions only remove an old message.
    if (button != end_) {
        result_->clear();
    }
    amount_->clear();
    reason_->clear();
    for (QSpinBox* count : std::as_const(pieces_)) {
        // Without the blocker each reset would run countPieces(): with counters at 2 and 3,
        // zeroing the first would write the value of the second into the amount just cleared.
        const QSignalBlocker quiet(count);
        count->setValue(0);
    }
}

void ShiftDialog::redraw() {
    const std::optional<TillShift> shift = book_.openShift();
    if (!shift) {
        status_->setText(QStringLiteral("No shift is open. Count the float and start one."));
    } else {
        // The opening time is cut to 16 characters: "2025-01-02 10:42:07" would show as
        // "2025-01-02 10:42". If the book gives no expected sum, a default Money is displayed.
        status_->setText(
            QStringLiteral("Shift open since %1 · float %2 · the drawer should hold %3")
                .arg(shift->opened.left(16), money_format::display(shift->openingFloat),
                     money_format::display(book_.expectedNow().value_or(Money()))));
    }
    // Starting excludes the other three actions: either no shift is open and only this button
    // works, or one is open and only the others do.
    start_->setEnabled(!shift);
    cashIn_->setEnabled(shift.has_value());
    cashOut_->setEnabled(shift.has_value());
    end_->setEnabled(shift.has_value());
}
