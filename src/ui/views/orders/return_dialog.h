#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "checkout/sale_return.h"
#include "platform/navigator.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class ReturnDesk;

// "Return": the sale's lines with their sold units and prices as sold (an older sale's at
// today's price, said so), per line the units to take back (never more than are left to
// return) and whether they go back to stock, the reason ("Other" with a text of its own) and
// "Pay back K…" for what is chosen. "OK" takes the return at the desk (kept on this computer,
// then queued), closes and hands it on; a refusal stays in the dialog with its reason.
class ReturnDialog : public QWidget {
    Q_OBJECT
  public:
    using Taken = std::function<void(const PlannedReturn&)>;
    ReturnDialog(DialogHandle handle, Navigator& navigator, ReturnDesk& desk, OrderModel sale,
                 Taken taken, QWidget* parent = nullptr);

    QSpinBox* unitsOf(int line) const { return units_.value(line); }
    QCheckBox* restockOf(int line) const { return restock_.value(line); }
    QComboBox* reasonBox() const { return reason_; }
    QLineEdit* otherReason() const { return other_; }
    QLabel* payBackLabel() const { return payBack_; }
    QLabel* errorLabel() const { return error_; }
    QPushButton* okButton() const { return ok_; }

  private:
    QList<ReturnChoice> choices() const;
    QString reason() const;
    void redraw();
    void confirm();

    DialogHandle handle_;
    Navigator& navigator_;
    ReturnDesk& desk_;
    OrderModel sale_;
    QList<ReturnableLine> lines_;
    Taken taken_;
    QList<QSpinBox*> units_;
    QList<QCheckBox*> restock_;
    QComboBox* reason_ = nullptr;
    QLineEdit* other_ = nullptr;
    QLabel* payBack_ = nullptr;
    QLabel* error_ = nullptr;
    QPushButton* ok_ = nullptr;
};

// Opens "Return" for `sale` (from a Sales History row or the sale screen's last sale);
// `taken` gets the return once it is kept and queued.
DialogHandle openReturnDialog(Navigator& navigator, ReturnDesk& desk, const OrderModel& sale,
                              ReturnDialog::Taken taken);
