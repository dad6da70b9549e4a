/*
 * Draws a PaymentSession and passes input back to it; the tender texts, the change and the checks
 * live in the session. Keypad presses, typed text and shortcut keys alter the session or its text
 * controllers, whose signals then run redraw(), which refreshes the changing parts from the
 * session's current values. The widgets, tender rows included, are made once in the constructor
 * and afterwards only filled, recoloured, shown or hidden. When the checkout reports SavedLocally,
 * the change goes to a banner on the surrounding window.
 */
#include "views/cart/payment_dialog.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include "checkout/cash_amount.h"
#include "checkout/checkout.h"
#include "checkout/payment_session.h"
#include "checkout/tenders.h"
#include "components/change_banner.h"
#include "components/fitting_label.h"
#include "components/numeric_keypad.h"
#include "components/ovelbtn.h"
#include "components/oveltext.h"
#include "controllers/text_editing_controller.h"
#include "money/money_format.h"
#include "styles/colors.h"

namespace {
// Short cash in red, as the other warnings of the till.
const QString kShortStyle = QStringLiteral("color: #E53935;");

// A caption at the left and an amount at the right in large bold digits.
QLabel* addAmountRow(QVBoxLayout* box, const QString& caption, QWidget* parent) {
    // Only the amount label goes back to the caller, which fills it later; the caption keeps the
    // text given here.
    auto* row = new QHBoxLayout;
    auto* captionLabel = new QLabel(caption, parent);
    QFont captionFont = captionLabel->font();
    captionFont.setPointSize(14);
    captionLabel->setFont(captionFont);
    auto* amount = new FittingLabel(parent);  // a long amount shrinks, it is never cut
    QFont amountFont = amount->font();
    amountFont.setPointSize(20);
    amountFont.setBold(true);
    amount->setFont(amountFont);
    amount->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    row->addWidget(captionLabel);
    row->addStretch();
    row->addWidget(amount);
    box->addLayout(row);
    return amount;
}
}  // namespace

PaymentDialog::PaymentDialog(std::shared_ptr<PaymentSession> session, bool drawsTitle,
                             QWidget* parent)
    : QWidget(parent), session_(std::move(session)), drawsCard_(drawsTitle) {
    // Lets what lies behind the dialog show through outside the rounded card that paintEvent()
    // fills.
    setAttribute(Qt::WA_TranslucentBackground);
    setMinimumWidth(380);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(12);
    if (drawsCard_) {
        layout->setContentsMargins(24, 20, 24, 20);
        auto* title = new QLabel(QStringLiteral("Make Payment"), this);
        QFont titleFont = title->font();
        titleFont.setPointSize(16);
        titleFont.setBold(true);
        title->setFont(titleFont);
        layout->addWidget(title);
    } else {
        layout->setContentsMargins(0, 0, 0, 0);
    }

    OveltextOptions cashOptions;
    cashOptions.isNumber = true;
    cashOptions.labelText = QStringLiteral("Cash (%1):").arg(money_format::currencySign());
    cashField_ = new Oveltext(OveltextBorder{}, session_->cashController(), cashOptions, this);
    layout->addWidget(cashField_);

    addTenders(layout);

    auto* amounts = new QWidget(this);
    amounts->setObjectName(QStringLiteral("amounts"));
    amounts->setStyleSheet(QStringLiteral("#amounts { background: #F5F5F5; border-radius: 8px; }"));
    auto* amountsLayout = new QVBoxLayout(amounts);
    amountDue_ = addAmountRow(amountsLayout, QStringLiteral("Amount Due: "), amounts);
    change_ = addAmountRow(amountsLayout, QStringLiteral("Change:         "), amounts);
    // Set once: redraw() does not touch the amount due, so it keeps the total the session had when
    // the dialog was built. The quick cash amounts below are taken at the same moment.
    amountDue_->setText(money_format::display(session_->total()));
    layout->addWidget(amounts);

    shortQuestion_ = new QLabel(this);
    shortQuestion_->setAlignment(Qt::AlignCenter);
    QFont questionFont = shortQuestion_->font();
    questionFont.setPointSize(14);
    questionFont.setBold(true);
    shortQuestion_->setFont(questionFont);
    shortQuestion_->setStyleSheet(kShortStyle);
    layout->addWidget(shortQuestion_);

    problem_ = new QLabel(this);
    problem_->setAlignment(Qt::AlignCenter);
    problem_->setWordWrap(true);
    problem_->setStyleSheet(kShortStyle);
    layout->addWidget(problem_);

    working_ = new QLabel(QStringLiteral("Processing payment..."), this);
    working_->setAlignment(Qt::AlignCenter);
    working_->setStyleSheet(QStringLiteral("color: %1;").arg(AppPalette::primary().name()));
    layout->addWidget(working_);

    auto* quickRow = new QHBoxLayout;
    quickRow->setSpacing(6);
    // Kept as a member because the buttons and the function keys pass only an index, which
    // enterQuickCash() looks up here.
    quickCashAmounts_ = quickCashAmounts(session_->total());
    for (qsizetype i = 0; i < quickCashAmounts_.size(); ++i) {
        const QString amount =
            i == 0 ? QStringLiteral("Exact") : money_format::displayWhole(quickCashAmounts_.at(i));
        OvelbtnStyle style;
        style.backgroundColor = AppPalette::secondary();
        style.labelColor = AppPalette::primary();
        style.height = 40;
        // The key in the caption is counted from 5, so index 0 reads F5 and index 2 reads F7. This
        // has to agree with kFirstQuickCashKey, from which keyPressEvent() works out the same
        // index.
        auto* button = new Ovelbtn(
            amount + QStringLiteral(" (F%1)").arg(5 + i), [this, i] { enterQuickCash(i); }, style,
            this);
        button->setFocusPolicy(Qt::NoFocus);  // the keypad keeps the focus and its Enter
        quickRow->addWidget(button);
        quickCash_.append(button);
    }
    layout->addLayout(quickRow);

    keypad_ = new NumericKeypad(this);
    layout->addWidget(keypad_);
    // Whoever gives the dialog the focus gives it to the keypad, where Enter confirms.
    setFocusPolicy(Qt::StrongFocus);
    setFocusProxy(keypad_);

    // Digits, Backspace and OK go straight to the session; only the point passes through this
    // class, which keeps a second one out.
    connect(keypad_, &NumericKeypad::digitPressed, session_.get(), &PaymentSession::pressDigit);
    connect(keypad_, &NumericKeypad::backspacePressed, session_.get(),
            &PaymentSession::pressBackspace);
    connect(keypad_, &NumericKeypad::pointPressed, this, &PaymentDialog::appendPoint);
    connect(keypad_, &NumericKeypad::confirmPressed, session_.get(), &PaymentSession::confirm);
    // One slot serves all these signals because redraw() reads everything afresh and need not know
    // which value changed.
    connect(&session_->change, &ObservableSignal::changed, this, &PaymentDialog::redraw);
    connect(&session_->cashText, &ObservableSignal::changed, this, &PaymentDialog::redraw);
    connect(&session_->working, &ObservableSignal::changed, this, &PaymentDialog::redraw);
    connect(&session_->askingShort, &ObservableSignal::changed, this, &PaymentDialog::redraw);
    connect(&session_->selected, &ObservableSignal::changed, this, &PaymentDialog::redraw);
    connect(session_.get(), &PaymentSession::tendersChanged, this, &PaymentDialog::redraw);
    // With this as the context object the connection ends with the dialog, even if another owner
    // keeps the shared session alive.
    connect(&session_->checkout(), &Checkout::stageChanged, this, [this](Checkout::Stage stage) {
        if (stage == Checkout::Stage::SavedLocally) {
            showChange();
        }
    });
    // The signals report only later changes, so the first state is drawn by hand. It has to come
    // last, since redraw() uses the labels, the keypad and the tender widgets.
    redraw();
}

void PaymentDialog::addTenders(QVBoxLayout* layout) {
    const QList<TenderMethod>& offered = tender_settings::offered();
    if (offered.size() < 2) {
        return;  // cash alone: the dialog stays as it always was
    }
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    // Counts in the order of the offered list, the same list keyPressEvent() indexes, so the
    // second tender reads Alt+2 and is selected by it.
    int key = 1;
    for (const TenderMethod method : offered) {
        TenderWidgets widgets{method};
        OvelbtnStyle style;
        style.height = 40;
        widgets.button = new Ovelbtn(
            tender_settings::name(method) + QStringLiteral(" (Alt+%1)").arg(key++),
            [this, method] { session_->select(method); }, style, this);
        widgets.button->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(widgets.button);
        // Cash already has cashField_, so its entry keeps a null row, amount and reference. Code
        // that walks tenders_ must test the row before using it.
        if (method != TenderMethod::Cash) {
            widgets.row = new QWidget(this);
            auto* row = new QHBoxLayout(widgets.row);
            row->setContentsMargins(0, 0, 0, 0);
            OveltextOptions amountOptions;
            amountOptions.isNumber = true;
            amountOptions.labelText = tender_settings::name(method) +
                                      QStringLiteral(" (%1):").arg(money_format::currencySign());
            widgets.amount = new Oveltext(OveltextBorder{}, session_->amountController(method),
                                          amountOptions, widgets.row);
            OveltextOptions referenceOptions;
            // Only the caption differs between the tenders here; whether a missing reference stops
            // the payment comes from session_->check(), which redraw() turns into the problem
            // text.
            referenceOptions.labelText = method == TenderMethod::MobileMoney
                                             ? QStringLiteral("Reference:")
                                             : QStringLiteral("Reference (optional):");
            widgets.reference =
                new Oveltext(OveltextBorder{}, session_->referenceController(method),
                             referenceOptions, widgets.row);
            row->addWidget(widgets.amount, 1);
            row->addWidget(widgets.reference, 1);
        }
        tenders_.append(widgets);
    }
    layout->addLayout(buttons);
    // A second pass, so that the rows lie below the complete line of buttons and still follow the
    // offered order.
    for (const TenderWidgets& widgets : std::as_const(tenders_)) {
        if (widgets.row) {
            layout->addWidget(widgets.row);
        }
    }
}

// The pointer goes into tenders_, which is filled only during construction and so does not move
// its entries later. With fewer than two tenders offered the list is empty and every lookup gives
// null, for cash too.
const PaymentDialog::TenderWidgets* PaymentDialog::tenderWidgets(TenderMethod method) const {
    for (const TenderWidgets& widgets : tenders_) {
        if (widgets.method == method) {
            return &widgets;
        }
    }
    return nullptr;
}

Ovelbtn* PaymentDialog::tenderButton(TenderMethod method) const {
    const TenderWidgets* widgets = tenderWidgets(method);
    return widgets ? widgets->button : nullptr;
}

// Null for cash as well as for a tender without an entry; the cash amount is reached through
// cashField().
Oveltext* PaymentDialog::amountField(TenderMethod method) const {
    const TenderWidgets* widgets = tenderWidgets(method);
    return widgets ? widgets->amount : nullptr;
}

Oveltext* PaymentDialog::referenceField(TenderMethod method) const {
    const TenderWidgets* widgets = tenderWidgets(method);
    return widgets ? widgets->reference : nullptr;
}

// Fills the cash text whichever tender is selected, and confirms nothing. While the checkout works
// the press is ignored, so the cash cannot change under a running payment.
void PaymentDialog::enterQuickCash(qsizetype index) {
    if (index >= 0 && index < quickCashAmounts_.size() && !session_->working.value()) {
        session_->cashController()->setText(quickCashAmounts_.at(index).text());
    }
}

// window() returns the dialog itself when it is a top-level window, so without a surrounding
// window no banner is made.
void PaymentDialog::showChange() {
    // The dialog closes with the saved sale; the change stays on the window behind it.
    if (QWidget* shell = window(); shell && shell != this) {
        new ChangeBanner(
            QStringLiteral("Change ") + money_format::display(session_->change.value()), shell);
    }
}

PaymentDialog::~PaymentDialog() = default;

void PaymentDialog::redraw() {
    // Short cash is never silent: the shortfall shows in red in place of the change.
    const Money change = session_->change.value();
    // A shortfall is a negative change, so the sign is turned for display: a change of -0.90 reads
    // as 0.90 short. The text is built on each redraw but is visible only when cash is short or
    // the question is being asked.
    const QString shortBy = money_format::display(-change) + QStringLiteral(" short");
    change_->setText(session_->isShort() ? shortBy : money_format::display(change));
    // The empty style sheet takes the red away again once enough has been entered.
    change_->setStyleSheet(session_->isShort() ? kShortStyle : QString());
    shortQuestion_->setText(QStringLiteral("Accept %1?").arg(shortBy));
    shortQuestion_->setVisible(session_->askingShort.value());
    // Only the colour changes; the button is not disabled here, and a press still reaches
    // session_->confirm().
    keypad_->okButton()->setBackgroundColor(session_->canConfirm() ? AppPalette::primary()
                                                                   : AppPalette::inactive());
    working_->setVisible(session_->working.value());
    const PaymentCheck check = session_->check();
    const QString problem = problemText(check.problem);
    problem_->setText(problem);
    // The question about short cash takes precedence: while it is shown, the problem text stays
    // hidden so that the two do not compete.
    problem_->setVisible(!problem.isEmpty() && !session_->askingShort.value());
    for (const TenderWidgets& widgets : std::as_const(tenders_)) {
        const bool selected = session_->selected.value() == widgets.method;
        widgets.button->setBackgroundColor(selected ? AppPalette::primary()
                                                    : AppPalette::secondary());
        // A row stays visible while it holds text, so a payment split over several tenders can be
        // seen whole. After 50 is entered for card and cash is selected, the card row remains;
        // with its text cleared it disappears.
        if (widgets.row) {
            widgets.row->setVisible(selected ||
                                    !session_->amountController(widgets.method)->text().isEmpty());
        }
    }
}

void PaymentDialog::appendPoint() {
    // The point goes to the selected tender's text, not always to cash. "12" becomes "12.", while
    // "12.5" already has a point and stays as it is.
    TextEditingController& cash = *session_->amountController(session_->selected.value());
    if (!cash.text().contains(QLatin1Char('.'))) {
        cash.setText(cash.text() + QLatin1Char('.'));
    }
}

void PaymentDialog::keyPressEvent(QKeyEvent* event) {
    // Enter left over by the cash field (the keypad answers its own): confirm as OK does.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        session_->confirm();
        event->accept();
        return;
    }
    // Counts from Key_1, so Alt+2 gives index 1. Other keys fall outside the list and go on to the
    // tests below, which means Alt held with a quick cash key still enters that amount.
    if (event->modifiers() & Qt::AltModifier) {
        const int index = event->key() - Qt::Key_1;
        const QList<TenderMethod>& offered = tender_settings::offered();
        if (index >= 0 && index < offered.size()) {
            session_->select(offered.at(index));
            event->accept();
            return;
        }
    }
    // The distance from the first quick cash key is the button's index: F6 gives 1. Keys before F5
    // give a negative number and keys past the last button one too large, and both are passed on.
    if (const int quick = event->key() - kFirstQuickCashKey;
        quick >= 0 && quick < quickCash_.size()) {
        enterQuickCash(quick);
        event->accept();
        return;
    }
    // Escape and the rest go on to the dialog's frame, which closes on Escape.
    QWidget::keyPressEvent(event);
}

void PaymentDialog::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Done at each showing, so the first key press goes to the keypad without a click.
    keypad_->setFocus(Qt::OtherFocusReason);
}

void PaymentDialog::paintEvent(QPaintEvent*) {
    // With the navigator's card around it the dialog paints nothing, and that card shows through.
    if (!drawsCard_) {
        return;
    }
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(path, Qt::white);
}
