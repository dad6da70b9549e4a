#pragma once

#include <QWidget>
#include <memory>
#include <optional>

#include "models/cart_item_model.h"

class ElidedLabel;
class NetworkImageCache;
class PictureBox;
class QLabel;
class QVariantAnimation;
class SidebarMenuItem;
class SoundPlayer;

// One row of the cart panel: picture, name, line amount, minus / quantity / plus, and the
// remove button. Enters with a bounce from the right; a horizontal swipe that carries it off
// the panel removes the product's lines like the remove button.
class CartItem : public QWidget {
    Q_OBJECT
  public:
    CartItem(CartItemPtr line, NetworkImageCache& pictures, QWidget* parent = nullptr);
    ~CartItem() override;

    const CartItemPtr& line() const { return line_; }
    // The line's identity in the list on screen.
    QString key() const { return line_->addedAt; }
    // Redraws from the line (after every cart update).
    void redraw();
    // The cart's selected line (keyboard keys act on it) is drawn with a primary border.
    void setSelected(bool selected);
    bool isSelected() const { return selected_; }

    // The controls, as taps do them.
    void tapMinus();
    void tapPlus();
    void tapRemove();
    // The discount button: asks for the line's discount.
    void tapDiscount() { Q_EMIT discountTapped(line_); }
    // A horizontal swipe by `dx` pixels that then lets go.
    void swipe(int dx);

    ElidedLabel* nameLabel() const { return name_; }
    QLabel* amountLabel() const { return amount_; }
    QLabel* quantityLabel() const { return quantity_; }

    QSize sizeHint() const override;

  Q_SIGNALS:
    void discountTapped(const CartItemPtr& line);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void setOffset(int offset);

    CartItemPtr line_;
    bool selected_ = false;
    std::unique_ptr<SoundPlayer> player_;
    QWidget* content_;
    PictureBox* picture_;
    ElidedLabel* name_;
    QLabel* amount_;
    QLabel* quantity_;
    SidebarMenuItem* minus_;
    SidebarMenuItem* plus_;
    SidebarMenuItem* remove_;
    SidebarMenuItem* discount_;
    QVariantAnimation* entry_;
    int offset_ = 0;
    std::optional<int> dragFrom_;
};
