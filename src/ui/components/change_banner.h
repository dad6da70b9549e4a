#pragma once

#include <QLabel>
#include <QTimer>

// The change of the sale just paid, large over the window ("Change K2.50"), so the cashier
// reads it while counting it out: it stays until the next key or click (which still goes
// where it was meant to, the next scan included) or for five seconds.
class ChangeBanner : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kShownMs = 5000;

    // Shown at once over `window`, which owns it; it deletes itself when it goes.
    ChangeBanner(const QString& text, QWidget* window);

    const QTimer& timer() const { return timer_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void place();

    QTimer timer_;
    bool armed_ = false;  // the key that confirmed the payment does not close it
};
