#pragma once

#include <QList>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class ShiftBook;

inline const QString kShiftDialog = QStringLiteral("shift");

// "Shift" (F3 on the sale screen): start a shift with its float, put cash in or take it out
// with a reason, and end it with the drawer counted. An amount is typed, or counted by notes
// and coins (the pieces fill in the amount). Ending shows the expected cash, the count and
// the over/short; the end-of-day report prints them.
class ShiftDialog : public QWidget {
    Q_OBJECT
  public:
    explicit ShiftDialog(ShiftBook& book, QWidget* parent = nullptr);

    QLineEdit* amountField() const { return amount_; }
    QLineEdit* reasonField() const { return reason_; }
    const QList<QSpinBox*>& pieceCounts() const { return pieces_; }
    QLabel* statusLabel() const { return status_; }
    QLabel* resultLabel() const { return result_; }
    QPushButton* startButton() const { return start_; }
    QPushButton* cashInButton() const { return cashIn_; }
    QPushButton* cashOutButton() const { return cashOut_; }
    QPushButton* endButton() const { return end_; }

  private:
    void redraw();
    void countPieces();
    void act(QPushButton* button);

    ShiftBook& book_;
    QLineEdit* amount_ = nullptr;
    QLineEdit* reason_ = nullptr;
    QList<QSpinBox*> pieces_;
    QLabel* status_ = nullptr;
    QLabel* result_ = nullptr;
    QPushButton* start_ = nullptr;
    QPushButton* cashIn_ = nullptr;
    QPushButton* cashOut_ = nullptr;
    QPushButton* end_ = nullptr;
};
