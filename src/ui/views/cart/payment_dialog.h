#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "models/tender.h"
#include "money/money.h"

class NumericKeypad;
class Ovelbtn;
class Oveltext;
class PaymentSession;
class QLabel;
class QVBoxLayout;
class WidgetNavigator;

// "Make Payment": the cash field, the amount due and the change, and the keypad whose OK
// (or Enter) starts the checkout. It draws a PaymentSession and redraws when the session's
// values change; while the checkout runs it shows that it is working and confirms nothing.
// The whole payment works from the keyboard: digits, the decimal point and Backspace edit
// the cash whether the keypad or the cash field has the focus, Enter confirms whenever OK is
// lit, and Escape closes the dialog.
class PaymentDialog : public QWidget {
    Q_OBJECT
  public:
    // `drawsTitle`: the dialog shows its own "Make Payment" title and white card; false when
    // the navigator's dialog card already gives both.
    explicit PaymentDialog(std::shared_ptr<PaymentSession> session, bool drawsTitle = true,
                           QWidget* parent = nullptr);
    ~PaymentDialog() override;

    PaymentSession& session() const { return *session_; }
    Oveltext* cashField() const { return cashField_; }
    NumericKeypad* keypad() const { return keypad_; }
    QLabel* amountDueLabel() const { return amountDue_; }
    QLabel* changeLabel() const { return change_; }
    // "Accept K0.90 short?", shown after the first OK on short cash.
    QLabel* shortQuestionLabel() const { return shortQuestion_; }
    // "Exact" and the next round amounts, each with its key (F5, F6, ...): the cash becomes
    // that amount; OK or Enter then confirms.
    const QList<Ovelbtn*>& quickCashButtons() const { return quickCash_; }
    static constexpr int kFirstQuickCashKey = Qt::Key_F5;
    // One button per tender offered (Alt+1 cash, Alt+2 mobile money, Alt+3 card): the keypad
    // then enters that tender's amount. Plain digits always enter the amount.
    Ovelbtn* tenderButton(TenderMethod method) const;
    // The amount and reference fields of a tender other than cash; null when not offered.
    Oveltext* amountField(TenderMethod method) const;
    Oveltext* referenceField(TenderMethod method) const;
    // Why OK is refused ("Mobile money needs its reference"), hidden while nothing is wrong.
    QLabel* problemLabel() const { return problem_; }

  protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void redraw();
    void appendPoint();

    std::shared_ptr<PaymentSession> session_;
    bool drawsCard_;
    Oveltext* cashField_ = nullptr;
    NumericKeypad* keypad_ = nullptr;
    QLabel* amountDue_ = nullptr;
    QLabel* change_ = nullptr;
    QLabel* working_ = nullptr;
    QLabel* shortQuestion_ = nullptr;
    QList<Ovelbtn*> quickCash_;
    struct TenderWidgets {
        TenderMethod method;
        Ovelbtn* button = nullptr;
        QWidget* row = nullptr;
        Oveltext* amount = nullptr;
        Oveltext* reference = nullptr;
    };
    QList<TenderWidgets> tenders_;
    QLabel* problem_ = nullptr;
    const TenderWidgets* tenderWidgets(TenderMethod method) const;
    void addTenders(QVBoxLayout* layout);
    QList<Money> quickCashAmounts_;

    void enterQuickCash(qsizetype index);
    void showChange();
};

// Lets the shell's navigator draw payment dialog requests. Every opening comes with a session
// of its own, so it starts from an empty cash text.
void registerPaymentDialog(WidgetNavigator& navigator);
