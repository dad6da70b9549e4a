#pragma once

#include <QLabel>

// A one-line label that shows as much of its text as its width holds and ends it with "…";
// the whole text is its tooltip. Its width never follows the text, so a very long name (the
// cloud holds whatever the phone wrote) never pushes its neighbours aside.
class ElidedLabel : public QLabel {
    Q_OBJECT
  public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    const QString& fullText() const { return full_; }

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    void elide();

    QString full_;
};
