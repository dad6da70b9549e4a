#pragma once

#include <QAbstractButton>
#include <functional>

// A category chip of the sale screen: primary with white text when selected, white with
// black text otherwise. The whole chip is the tap target.
class CategoryListItem : public QAbstractButton {
    Q_OBJECT
  public:
    CategoryListItem(const QString& category, bool selected, std::function<void()> onTap,
                     QWidget* parent = nullptr);
    bool isSelected() const { return selected_; }
    void setSelected(bool selected);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool selected_;
};
