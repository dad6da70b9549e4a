#pragma once

#include <QFrame>

// A framed container: the content in a white box with a thin light-grey border and square
// corners.
class ChildWrapper : public QFrame {
    Q_OBJECT
  public:
    explicit ChildWrapper(QWidget* content, QWidget* parent = nullptr);
    QWidget* content() const { return content_; }

  private:
    QWidget* content_;
};
