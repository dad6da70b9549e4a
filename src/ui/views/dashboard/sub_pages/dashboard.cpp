#include "views/dashboard/sub_pages/dashboard.h"

#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QSplitter>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "components/category_strip.h"
#include "components/data_grid_view.h"
#include "components/header.h"
#include "components/keyboard_panel.h"
#include "components/product_grid_view.h"
#include "components/sale_footer.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/text_editing_controller.h"
#include "helpers/methods.h"
#include "platform/navigator.h"
#include "sale/sale_catalog.h"
#include "sale/sale_screen_actions.h"
#include "shift/shift_book.h"
#include "styles/colors.h"
#include "views/cart/cart_container.h"
#include "views/dashboard/sale_keys.h"
#include "views/drawer/open_drawer_dialog.h"
#include "views/shift/shift_dialog.h"

Dashboard::Dashboard(const SaleScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    FunctionalityController& ui = Registry::get<FunctionalityController>();
    CartController& cart = Registry::get<CartController>();

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    splitter_ = new QSplitter(Qt::Horizontal, this);
    splitter_->setChildrenCollapsible(false);
    splitter_->setHandleWidth(6);
    layout->addWidget(splitter_);

    auto* left = new QWidget(splitter_);
    left->setObjectName(QStringLiteral("saleLeft"));
    left->setAttribute(Qt::WA_StyledBackground);
    left->setStyleSheet(QStringLiteral("QWidget#saleLeft { background: %1; }")
                            .arg(AppPalette::background().name()));
    // The splitter measures its parts each time one is added: the cart is added while the
    // sale side is still empty, and both are in place once the sale side is filled.
    cart_ = new CartContainer(services_, splitter_);
    cart_->setMinimumWidth(kCartMinWidth);
    cart_->setMaximumWidth(kCartMaxWidth);
    splitter_->addWidget(left);
    splitter_->addWidget(cart_);
    auto* column = new QVBoxLayout(left);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new Header(services_, left);
    column->addWidget(header_);
    strip_ = new CategoryStrip(services_.catalog, left);
    column->addWidget(strip_);
    products_ = new QStackedWidget(left);
    tiles_ = new ProductGridView(services_, products_);
    products_->addWidget(tiles_);
    column->addWidget(products_, 1);
    keyboard_ = new KeyboardPanel(left);
    column->addWidget(keyboard_);
    column->addWidget(new SaleFooter(services_.clock, left));

    splitter_->setStretchFactor(0, 1);
    splitter_->setStretchFactor(1, 0);
    // The cart's starting width is set once the splitter has its own (showEvent).

    // The triggers of the filter: creation (below), search text, chip taps (in the strip's
    // actions) and a new product list (a download, or a live change from the phone or another
    // till). Stock lowered in place by a sale does not filter again.
    connect(ui.searchController.value().get(), &TextEditingController::changed, this,
            [this, last = ui.searchController.value()->text()]() mutable {
                // The controller also announces cursor moves; only text changes filter.
                const QString& text =
                    Registry::get<FunctionalityController>().searchController.value()->text();
                if (text != last) {
                    last = text;
                    filterProducts();
                }
            });
    connect(&Registry::get<ProductsController>().products, &ObservableSignal::changed, this,
            &Dashboard::filterProducts);
    connect(&ui.filteredProducts, &ObservableSignal::changed, this, &Dashboard::redrawCompletely);
    connect(&ui, &Holder::updated, this, &Dashboard::redrawInner);
    // Stock shown in place (a sale saved or sent, a live change) and the cart both redraw
    // the tiles' and rows' texts, badges and buttons.
    const auto redrawCells = [this] {
        tiles_->refreshCartState();
        if (table_) {
            table_->refreshCells();
        }
    };
    connect(&cart, &Holder::updated, this, redrawCells);
    connect(&Registry::get<ProductsController>(), &Holder::updated, this, redrawCells);

    // The counter's keys reach the sale from anywhere in the window; the screen itself holds
    // the focus at first, so Tab starts here and a scan typed at once is caught.
    keys_ = new SaleKeys(*this, services_);
    keys_->setReprintLast([this] { cart_->methods().reprintLastReceipt(); });
    keys_->setOpenShift([this] {
        ShiftBook* book = Registry::current().find<ShiftBook>();
        if (!book) {
            return;
        }
        WidgetDialogRequest request;
        request.name = kShiftDialog;
        request.title = QStringLiteral("Shift");
        request.content = [book](DialogHandle) -> QObject* { return new ShiftDialog(*book); };
        services_.navigator.show(request);
    });
    keys_->setOpenDrawer([this] {
        showOpenDrawerDialog(services_.navigator,
                             [methods = QPointer<Methods>(&cart_->methods())](QString reason) {
                                 if (methods) {
                                     methods->openDrawer(std::move(reason));
                                 }
                             });
    });
    header_->setSelectedLine([this] { return cart_->selectedLine(); });
    setFocusPolicy(Qt::StrongFocus);

    filterProducts();
}

void Dashboard::filterProducts() {
    sale::runFilter(Registry::get<FunctionalityController>(), services_.catalog);
}

DataGridListView* Dashboard::shownTable() {
    // Built when first shown: most tills sell from the tiles.
    if (!table_) {
        table_ = new DataGridListView(services_, products_);
        products_->addWidget(table_);
    }
    return table_;
}

QWidget* Dashboard::productArea() const {
    return products_->currentWidget();
}

void Dashboard::redrawCompletely() {
    strip_->setCategories(services_.catalog.categories());
    redrawInner();
}

void Dashboard::redrawInner() {
    const FunctionalityController& ui = Registry::get<FunctionalityController>();
    strip_->redraw();
    const bool table = ui.isListView.value();
    products_->setCurrentWidget(table ? static_cast<QWidget*>(shownTable()) : tiles_);
    // Only the shown view is fed; the other follows when it is switched to.
    if (table) {
        table_->reload();
    } else {
        tiles_->reload();
    }
    keyboard_->setVisible(ui.isKeyboardVisible.value());
}

void Dashboard::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        cart_->tapPay();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void Dashboard::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    if (!splitPlaced_) {
        splitPlaced_ = true;
        splitter_->setSizes({std::max(0, splitter_->width() - kCartStartWidth), kCartStartWidth});
    }
    // Nothing of the sale screen has the focus (a fresh start, back from another page): the
    // screen takes it, not the title bar or the side bar.
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || !isAncestorOf(focus)) {
        setFocus(Qt::OtherFocusReason);
    }
}
