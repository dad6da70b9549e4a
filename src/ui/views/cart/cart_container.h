#pragma once

#include <QList>
#include <QWidget>
#include <memory>

#include "sale/cart_rules.h"

struct AssetPicture;
struct MaterialIconRequest;

class CartItem;
class Methods;
class Navigator;
class NetworkImageCache;
struct SaleScreenServices;
class Ovelbtn;
class QLabel;
class QScrollArea;
class QStackedWidget;
class QVBoxLayout;
class ReturnDesk;
struct PlannedReturn;
class SidebarMenuItem;
class SoundPlayer;

// The right column of the sale screen: the current order's lines, its subtotal, tax and
// total, the clear-all button and "PAY NOW (ENTER)", which opens the payment dialog.
class CartContainer : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons();
    static QList<AssetPicture> firstFramePictures();

    explicit CartContainer(const SaleScreenServices& services, QWidget* parent = nullptr);
    ~CartContainer() override;

    // Redraws everything from the cart, recomputing the amounts.
    void redraw();
    void tapClearAll();
    void tapPay();

    // The selected line that the counter's keys act on: the line last added, or the one the
    // arrow keys moved to. Null while the cart is empty.
    CartItemPtr selectedLine() const { return selected_.lock(); }
    // Up and Down: the line before or after the selected one.
    void moveSelection(int step);
    // "+" and "-": the selected line's quantity, as its plus and minus buttons.
    void changeSelected(int step);
    // Delete: the selected line goes; a line other than the one last added is asked for.
    void removeSelected();
    // The discount dialog for one line (Ctrl+D: the selected one), or the whole order when
    // `line` is null (Ctrl+Shift+D, or the amounts box's "Discount").
    void openDiscount(const CartItemPtr& line);

    const sale::CartAmounts& amounts() const { return amounts_; }
    // The line rows, in cart order.
    const QList<CartItem*>& rows() const { return rows_; }
    Methods& methods() const { return *methods_; }

    QLabel* title() const { return title_; }
    QLabel* subtotalLabel() const { return subtotal_; }
    QLabel* taxLabel() const { return tax_; }
    // "Discount" above the total; its row is hidden while the cart has none.
    QLabel* discountLabel() const { return discount_; }
    QLabel* totalLabel() const { return total_; }
    QWidget* emptyPicture() const { return emptyPicture_; }
    Ovelbtn* payButton() const { return pay_; }
    // "Reprint last receipt" (also Ctrl+P on the sale screen).
    SidebarMenuItem* reprintButton() const { return reprint_; }
    // "Return" of the last sale (also Ctrl+R): the Return dialog of Sales History for the sale
    // "Reprint last receipt" prints.
    SidebarMenuItem* returnButton() const { return return_; }
    void tapReturnLastSale();
    // "Void last sale": says at once why it cannot be (no sale, too old, partly returned),
    // else asks once, then voids this till's last sale whole at the return desk and prints
    // its return receipt.
    SidebarMenuItem* voidButton() const { return void_; }
    void tapVoidLastSale();

  private:
    Navigator& navigator_;
    NetworkImageCache& pictures_;
    ReturnDesk& returns_;
    Methods* methods_;
    std::unique_ptr<SoundPlayer> player_;
    sale::CartAmounts amounts_;
    QLabel* title_;
    SidebarMenuItem* clearAll_;
    SidebarMenuItem* reprint_;
    SidebarMenuItem* return_;
    SidebarMenuItem* void_;
    QStackedWidget* body_;
    QScrollArea* scroll_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    QWidget* emptyPicture_;
    QLabel* subtotal_;
    QLabel* tax_;
    QLabel* total_;
    QLabel* discount_;
    QWidget* discountRow_;
    Ovelbtn* pay_;
    QList<CartItem*> rows_;
    std::weak_ptr<CartItemModel> selected_;
    std::weak_ptr<CartItemModel> lastAdded_;
    bool wasEmpty_ = false;

    void select(const CartItemPtr& line);
    void voidLastSale();
    void returnTaken(const PlannedReturn& taken);
};
