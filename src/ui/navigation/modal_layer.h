#pragma once

#include <QColor>
#include <QWidget>

// One dialog or overlay over the whole surface: a backdrop with the content centred on it.
// The layer swallows every click and key meant for the screens below; a click outside the
// content (or Escape) asks for it to be dismissed when it is dismissible.
class ModalLayer : public QWidget {
    Q_OBJECT
  public:
    ModalLayer(QWidget* content, QColor backdrop, bool dismissible, QWidget* surface);
    QWidget* content() const { return content_; }

  Q_SIGNALS:
    void dismissRequested();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    QWidget* content_;
    QColor backdrop_;
    bool dismissible_;
};

// The white rounded card a dialog's body sits in, under its bold title.
class DialogCard : public QWidget {
    Q_OBJECT
  public:
    DialogCard(const QString& title, const QColor& titleColor, QWidget* body,
               QWidget* parent = nullptr);
    QWidget* body() const { return body_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QWidget* body_;
};
