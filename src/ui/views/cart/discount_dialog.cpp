/*
 * Builds the content of the discount dialog and carries the entered value to the cart. Keypad
 * presses and typed text meet in one line edit; confirm() reads that text under the chosen kind,
 * and give() applies the result to the line or, without a line, to the whole cart. A refused entry
 * shows its reason in the error label and leaves the text to be corrected, while an applied one
 * closes the dialog through the handle it was opened with.
 */
#include "views/cart/discount_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

#include "components/numeric_keypad.h"
#include "components/ovelbtn.h"
#include "controllers/cart_controller.h"
#include "money/money_format.h"
#include "sale/cart_actions.h"
#include "sale/discount.h"

namespace {
// The point button is made here too and then has its checkable flag turned off again.
QPushButton* kindButton(const QString& label, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setCheckable(true);
    button->setFocusPolicy(Qt::NoFocus);  // the keypad keeps the focus and its Enter
    button->setMinimumHeight(36);
    return button;
}
}  // namespace

DiscountEntry::DiscountEntry(const DiscountDialogServices& services, CartItemPtr line,
                             DialogHandle handle)
    : services_(services), line_(std::move(line)), handle_(handle) {
    setObjectName(QStringLiteral("discountEntry"));
    auto* column = new QVBoxLayout(this);
    // Reads line_, not the parameter, which the initializer list has already moved from.
    const Discount current = line_ ? line_->discount : services_.cart.cartDiscount;
    auto* what = new QLabel(line_ ? line_->product->name : QStringLiteral("Whole order"), this);
    what->setStyleSheet(QStringLiteral("font-weight: bold;"));
    column->addWidget(what);

    auto* kinds = new QHBoxLayout();
    percent_ = kindButton(QStringLiteral("Percent (%)"), this);
    amount_ = kindButton(QStringLiteral("Amount (%1)").arg(money_format::currencySign()), this);
    connect(percent_, &QPushButton::clicked, this, [this] { setKind(Discount::Kind::Percent); });
    connect(amount_, &QPushButton::clicked, this, [this] { setKind(Discount::Kind::Amount); });
    kinds->addWidget(percent_);
    kinds->addWidget(amount_);
    column->addLayout(kinds);

    field_ = new QLineEdit(this);
    field_->setObjectName(QStringLiteral("discountField"));
    field_->setAlignment(Qt::AlignRight);
    field_->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    if (!current.isNone()) {
        // The pattern is anchored at the end, so "10.0" is shown as "10" while "2.5" and "10.05"
        // stay whole.
        field_->setText(current.value.text().remove(QRegularExpression(QStringLiteral("\\.0$"))));
    }
    connect(field_, &QLineEdit::returnPressed, this, &DiscountEntry::confirm);
    column->addWidget(field_);
    error_ = new QLabel(this);
    error_->setObjectName(QStringLiteral("discountError"));
    error_->setWordWrap(true);
    error_->setStyleSheet(QStringLiteral("color: %1;").arg(AppPalette::action().name()));
    error_->hide();
    column->addWidget(error_);
    // Tests whether a limit is present, not how large it is: a limit of 0 still gets its label.
    if (services_.cashierLimit) {
        auto* limit = new QLabel(
            QStringLiteral("Largest discount you may give: %1%").arg(*services_.cashierLimit),
            this);
        limit->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
        column->addWidget(limit);
    }

    keypad_ = new NumericKeypad(this);
    // insert() works at the cursor and replaces a selection, so keypad digits can also correct the
    // middle of the text.
    connect(keypad_, &NumericKeypad::digitPressed, this,
            [this](int digit) { field_->insert(QString::number(digit)); });
    connect(keypad_, &NumericKeypad::pointPressed, this,
            [this] { field_->insert(QStringLiteral(".")); });
    connect(keypad_, &NumericKeypad::backspacePressed, field_, &QLineEdit::backspace);
    connect(keypad_, &NumericKeypad::confirmPressed, this, &DiscountEntry::confirm);
    column->addWidget(keypad_);

    auto* extra = new QHBoxLayout();
    auto* point = kindButton(QStringLiteral("."), this);
    point->setCheckable(false);
    // Forwards the click as the keypad's own signal, so both ways of entering a point share the
    // one connection above.
    connect(point, &QPushButton::clicked, keypad_, &NumericKeypad::pointPressed);
    extra->addWidget(point);
    OvelbtnStyle none;
    none.backgroundColor = AppPalette::secondary();
    none.labelColor = AppPalette::primary();
    auto* takeBackButton = new Ovelbtn(
        QStringLiteral("No discount"), [this] { takeBack(); }, none, this);
    takeBackButton->setFocusPolicy(Qt::NoFocus);
    extra->addWidget(takeBackButton, 1);
    column->addLayout(extra);

    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(keypad_);
    // Any kind but Amount opens as Percent, which also covers a line or cart without a discount.
    // Both kind buttons must exist by now, since setKind() checks them.
    setKind(current.kind == Discount::Kind::Amount ? Discount::Kind::Amount
                                                   : Discount::Kind::Percent);
}

// A click on a checkable button toggles it, so pressing the kind already chosen would leave it
// unchecked; setting both states here restores it. setChecked() does not emit clicked, so this
// does not call itself again.
void DiscountEntry::setKind(Discount::Kind kind) {
    kind_ = kind;
    percent_->setChecked(kind == Discount::Kind::Percent);
    amount_->setChecked(kind == Discount::Kind::Amount);
}

// The kind counts at the moment of confirming: after typing 10, switching from Percent to Amount
// turns 10 percent into an amount of 10.
bool DiscountEntry::confirm() {
    const std::optional<Discount> discount = sale::readDiscount(kind_, field_->text());
    if (!discount) {
        error_->setText(kind_ == Discount::Kind::Percent
                            ? QStringLiteral("Enter a percent from 0 to 100.")
                            : QStringLiteral("Enter an amount such as 5 or 2.50."));
        error_->show();
        return false;
    }
    return give(*discount);
}

// A default Discount takes the same path as an entered one, so the dialog closes under the same
// condition.
void DiscountEntry::takeBack() {
    give(Discount{});
}

bool DiscountEntry::give(const Discount& discount) {
    const sale::DiscountResult result =
        line_ ? sale::discountLine(services_.cart, line_, discount, services_.cashierLimit)
              : sale::discountCart(services_.cart, discount, services_.cashierLimit);
    if (result == sale::DiscountResult::OverLimit) {
        error_->setText(QStringLiteral("That is more than the largest discount a cashier may "
                                       "give (%1%). The store's owner can give it.")
                            .arg(services_.cashierLimit.value_or(0)));
        error_->show();
        return false;
    }
    // Reached for every result other than OverLimit.
    services_.navigator.close(handle_);
    return true;
}

void DiscountEntry::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    keypad_->setFocus(Qt::OtherFocusReason);
}

DialogHandle openDiscountDialog(const DiscountDialogServices& services, const CartItemPtr& line) {
    WidgetDialogRequest request;
    request.name = QStringLiteral("discount");
    request.title = QStringLiteral("Discount");
    // The captures copy the services and the line, so the content can be built after this function
    // has returned. The copied struct still holds references: the navigator and the cart must
    // outlive the dialog.
    request.content = [services, line](DialogHandle handle) -> QObject* {
        return new DiscountEntry(services, line, handle);
    };
    return services.navigator.show(request);
}
