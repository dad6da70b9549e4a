#pragma once

#include <QAbstractButton>

// A rounded chip of the statistics period row, in the style of the sale screen's category
// chips: the primary colour with white text when selected, white with black text otherwise.
class PeriodChip : public QAbstractButton {
    Q_OBJECT
  public:
    PeriodChip(const QString& label, const QString& key, bool selected, QWidget* parent = nullptr);

    QString key() const { return key_; }
    bool isSelected() const { return selected_; }

    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString key_;
    bool selected_;
};
