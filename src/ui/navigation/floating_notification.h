#pragma once

#include <QWidget>

struct Notice;

// A notification floating at the top of the window: the title in bold over the message, in
// the colours of its severity. It removes itself after its time is up.
class FloatingNotification : public QWidget {
    Q_OBJECT
  public:
    FloatingNotification(const Notice& notice, int durationMs, QWidget* parent);
    QString title() const { return title_; }
    QString message() const { return message_; }
    QColor background() const { return background_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString title_;
    QString message_;
    QColor background_;
};
