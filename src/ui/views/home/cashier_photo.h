#pragma once

#include <QPixmap>
#include <QWidget>

// The cashier's photo cut to a circle. Until the picture is available (or when it cannot be
// had) a neutral person placeholder stands in its place.
class CashierPhoto : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kDiameter = 96;

    explicit CashierPhoto(const QString& photoUrl, QWidget* parent = nullptr);

    QString photoUrl() const { return photoUrl_; }
    bool showsPlaceholder() const { return picture_.isNull(); }
    void setPicture(const QPixmap& picture);

    QSize sizeHint() const override { return {kDiameter, kDiameter}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString photoUrl_;
    QPixmap picture_;
};
