/*
 * Shows the current order with its amounts and turns taps and selection steps into changes of the
 * cart. The constructor builds the widgets once and ties the cart controller's `updated` signal to
 * `redraw`, which computes the amounts, matches rows to cart lines and settles the selection. The
 * methods that change the cart do not repaint anything themselves; they act on the controller and
 * leave the display to that signal. `redraw` keeps its figures in `amounts_`, and payment takes
 * them from there. The selected and the last added line are held weakly, so each use locks them
 * and copes with a line that is gone.
 */
#include "views/cart/cart_container.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "checkout/return_desk.h"
#include "components/cart_item.h"
#include "components/confirmation_dialog.h"
#include "components/fitting_label.h"
#include "components/ovelbtn.h"
#include "components/sale_screen_services.h"
#include "components/sidebar_menu_item.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "helpers/methods.h"
#include "money/money_format.h"
#include "platform/navigator.h"
#include "platform/sale_sounds.h"
#include "sale/cart_actions.h"
#include "sale/parked_carts.h"
#include "storage/sqlite_connection.h"
#include "styles/asset_pixmap.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "views/cart/discount_dialog.h"
#include "views/orders/return_dialog.h"
#include "views/parked_carts/park_bar.h"

namespace {

// The empty-cart picture tinted in the primary colour (made ahead at start-up).
QPixmap tintedEmptyCart() {
    QPixmap picture = assetPixmap(CartContainer::firstFramePictures().first());
    // Without the picture file an icon of 160 pixels stands in, so an empty cart is never a blank
    // area.
    if (picture.isNull()) {
        return materialIcon(QStringLiteral("remove_shopping_cart"), AppPalette::primary(), 160);
    }
    return picture;
}

// Adds a caption and its amount side by side to `into`. Only the amount's label is returned, since
// the caption stays as it is while `redraw` rewrites the amount. Both labels are children of
// `parent`, so hiding `parent` hides the pair.
QLabel* amountRow(QVBoxLayout* into, QWidget* parent, const QString& caption, bool large) {
    auto* row = new QHBoxLayout();
    auto* left = new QLabel(caption, parent);
    auto* right = new FittingLabel(parent);  // a long amount shrinks, it is never cut
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    if (large) {
        left->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
        right->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 20px;"));
    }
    row->addWidget(left);
    // The stretch gives the amount all the width the caption leaves over.
    row->addWidget(right, 1);
    into->addLayout(row);
    return right;
}

}  // namespace

CartContainer::CartContainer(const SaleScreenServices& services, QWidget* parent)
    : QWidget(parent),
      navigator_(services.navigator),
      pictures_(services.pictures),
      returns_(services.returns),
      methods_(new Methods(this)),
      player_(createSoundPlayer()) {
    // A QWidget subclass paints its style sheet background only with this attribute. The selector
    // by object name below keeps the white from spreading to the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setObjectName(QStringLiteral("cartPanel"));
    setStyleSheet(QStringLiteral("QWidget#cartPanel { background: white; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 12, 12, 12);
    layout->setSpacing(10);

    auto* titleRow = new QHBoxLayout();
    title_ = new QLabel(this);
    title_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    titleRow->addWidget(title_, 1);
    // The same request that `firstFrameIcons` lists: an icon drawn ahead is found only when name,
    // colour, size and pixel ratio all give the same key.
    clearAll_ = new SidebarMenuItem(
        materialIcon(firstFrameIcons().first()), [this] { tapClearAll(); }, this);
    auto* clearBox = new QFrame(this);
    clearBox->setObjectName(QStringLiteral("clearBox"));
    clearBox->setStyleSheet(
        QStringLiteral("QFrame#clearBox { background: %1; border-radius: 6px; }")
            .arg(AppPalette::background().name()));
    auto* clearLayout = new QHBoxLayout(clearBox);
    clearLayout->setContentsMargins(0, 0, 0, 0);
    clearLayout->addWidget(clearAll_);
    titleRow->addWidget(clearBox);
    reprint_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("print"), Qt::black, 20),
        [this] { methods_->reprintLastReceipt(); }, this);
    reprint_->setObjectName(QStringLiteral("reprintLast"));
    reprint_->setToolTip(QStringLiteral("Reprint last receipt (Ctrl+P)"));
    titleRow->addWidget(reprint_);
    return_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("assignment_return"), Qt::black, 20),
        [this] { tapReturnLastSale(); }, this);
    return_->setObjectName(QStringLiteral("returnLast"));
    return_->setToolTip(QStringLiteral("Return from the last sale (Ctrl+R)"));
    titleRow->addWidget(return_);
    void_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("undo"), Qt::black, 20), [this] { tapVoidLastSale(); }, this);
    void_->setObjectName(QStringLiteral("voidLast"));
    void_->setToolTip(QStringLiteral("Void last sale"));
    titleRow->addWidget(void_);
    layout->addLayout(titleRow);

    body_ = new QStackedWidget(this);
    scroll_ = new QScrollArea(body_);
    scroll_->setFrameShape(QFrame::NoFrame);
    scroll_->setWidgetResizable(true);
    // A bar that is always there keeps the viewport's width the same, so rows do not change width
    // when the list outgrows the panel.
    scroll_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    scroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll_->viewport()->setObjectName(QStringLiteral("cartViewport"));
    scroll_->viewport()->setStyleSheet(
        QStringLiteral("QWidget#cartViewport { background: white; }"));
    list_ = new QWidget(scroll_);
    list_->setObjectName(QStringLiteral("cartLines"));
    list_->setStyleSheet(QStringLiteral("QWidget#cartLines { background: white; }"));
    listLayout_ = new QVBoxLayout(list_);
    listLayout_->setContentsMargins(0, 0, 4, 0);
    listLayout_->setSpacing(8);
    // The stretch stays behind the rows, because `redraw` inserts them from index 0 on. It takes
    // the spare height, so two lines sit together at the top instead of spreading over the panel.
    listLayout_->addStretch(1);
    scroll_->setWidget(list_);
    body_->addWidget(scroll_);

    auto* empty = new QLabel(body_);
    empty->setAlignment(Qt::AlignCenter);
    empty->setPixmap(tintedEmptyCart());
    // `redraw` fades the picture in through this effect's opacity property. The label owns the
    // effect.
    empty->setGraphicsEffect(new QGraphicsOpacityEffect(empty));
    emptyPicture_ = empty;
    body_->addWidget(emptyPicture_);
    layout->addWidget(body_, 1);

    auto* amountsBox = new QFrame(this);
    amountsBox->setObjectName(QStringLiteral("amountsBox"));
    amountsBox->setStyleSheet(
        QStringLiteral("QFrame#amountsBox { background: #F2F2F2; border-radius: 10px; }"));
    auto* amountsLayout = new QVBoxLayout(amountsBox);
    subtotal_ = amountRow(amountsLayout, amountsBox, QStringLiteral("Subtotal"), false);
    tax_ = amountRow(amountsLayout, amountsBox, QStringLiteral("Tax"), false);
    // A widget of its own, not just a layout, so that `redraw` can hide caption and amount
    // together when there is no discount.
    discountRow_ = new QWidget(amountsBox);
    {
        auto* rowLayout = new QVBoxLayout(discountRow_);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        discount_ = amountRow(rowLayout, discountRow_, QStringLiteral("Discount"), false);
        discount_->setObjectName(QStringLiteral("cartDiscount"));
    }
    amountsLayout->addWidget(discountRow_);
    auto* discountButton = new QPushButton(QStringLiteral("Discount…"), amountsBox);
    discountButton->setObjectName(QStringLiteral("orderDiscount"));
    discountButton->setToolTip(QStringLiteral("Discount on the whole order (Ctrl+Shift+D)"));
    // A click must not move the keyboard focus here, or the next Space would press this button
    // again.
    discountButton->setFocusPolicy(Qt::NoFocus);
    discountButton->setFlat(true);
    discountButton->setStyleSheet(QStringLiteral("color: %1; font-weight: bold; text-align: left;")
                                      .arg(AppPalette::primary().name()));
    // A null line means the whole order; a row's `discountTapped` passes its own line to the same
    // method.
    connect(discountButton, &QPushButton::clicked, this, [this] { openDiscount(nullptr); });
    amountsLayout->addWidget(discountButton);
    auto* dotted = new QFrame(amountsBox);
    dotted->setFixedHeight(1);
    dotted->setStyleSheet(QStringLiteral("border-top: 1px dotted #9E9E9E;"));
    amountsLayout->addWidget(dotted);
    total_ = amountRow(amountsLayout, amountsBox, QStringLiteral("TOTAL:"), true);
    layout->addWidget(amountsBox);
    layout->addWidget(new ParkBar(Registry::get<ParkedCarts>(), Registry::get<CartController>(),
                                  navigator_, this));

    OvelbtnStyle payStyle;
    payStyle.height = 48;
    QFont payFont = font();
    payFont.setBold(true);
    payStyle.labelFont = payFont;
    pay_ = new Ovelbtn(
        QStringLiteral("PAY NOW (ENTER)"), [this] { tapPay(); }, payStyle, this);
    layout->addWidget(pay_);

    connect(&Registry::get<CartController>(), &Holder::updated, this, &CartContainer::redraw);
    // The signal reports later changes only, so the first fill is called directly. It has to come
    // last, as it uses the labels, the list and the pay button made above.
    redraw();
}

CartContainer::~CartContainer() = default;

void CartContainer::tapReturnLastSale() {
    // With a dialog already open nothing happens, so a repeated key press does not stack a second
    // one.
    if (navigator_.openCount() > 0) {
        return;
    }
    const std::optional<OrderModel> last = returns_.lastSale();
    if (!last) {
        navigator_.notify({NoticeSeverity::Caution, QStringLiteral("No sale to return"),
                           QStringLiteral("No sale has been made on this till yet.")});
        return;
    }
    // The dialog's callback can run after this widget is destroyed; the QPointer is null by then
    // and the callback does nothing.
    QPointer<CartContainer> cart(this);
    openReturnDialog(navigator_, returns_, *last, [cart](const PlannedReturn& taken) {
        if (cart) {
            cart->navigator_.notify(
                {NoticeSeverity::Done, QStringLiteral("Return saved"), payBackText(taken.payBack)});
            cart->returnTaken(taken);
        }
    });
}

void CartContainer::tapVoidLastSale() {
    // Refused before anyone is asked: a sale too old to void is not offered.
    const PlannedReturn planned = returns_.planVoidOfLastSale();
    const std::optional<OrderModel> last = returns_.lastSale();
    if (!planned.ok() || !last) {
        navigator_.notify(
            {NoticeSeverity::Caution, QStringLiteral("Sale not voided"), planned.error});
        return;
    }
    QPointer<CartContainer> cart(this);
    showConfirmation(navigator_, QStringLiteral("confirm_void"), QStringLiteral("Void last sale"),
                     QStringLiteral("Void sale %1 of %2? Every line goes back to stock.")
                         .arg(last->orderNo, money_format::display(last->total)),
                     [cart](DialogHandle handle) {
                         if (cart) {
                             // Closed first, so the confirmation goes away whether the void
                             // succeeds, is refused or cannot be stored.
                             cart->navigator_.close(handle);
                             cart->voidLastSale();
                         }
                     });
}

// Ends in one of three notices: voided, refused by the plan, or not stored. The receipt is printed
// only in the first case. Exceptions other than StorageError pass through to the caller.
void CartContainer::voidLastSale() {
    try {
        // Planned again: the window may have closed while the confirmation was open.
        const PlannedReturn voided = returns_.voidLastSale();
        if (!voided.ok()) {
            navigator_.notify(
                {NoticeSeverity::Caution, QStringLiteral("Sale not voided"), voided.error});
            return;
        }
        navigator_.notify(
            {NoticeSeverity::Done, QStringLiteral("Sale voided"), payBackText(voided.payBack)});
        returnTaken(voided);
    } catch (const StorageError& error) {
        navigator_.notify({NoticeSeverity::Error, QStringLiteral("Sale not voided"),
                           QStringLiteral("This computer could not keep the void: %1")
                               .arg(QString::fromUtf8(error.what()))});
    }
}

// The last step of a return and of a void alike; both callers have already shown their notice.
void CartContainer::returnTaken(const PlannedReturn& taken) {
    // Not awaited, as a reprint: the return is kept and queued whatever the printer does.
    methods_->printReturnReceipt(taken.entry.order);
}

// Rebuilds the view from the controller's present state, without knowing what changed. The rows
// have to be complete before the selection is settled, because `select` looks for its line among
// `rows_`.
void CartContainer::redraw() {
    const QList<CartItemPtr>& lines = Registry::get<CartController>().cartItems.value();
    const CartController& cart = Registry::get<CartController>();
    amounts_ = sale::cartAmounts(lines, cart.cartDiscount);
    discount_->setText(QStringLiteral("-") + money_format::display(amounts_.discount));
    discountRow_->setVisible(!amounts_.discount.isZero());
    title_->setText(QStringLiteral("Current Order (%1)").arg(lines.size()));
    subtotal_->setText(money_format::display(amounts_.subtotal));
    tax_->setText(money_format::display(amounts_.tax));
    total_->setText(money_format::display(amounts_.total));
    pay_->setBackgroundColor(lines.isEmpty() ? AppPalette::inactive() : AppPalette::primary());

    // Keep the rows of lines still in the cart (a row is its line's, known by addedAt), drop
    // the others, add new ones, all in cart order.
    QList<CartItem*> previous = rows_;
    rows_.clear();
    CartItem* added = nullptr;
    // Each reused row is taken out of `previous`, so no row serves two lines and what remains at
    // the end has left the cart. With A, B, C shown and B removed, A and C are taken and B is left
    // for the loop below.
    for (int i = 0; i < lines.size(); ++i) {
        const CartItemPtr& line = lines.at(i);
        CartItem* row = nullptr;
        for (qsizetype k = 0; k < previous.size(); ++k) {
            // Both must match: a row is not reused for another line object, even one with the same
            // `addedAt`.
            if (previous.at(k)->key() == line->addedAt && previous.at(k)->line() == line) {
                row = previous.takeAt(k);
                break;
            }
        }
        if (row) {
            // The line object is the same, but its contents may have changed since the row was
            // last drawn.
            row->redraw();
        } else {
            row = new CartItem(line, pictures_, list_);
            connect(row, &CartItem::discountTapped, this, &CartContainer::openDiscount);
            // When several lines are new at once, the last in cart order wins: a first fill with
            // three lines selects the third.
            added = row;
        }
        // Qt takes a widget out of its layout before inserting it again, so a kept row moves and
        // is not doubled. In A, B, C without B, row C goes in at index 1 and pushes B back to
        // index 2, where it is removed next.
        listLayout_->insertWidget(i, row);
        rows_.append(row);
    }
    for (CartItem* gone : std::as_const(previous)) {
        listLayout_->removeWidget(gone);
        gone->hide();
        // Deleted later, not at once: the change may have come from a tap inside this very row,
        // whose code is still running.
        gone->deleteLater();
    }

    if (added) {
        // The line just scanned or tapped is the one the keys act on, and in sight.
        lastAdded_ = added->line();
        select(added->line());
    } else if (!lines.contains(selected_.lock())) {
        // The selected line has left the cart, or none was selected. The last line takes over; an
        // empty cart gets a null selection.
        select(lines.isEmpty() ? CartItemPtr() : lines.last());
    } else {
        // Applied again although unchanged, which also scrolls the selected line back into sight
        // after a cart change.
        select(selected_.lock());
    }

    const bool empty = lines.isEmpty();
    body_->setCurrentWidget(empty ? emptyPicture_ : static_cast<QWidget*>(scroll_));
    // The fade runs only when the cart becomes empty, not at each redraw of an empty one.
    if (empty && !wasEmpty_) {
        auto* fade = new QPropertyAnimation(emptyPicture_->graphicsEffect(), "opacity", this);
        fade->setDuration(500);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->start(QAbstractAnimation::DeleteWhenStopped);
    }
    wasEmpty_ = empty;
}

// Marks the row of `line` and unmarks the others; a null line just clears the selection. Scrolling
// is left to a queued call.
void CartContainer::select(const CartItemPtr& line) {
    selected_ = line;
    CartItem* shown = nullptr;
    for (CartItem* row : std::as_const(rows_)) {
        row->setSelected(row->line() == line);
        if (row->line() == line) {
            shown = row;
        }
    }
    // The call is queued on `scroll_`, so Qt drops it if the scroll area is destroyed first. The
    // QPointer covers a row deleted in the meantime.
    if (shown) {
        // After the layout has placed the row.
        QMetaObject::invokeMethod(
            scroll_,
            [scroll = scroll_, row = QPointer<CartItem>(shown)] {
                if (row) {
                    // The list takes its new height first, so the row's place is known.
                    scroll->widget()->layout()->activate();
                    scroll->widget()->resize(scroll->viewport()->width(),
                                             scroll->widget()->sizeHint().height());
                    // The margin is 8 pixels above and below, as wide as the gap between rows, and
                    // none sideways.
                    scroll->ensureWidgetVisible(row, 0, 8);
                }
            },
            Qt::QueuedConnection);
    }
}

// Moves the selection by `step` lines and stops at both ends without wrapping round.
void CartContainer::moveSelection(int step) {
    const QList<CartItemPtr>& lines = Registry::get<CartController>().cartItems.value();
    // An empty cart has no line to pick: `next` would come out as -1.
    if (lines.isEmpty()) {
        return;
    }
    const qsizetype at = lines.indexOf(selected_.lock());
    // With five lines and the last one selected, a step of 1 gives 5, which is clamped to 4, so
    // the selection stays. When the selected line is not in the cart, the last line is taken
    // whatever the step.
    const qsizetype next =
        at < 0 ? lines.size() - 1 : std::clamp<qsizetype>(at + step, 0, lines.size() - 1);
    select(lines.at(next));
}

// Only the sign of `step` counts: a positive one taps plus once, anything else taps minus once.
// Using the row's own taps makes this act just as its buttons do.
void CartContainer::changeSelected(int step) {
    const CartItemPtr line = selected_.lock();
    for (CartItem* row : std::as_const(rows_)) {
        if (row->line() == line) {
            step > 0 ? row->tapPlus() : row->tapMinus();
            // Leaves the loop at once, because the tap can lead to a `redraw` that rebuilds
            // `rows_` while it is being walked.
            return;
        }
    }
}

// Takes out the selected line: at once if it is the one added last, otherwise after a
// confirmation.
void CartContainer::removeSelected() {
    const CartItemPtr line = selected_.lock();
    if (!line || !line->product) {
        return;
    }
    // Id and name are copied for the dialog, so it does not depend on the line still existing when
    // a button is pressed.
    const QString productId = line->product->productId;
    if (line == lastAdded_.lock()) {
        sale::removeLine(Registry::get<CartController>(), productId);
        return;
    }
    // The dialog's callbacks hold the navigator and not this widget, so they still work if the
    // cart panel is gone. The navigator has to outlive the dialog.
    Navigator& navigator = navigator_;
    WidgetDialogRequest request;
    request.name = QStringLiteral("confirm_remove_line");
    request.title = QStringLiteral("Remove line?");
    const QString name = line->product->name;
    request.content = [&navigator, productId, name](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->addWidget(new QLabel(QStringLiteral("Take %1 out of the order?").arg(name)));
        auto* row = new QHBoxLayout();
        OvelbtnStyle remove;
        remove.backgroundColor = AppPalette::action();
        remove.borderRadius = 40;
        row->addWidget(new Ovelbtn(
            QStringLiteral("Remove"),
            [&navigator, handle, productId] {
                navigator.close(handle);
                sale::removeLine(Registry::get<CartController>(), productId);
            },
            remove, body));
        OvelbtnStyle cancel;
        cancel.backgroundColor = AppPalette::secondary();
        cancel.borderRadius = 40;
        cancel.labelColor = AppPalette::primary();
        row->addWidget(new Ovelbtn(
            QStringLiteral("Cancel"), [&navigator, handle] { navigator.close(handle); }, cancel,
            body));
        column->addLayout(row);
        return body;
    };
    navigator.show(request);
}

// Opens the discount dialog for `line`, or for the whole order when it is null. An empty cart or
// an open dialog makes it do nothing. The cashier's limit is asked for at each opening, not kept
// here.
void CartContainer::openDiscount(const CartItemPtr& line) {
    CartController& cart = Registry::get<CartController>();
    Navigator& navigator = navigator_;
    if (cart.cartItems.value().isEmpty() || navigator.openCount() > 0) {
        return;
    }
    openDiscountDialog({navigator, cart, methods_->cashierDiscountLimit()}, line);
}

void CartContainer::tapClearAll() {
    // The sound follows the answer of `clearCart`, so it is not played when that returns false.
    if (sale::clearCart(Registry::get<CartController>())) {
        player_->play(kRecycleSound);
    }
}

void CartContainer::tapPay() {
    // Hands over the figures of the latest `redraw`, the same as on display. The order is total,
    // tax, subtotal, unlike the order on the panel.
    methods_->payNowModal(amounts_.total, amounts_.tax, amounts_.subtotal);
}

// The constructor takes the first entry for the clear button, so the list must not be empty and
// new icons belong behind this one.
QList<MaterialIconRequest> CartContainer::firstFrameIcons() {
    return {{QStringLiteral("clear"), Qt::black, 20}};
}

// `tintedEmptyCart` takes the first entry, so the empty-cart picture has to stay in front.
QList<AssetPicture> CartContainer::firstFramePictures() {
    return {{QStringLiteral("empty-cart.png"), {200, 200}, AppPalette::primary()}};
}
