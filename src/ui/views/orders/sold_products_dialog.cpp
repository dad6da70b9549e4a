/*
 * Lists the products of one sale, with a picture, name, price, returned units and a button that
 * puts the product in the cart or takes it out. The constructor builds the rows once through
 * entry(), which also records each row's button and product in two parallel lists. A click goes to
 * history::toggleProductInCart, and the buttons are redrawn from the cart's content whenever the
 * cart controller announces an update. The rows themselves are not rebuilt, so names, prices and
 * returned units stay as they were on opening.
 */
#include "views/orders/sold_products_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "components/network_image.h"
#include "controllers/cart_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "history/return_rows.h"
#include "history/sold_products.h"
#include "models/order_lines.h"
#include "money/money_format.h"
#include "platform/clock.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kPictureSize = 40;
constexpr int kBagSize = 26;

// The bag glyph filled, or only its outline.
QIcon bagIcon(bool filled) {
    if (filled) {
        return materialQIcon(QStringLiteral("shopping_bag"), AppPalette::primary(), kBagSize);
    }
    // The outline is stroked by hand from the glyph's path. Without an icon font family the pixmap
    // stays transparent, so the button has no visible picture.
    QPixmap pixmap(kBagSize, kBagSize);
    pixmap.fill(Qt::transparent);
    const QString family = materialIconFamily();
    if (!family.isEmpty()) {
        QFont font(family);
        // At 22 pixels in a 26 pixel square, the glyph leaves some room for the stroke around it.
        font.setPixelSize(kBagSize - 4);
        QPainterPath path;
        path.addText(0, 0, font, QStringLiteral("shopping_bag"));
        const QRectF bounds = path.boundingRect();
        // Centres the glyph by its real bounds, as text is placed on its baseline and does not
        // start at the origin. With a left of 1 and a width of 20, the shift is 3 - 1 = 2, which
        // puts the left edge at 3.
        path.translate((kBagSize - bounds.width()) / 2 - bounds.left(),
                       (kBagSize - bounds.height()) / 2 - bounds.top());
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.strokePath(path, QPen(AppPalette::primary(), 1.6));
    }
    return QIcon(pixmap);
}

// The product's first picture, small with rounded corners; a plain picture while it loads
// and for a product without one.
NetworkImage* productPicture(const ProductPtr& product, QWidget* parent) {
    const QPixmap placeholder =
        materialIcon(QStringLiteral("image"), QColor(0x9E, 0x9E, 0x9E), kPictureSize);
    auto* picture =
        new NetworkImage(QSize(kPictureSize, kPictureSize), placeholder, placeholder, parent);
    picture->setCornerRadius(6);
    picture->setUrl(product && !product->images.isEmpty() ? product->images.first() : QString());
    return picture;
}
}  // namespace

// `sale` is dereferenced without a check, so it must not be null.
SoldProductsDialog::SoldProductsDialog(const OrderPtr& sale, const Clock& clock,
                                       const QList<ReturnPtr>& returned, QWidget* parent)
    : QWidget(parent), clock_(clock) {
    setObjectName(QStringLiteral("soldProductsDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);  // the dialog card frames it

    auto* list = new QWidget();
    auto* lines = new QVBoxLayout(list);
    lines->setContentsMargins(0, 0, 0, 0);
    // Matched to the products by position, so it needs an entry for each line of the sale.
    const QList<qint64> returnedUnits = history::unitsReturnedPerLine(*sale, returned);
    for (qsizetype i = 0; i < sale->products.size(); ++i) {
        lines->addWidget(entry(sale->products.at(i), returnedUnits.at(i)));
    }
    lines->addStretch();
    auto* scroll = new QScrollArea(this);
    scroll->setWidget(list);
    scroll->setWidgetResizable(true);
    // The list sits on the dialog card itself.
    scroll->viewport()->setAutoFillBackground(false);
    // Has to follow setWidget, which turns the background filling of its widget on.
    list->setAutoFillBackground(false);
    scroll->setFrameShape(QFrame::NoFrame);
    // Allows 64 pixels per line plus 8, up to 400: 3 lines ask for 200, while 7 lines would need
    // 456 and get 400, and the rest scrolls.
    scroll->setMinimumSize(360, std::min(400, 64 * static_cast<int>(sale->products.size()) + 8));
    layout->addWidget(scroll);

    connect(&Registry::get<CartController>(), &Holder::updated, this,
            &SoldProductsDialog::redrawBags);
    // The signal reports later changes only, so the icons need this first pass.
    redrawBags();
}

// Builds one row and appends to bags_ and products_, so it must run once per line. A product that
// is no longer found still gets its row from what the sale kept, but no cart button.
QWidget* SoldProductsDialog::entry(const OrderItem& line, qint64 returnedUnits) {
    const ProductPtr product = history::findProduct(
        Registry::get<ProductsController>().products.value(), line.productId.value_or(QString()));
    auto* row = new QWidget();
    auto* layout = new QHBoxLayout(row);
    layout->addWidget(productPicture(product, row));

    auto* texts = new QVBoxLayout();
    // The name and price the sale kept; an older sale's show today's, marked so.
    const ShownLine sold = shownLine(line, product);
    auto* name = new QLabel(
        sold.productMissing ? QStringLiteral("Product no longer available") : sold.name, row);
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    // Without a price the product id takes its place, and the mark for today's price is then left
    // out.
    QString priceText = sold.unitPrice ? money_format::display(*sold.unitPrice) : sold.productId;
    if (sold.atTodaysPrice && sold.unitPrice) {
        priceText += QStringLiteral(" (") + kAtTodaysPrice + QLatin1Char(')');
    }
    auto* price = new QLabel(priceText, row);
    texts->addWidget(name);
    texts->addWidget(price);
    if (returnedUnits > 0) {
        auto* returnedText = new QLabel(history::returnedUnitsText(returnedUnits), row);
        returnedText->setObjectName(QStringLiteral("returnedUnits"));
        returnedText->setStyleSheet(QStringLiteral("color: #C62828;"));
        texts->addWidget(returnedText);
    }
    layout->addLayout(texts, 1);

    QToolButton* bag = nullptr;
    if (product) {
        bag = new QToolButton(row);
        bag->setAutoRaise(true);
        // A click flips the checked state by itself; redrawBags sets it again from the cart.
        bag->setCheckable(true);  // checked while the cart holds the product
        bag->setStyleSheet(
            QStringLiteral("QToolButton { border: none; background: transparent; }"));
        bag->setIconSize(QSize(kBagSize, kBagSize));
        bag->setCursor(Qt::PointingHandCursor);
        connect(bag, &QToolButton::clicked, this, [this, product] {
            history::toggleProductInCart(Registry::get<CartController>(), product, clock_);
        });
        layout->addWidget(bag);
    }
    // Appended even when null, so that both lists keep the same index for a row.
    bags_.append(bag);
    products_.append(product);
    return row;
}

void SoldProductsDialog::redrawBags() {
    const auto& cart = Registry::get<CartController>().cartItems.value();
    for (qsizetype i = 0; i < bags_.size(); ++i) {
        // A button exists only where a product was found, so this test also covers the access to
        // products_.at(i) below.
        if (QToolButton* bag = bags_.at(i)) {
            const bool inCart = history::cartHoldsProduct(cart, products_.at(i)->productId);
            bag->setIcon(bagIcon(inCart));
            // setChecked does not emit clicked, so redrawing cannot change the cart again.
            bag->setChecked(inCart);
            bag->setToolTip(inCart ? QStringLiteral("Remove from cart")
                                   : QStringLiteral("Add to cart"));
        }
    }
}
