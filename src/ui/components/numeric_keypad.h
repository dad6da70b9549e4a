#pragma once

#include <QWidget>

class Ovelbtn;

// The payment dialog's keypad: 1 2 3 / 4 5 6 / 7 8 9 / OK 0 backspace. It takes the
// keyboard focus and answers the keyboard like its keys: digits, the decimal point (which
// it has no key for), Backspace, and Enter as the OK button.
class NumericKeypad : public QWidget {
    Q_OBJECT
  public:
    explicit NumericKeypad(QWidget* parent = nullptr);

    Ovelbtn* okButton() const { return ok_; }
    QWidget* digitKey(int digit) const;
    QWidget* backspaceKey() const { return backspace_; }

  Q_SIGNALS:
    void digitPressed(int digit);
    void backspacePressed();
    // The decimal point was typed on the keyboard.
    void pointPressed();
    // The OK button was tapped or Enter was pressed while the keypad had the focus.
    void confirmPressed();

  protected:
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QList<QWidget*> digits_;
    QWidget* backspace_ = nullptr;
    Ovelbtn* ok_ = nullptr;
};
