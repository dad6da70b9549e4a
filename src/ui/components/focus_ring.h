#pragma once

#include <QPointer>
#include <QWidget>

// The keyboard focus drawn on whatever control holds it in the shell: a ring in the primary
// colour around it, so a cashier working by keyboard always sees where Tab has taken them.
// One ring per shell; it follows the focus and the focused control's moves. It is never in
// the way of the mouse, and it is not drawn on controls too small to be seen (the hidden
// scanner field) or on the shell itself.
class FocusRing : public QWidget {
    Q_OBJECT
  public:
    explicit FocusRing(QWidget* shell);
    ~FocusRing() override;

    // The control the ring is drawn around, null while hidden.
    QWidget* target() const { return isVisible() ? target_.data() : nullptr; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void follow(QWidget* focus);
    void place();

    QPointer<QWidget> target_;
    QMetaObject::Connection focusWatch_;
};
