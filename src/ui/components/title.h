#pragma once

#include <QWidget>

class QLabel;

// A page's title bar: white, as wide as its parent, a thin bottom border, the title
// followed by one space in the primary colour at size 24.
class TitleCustom : public QWidget {
    Q_OBJECT
  public:
    explicit TitleCustom(const QString& title, QWidget* parent = nullptr);
    QString text() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QLabel* label_;
};
