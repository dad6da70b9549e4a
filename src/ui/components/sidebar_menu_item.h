/*
 * An icon button that overrides its own painting and takes its tap action at construction;
 * setIconPixmap() can swap the picture later.
 */
#pragma once

#include <QAbstractButton>
#include <QPixmap>
#include <functional>

// A tappable icon, already coloured by the caller.
class SidebarMenuItem : public QAbstractButton {
    Q_OBJECT
  public:
    SidebarMenuItem(const QPixmap& icon, std::function<void()> onTap, QWidget* parent = nullptr);
    void setIconPixmap(const QPixmap& icon);
    QSize sizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPixmap icon_;
};
