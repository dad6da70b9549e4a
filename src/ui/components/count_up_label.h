#pragma once

#include <QLabel>

class QVariantAnimation;

// A number that counts up from 0 to its figure over two seconds. A text that is not a whole
// number is shown as it stands, without counting.
class CountUpLabel : public QLabel {
    Q_OBJECT
  public:
    static constexpr int kDurationMs = 2000;

    explicit CountUpLabel(const QString& value, QWidget* parent = nullptr);

    // The count in progress; null when there is nothing to count (0 or not a number).
    QVariantAnimation* animation() const { return animation_; }

  private:
    QVariantAnimation* animation_ = nullptr;
};
