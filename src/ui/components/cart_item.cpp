/*
 * Draws one cart line as a row whose content sits on an inner widget, content_, shifted sideways
 * by offset_. The entry animation, the mouse drag and resizes all place that widget by the same
 * offset, so it is the one record of where the content stands. The minus, plus and remove taps,
 * and far swipes, go to the sale functions with the product's id; the row does not alter the line
 * itself. redraw() copies the line's name, amount, quantity and button states to the widgets, and
 * has to be called again after the cart changes.
 */
#include "components/cart_item.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "components/elided_label.h"
#include "components/fitting_label.h"
#include "components/network_image_cache.h"
#include "components/sidebar_menu_item.h"
#include "controllers/cart_controller.h"
#include "controllers/registry.h"
#include "money/money_format.h"
#include "platform/sale_sounds.h"
#include "sale/cart_actions.h"
#include "sale/cart_rules.h"
#include "sale/discount.h"
#include "styles/colors.h"
#include "styles/icons.h"

// The line's product picture, small with rounded corners.
class PictureBox : public QWidget {
  public:
    // The class stays outside the unnamed namespace because cart_item.h forward-declares it for
    // picture_. It keeps a reference to the cache, which must therefore outlive the box.
    PictureBox(NetworkImageCache& pictures, QWidget* parent)
        : QWidget(parent), pictures_(pictures) {
        setFixedSize(48, 48);
        connect(&pictures_, &NetworkImageCache::pictureArrived, this,
                [this](const QString& arrived) {
                    if (arrived == url)
                        update();
                });
    }
    QString url;

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        paintProductPicture(painter, pictures_, QRectF(rect()), url, 8);
    }

  private:
    NetworkImageCache& pictures_;
};

namespace {
constexpr int kRowHeight = 72;
constexpr int kButtonIcon = 18;
}  // namespace

void CartItem::setSelected(bool selected) {
    // The constructor calls this with false while selected_ is already false; the empty style
    // sheet is what lets that first call through.
    if (selected == selected_ && !content_->styleSheet().isEmpty()) {
        return;
    }
    selected_ = selected;
    // The unselected border takes the background's colour instead of being left out, so selecting
    // a line does not shift its contents by 2 px.
    content_->setStyleSheet(
        QStringLiteral("QWidget#cartLine { background: #F2F2F2; border-radius: 8px; "
                       "border: 2px solid %1; }")
            .arg(selected ? AppPalette::primary().name() : QStringLiteral("#F2F2F2")));
}

CartItem::CartItem(CartItemPtr line, NetworkImageCache& pictures, QWidget* parent)
    : QWidget(parent), line_(std::move(line)), player_(createSoundPlayer()) {
    setFixedHeight(kRowHeight);
    setCursor(Qt::SizeHorCursor);  // hints that the row can be swiped away

    // No layout manages content_: setOffset() and resizeEvent() set its geometry, which lets it
    // slide past the row's edges.
    content_ = new QWidget(this);
    content_->setObjectName(QStringLiteral("cartLine"));
    content_->setAttribute(Qt::WA_StyledBackground);
    setSelected(false);
    auto* layout = new QHBoxLayout(content_);
    layout->setContentsMargins(8, 6, 6, 6);
    layout->setSpacing(8);
    picture_ = new PictureBox(pictures, content_);
    layout->addWidget(picture_);

    auto* middle = new QVBoxLayout();
    middle->setSpacing(2);
    name_ = new ElidedLabel(content_);
    name_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px;"));
    middle->addWidget(name_);
    auto* amountRow = new QHBoxLayout();
    amount_ = new FittingLabel(content_);  // a long amount shrinks, it is never cut
    amount_->setStyleSheet(
        QStringLiteral("font-weight: bold; color: %1;").arg(AppPalette::primary().name()));
    amountRow->addWidget(amount_, 1);
    discount_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("percent"), AppPalette::primary(), kButtonIcon),
        [this] { tapDiscount(); }, content_);
    discount_->setObjectName(QStringLiteral("lineDiscount"));
    discount_->setToolTip(QStringLiteral("Discount on this line (Ctrl+D)"));
    discount_->setFixedSize(26, 26);
    amountRow->addWidget(discount_);
    minus_ = new SidebarMenuItem(
        QPixmap(), [this] { tapMinus(); }, content_);
    quantity_ = new QLabel(content_);
    quantity_->setAlignment(Qt::AlignCenter);
    quantity_->setMinimumWidth(24);
    plus_ = new SidebarMenuItem(
        QPixmap(), [this] { tapPlus(); }, content_);
    minus_->setFixedSize(26, 26);
    plus_->setFixedSize(26, 26);
    amountRow->setSpacing(2);
    amountRow->addWidget(minus_);
    amountRow->addWidget(quantity_);
    amountRow->addWidget(plus_);
    middle->addLayout(amountRow);
    layout->addLayout(middle, 1);

    auto* divider = new QFrame(content_);
    divider->setFrameShape(QFrame::VLine);
    divider->setStyleSheet(QStringLiteral("color: #D0D0D0;"));
    layout->addWidget(divider);
    remove_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("cancel_presentation"), Qt::gray, 30), [this] { tapRemove(); },
        content_);
    remove_->setFixedSize(40, 40);
    layout->addWidget(remove_);

    // Bounce in from the right.
    entry_ = new QVariantAnimation(this);
    entry_->setDuration(1000);
    entry_->setEasingCurve(QEasingCurve::OutBounce);
    entry_->setEndValue(0);
    connect(entry_, &QVariantAnimation::valueChanged, this,
            [this](const QVariant& value) { setOffset(value.toInt()); });
    entry_->setStartValue(360);
    // Set by hand so that a resize before the animation's first step already places the content
    // 360 px to the right.
    offset_ = 360;
    entry_->start();
    redraw();
}

// Defined here because destroying player_ needs the complete SoundPlayer type, which the header
// only forward-declares.
CartItem::~CartItem() = default;

QSize CartItem::sizeHint() const {
    return {320, kRowHeight};
}

void CartItem::redraw() {
    const ProductModel& product = *line_->product;
    // value(0) gives an empty string when the product has no images.
    picture_->url = product.images.value(0);
    picture_->update();
    name_->setFullText(product.name);
    const Money gross = line_->price * line_->quantity;
    const Money off = sale::discountOn(line_->discount, gross);
    // With a gross of 30.00 and 5.00 off, the net 25.00 comes first, then the discount's label and
    // the gross 30.00 in brackets. Passing all three strings to one arg() call keeps a percent
    // sign in the label from being read as a placeholder.
    amount_->setText(off.isZero() ? money_format::display(gross)
                                  : QStringLiteral("%1  (%2 off %3)")
                                        .arg(money_format::display(gross - off),
                                             sale::discountLabel(line_->discount),
                                             money_format::display(gross)));
    quantity_->setText(QString::number(line_->quantity));
    // Both only pick colour and cursor; a greyed button still takes taps, and decreaseLine() or
    // increaseLine() decides what happens.
    const bool canDecrease = sale::lineCanDecrease(*line_);
    const bool canIncrease = sale::lineCanIncrease(*line_);
    minus_->setIconPixmap(materialIcon(QStringLiteral("remove_circle"),
                                       canDecrease ? AppPalette::primary() : AppPalette::inactive(),
                                       kButtonIcon + 4));
    minus_->setCursor(canDecrease ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
    plus_->setIconPixmap(materialIcon(QStringLiteral("add_circle"),
                                      canIncrease ? AppPalette::primary() : AppPalette::inactive(),
                                      kButtonIcon + 4));
    plus_->setCursor(canIncrease ? Qt::PointingHandCursor : Qt::ForbiddenCursor);
}

void CartItem::tapMinus() {
    if (sale::decreaseLine(Registry::get<CartController>(), line_->product->productId)) {
        player_->play(kShutterSound);
    }
}

void CartItem::tapPlus() {
    if (sale::increaseLine(Registry::get<CartController>(), line_->product->productId)) {
        player_->play(kShutterSound);
    }
}

void CartItem::tapRemove() {
    // The cart update may delete this row: nothing of it is touched afterwards.
    sale::removeLine(Registry::get<CartController>(), line_->product->productId);
}

// Either direction counts. On a row 320 px wide the limit is 128: a swipe of 128 snaps back, 129
// removes. The early return matters, since the row may be gone after tapRemove().
void CartItem::swipe(int dx) {
    // Carried off the panel: more than 40% of the row's width.
    if (std::abs(dx) > width() * 2 / 5) {
        tapRemove();
        return;
    }
    setOffset(0);
}

void CartItem::setOffset(int offset) {
    offset_ = offset;
    content_->setGeometry(rect().translated(offset_, 0));
}

void CartItem::resizeEvent(QResizeEvent*) {
    // Keeps the current offset, so a resize in mid-bounce or mid-drag does not make the content
    // jump.
    content_->setGeometry(rect().translated(offset_, 0));
}

void CartItem::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        // A press during the entry bounce ends it in place: what is left of the entry's
        // offset is no swipe.
        if (entry_->state() == QAbstractAnimation::Running) {
            entry_->stop();
            setOffset(0);
        }
        // Stores the pointer position that stands for offset 0: pressed at x 200 with no offset, a
        // move to x 60 gives offset -140, enough to remove a 320 px row on release.
        dragFrom_ = event->position().toPoint().x() - offset_;
    }
}

void CartItem::mouseMoveEvent(QMouseEvent* event) {
    if (dragFrom_) {
        setOffset(event->position().toPoint().x() - *dragFrom_);
    }
}

void CartItem::mouseReleaseEvent(QMouseEvent* event) {
    if (dragFrom_ && event->button() == Qt::LeftButton) {
        // Cleared before swipe(), which may end with this row deleted.
        dragFrom_.reset();
        swipe(offset_);
    }
}
