/*
 * Lets the user choose how many units of each sold line to take back, then records the return
 * through the desk. The widgets themselves hold the choices: redraw and confirm both read them
 * afresh through choices() and reason(). A change of units or reason runs planReturn as a trial,
 * which sets the amount and the OK button, while confirm alone calls desk_.take. After a success
 * the dialog closes first and then passes the result to the caller's callback.
 */
#include "views/orders/return_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include "checkout/return_desk.h"
#include "money/money_format.h"
#include "storage/sqlite_connection.h"

namespace {
// Compared with the text of the chosen reason, so the free text field appears only if
// kReturnReasons holds exactly this entry.
const QString kOther = QStringLiteral("Other");

QString priceText(const ShownLine& line) {
    if (!line.unitPrice) {
        return QStringLiteral("no price");
    }
    const QString price = money_format::display(*line.unitPrice);
    return line.atTodaysPrice ? price + QStringLiteral(" (") + kAtTodaysPrice + QLatin1Char(')')
                              : price;
}
}  // namespace

// lines_ is computed from the member sale_, since the parameter has already been moved from by
// then. sale_ must therefore stay declared before lines_.
ReturnDialog::ReturnDialog(DialogHandle handle, Navigator& navigator, ReturnDesk& desk,
                           OrderModel sale, Taken taken, QWidget* parent)
    : QWidget(parent),
      handle_(handle),
      navigator_(navigator),
      desk_(desk),
      sale_(std::move(sale)),
      lines_(desk_.linesOf(sale_)),
      taken_(std::move(taken)) {
    setObjectName(QStringLiteral("returnDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);  // the dialog card frames it
    layout->addWidget(new QLabel(QStringLiteral("Sale ") + sale_.orderNo, this));

    auto* grid = new QGridLayout();
    const QStringList headings{QStringLiteral("Item"), QStringLiteral("Sold"),
                               QStringLiteral("Price"), QStringLiteral("Return"),
                               QStringLiteral("Back to stock")};
    for (int column = 0; column < headings.size(); ++column) {
        grid->addWidget(new QLabel(headings[column], this), 0, column);
    }
    for (int i = 0; i < lines_.size(); ++i) {
        const ReturnableLine& line = lines_[i];
        const int row = i + 1;
        grid->addWidget(new QLabel(line.sold.name, this), row, 0);
        QString sold = QString::number(line.soldUnits);
        if (line.returnedBefore > 0) {
            // With 5 units sold and 2 returned earlier, the cell reads "5 (2 returned)".
            sold += QStringLiteral(" (%1 returned)").arg(line.returnedBefore);
        }
        grid->addWidget(new QLabel(sold, this), row, 1);
        grid->addWidget(new QLabel(priceText(line.sold), this), row, 2);
        auto* units = new QSpinBox(this);
        // The limit is applied in 64 bits before the cast, so a large count cannot wrap: 3
        // returnable units give a range of 0 to 3, and 250000 give 0 to 100000.
        units->setRange(0, int(std::min<qint64>(line.returnable(), 100000)));
        // A line with nothing left or without a price stays at 0 units. It still has its entry in
        // choices().
        units->setEnabled(line.returnable() > 0 && line.sold.unitPrice.has_value());
        grid->addWidget(units, row, 3);
        auto* restock = new QCheckBox(this);
        restock->setChecked(true);
        grid->addWidget(restock, row, 4);
        // units_ and restock_ grow together, so index i in both belongs to lines_[i].
        units_.append(units);
        restock_.append(restock);
        connect(units, &QSpinBox::valueChanged, this, &ReturnDialog::redraw);
    }
    layout->addLayout(grid);

    auto* reasonRow = new QHBoxLayout();
    reasonRow->addWidget(new QLabel(QStringLiteral("Reason"), this));
    reason_ = new QComboBox(this);
    reason_->addItems(kReturnReasons);
    reasonRow->addWidget(reason_);
    other_ = new QLineEdit(this);
    other_->setPlaceholderText(QStringLiteral("Why?"));
    other_->setMaxLength(200);
    reasonRow->addWidget(other_, 1);
    layout->addLayout(reasonRow);
    // Connected after addItems, because filling the box changes its current text and redraw would
    // then use other_ and payBack_ while they are still null.
    connect(reason_, &QComboBox::currentTextChanged, this, &ReturnDialog::redraw);
    connect(other_, &QLineEdit::textChanged, this, &ReturnDialog::redraw);

    payBack_ = new QLabel(this);
    payBack_->setObjectName(QStringLiteral("returnPayBack"));
    layout->addWidget(payBack_);
    error_ = new QLabel(this);
    error_->setWordWrap(true);
    layout->addWidget(error_);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    ok_ = new QPushButton(QStringLiteral("OK"), this);
    ok_->setDefault(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok_);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, [this] { navigator_.close(handle_); });
    connect(ok_, &QPushButton::clicked, this, &ReturnDialog::confirm);
    // Sets the first amount, the visibility of the free text and the OK button, now that every
    // widget redraw touches exists.
    redraw();
}

// Returns one entry per sale line in the order of lines_, including lines with 0 units, so
// planReturn can match them by position.
QList<ReturnChoice> ReturnDialog::choices() const {
    QList<ReturnChoice> chosen;
    for (int i = 0; i < units_.size(); ++i) {
        chosen.append({units_[i]->value(), restock_[i]->isChecked()});
    }
    return chosen;
}

// For "Other" this is the typed text without surrounding spaces, which may be empty.
QString ReturnDialog::reason() const {
    return reason_->currentText() == kOther ? other_->text().trimmed() : reason_->currentText();
}

void ReturnDialog::redraw() {
    other_->setVisible(reason_->currentText() == kOther);
    // Only a calculation on the lines read when the dialog opened; nothing is recorded here. A
    // plan that is not ok shows the amount of a default Money and disables OK.
    const PlannedReturn preview = planReturn(sale_, lines_, choices(), reason(), {});
    payBack_->setText(payBackText(preview.ok() ? preview.payBack : Money()));
    ok_->setEnabled(preview.ok());
}

void ReturnDialog::confirm() {
    PlannedReturn taken;
    try {
        // Passes the sale and the choices rather than the previewed plan, so the result has to be
        // checked again below. Both kinds of failure return early and leave the dialog open with
        // the choices intact.
        taken = desk_.take(sale_, choices(), reason());
    } catch (const StorageError& error) {
        error_->setText(QStringLiteral("This computer could not save the return: ") +
                        QString::fromUtf8(error.what()));
        return;
    }
    if (!taken.ok()) {
        error_->setText(taken.error);
        return;
    }
    // The callback is copied and `taken` is a local, so nothing after the close reads a member.
    const Taken handOn = taken_;
    navigator_.close(handle_);  // may delete this dialog
    if (handOn) {
        handOn(taken);
    }
}

DialogHandle openReturnDialog(Navigator& navigator, ReturnDesk& desk, const OrderModel& sale,
                              ReturnDialog::Taken taken) {
    WidgetDialogRequest request;
    request.name = QStringLiteral("return");
    request.title = QStringLiteral("Return");
    request.brandTitle = true;
    request.dismissible = true;
    // The sale and the callback are captured by value, so the content can be built after this
    // function returns. The navigator and the desk are captured by reference and must outlive the
    // request.
    request.content = [&navigator, &desk, sale,
                       taken = std::move(taken)](DialogHandle handle) -> QObject* {
        return new ReturnDialog(handle, navigator, desk, sale, taken);
    };
    return navigator.show(request);
}
