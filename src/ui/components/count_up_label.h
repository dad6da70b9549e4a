#pragma once

#include <QLabel>

class QVariantAnimation;

// A number that counts up to its figure over two seconds: from 0 at first, from the figure
// shown when a new one is set. A text that is not a whole number is shown as it stands,
// without counting.
class CountUpLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kDurationMs = 2000;

    explicit CountUpLabel(const QString& value, QWidget* parent = nullptr);

    // Shows a new figure; the same one again changes nothing.
    void setValue(const QString& value);
    QString value() const { return value_; }

    // The count in progress; null when there is nothing to count (no change or not a number).
    QVariantAnimation* animation() const { return animation_; }

  private:
    QString value_;
    QVariantAnimation* animation_ = nullptr;
};
