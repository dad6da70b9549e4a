#include "components/header.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "components/oveltext.h"
#include "components/sidebar_menu_item.h"
#include "controllers/cart_controller.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "controllers/user_controller.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "preferences/local_preferences.h"
#include "sale/barcode_scan.h"
#include "sale/sale_catalog.h"
#include "sale/sale_screen_actions.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kIconSize = 24;

MaterialIconRequest barcodeIcon(bool barcodeMode) {
    return {QStringLiteral("qr_code_scanner"), barcodeMode ? Qt::white : Qt::black, kIconSize};
}

// The icon shows what a tap does.
MaterialIconRequest keyboardIcon(bool keyboardVisible) {
    return {keyboardVisible ? QStringLiteral("keyboard_hide") : QStringLiteral("keyboard"),
            Qt::black, kIconSize};
}

QFrame* roundedBox(QWidget* parent, QWidget* content) {
    auto* box = new QFrame(parent);
    box->setObjectName(QStringLiteral("switchBox"));
    auto* layout = new QHBoxLayout(box);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->addWidget(content);
    return box;
}

void paintBox(QFrame* box, const QColor& background) {
    box->setStyleSheet(QStringLiteral("QFrame#switchBox { background: %1; border-radius: 8px; }")
                           .arg(background.name()));
}
}  // namespace

Header::Header(const SaleScreenServices& services, QWidget* parent)
    : QWidget(parent), services_(services) {
    FunctionalityController& ui = Registry::get<FunctionalityController>();
    // The switch is where the cashier left it, also across runs.
    if (const std::optional<bool> kept =
            services_.preferences.readBool(LocalPreferences::kBarcodeMode);
        kept && *kept != ui.isBarcodeMode.value()) {
        ui.isBarcodeMode.set(*kept);
    }

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(10, 8, 10, 8);

    auto* who = new QVBoxLayout();
    who->setSpacing(0);
    auto* caption = new QLabel(QStringLiteral("Cashier"), this);
    caption->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
    cashierName_ = new QLabel(this);
    cashierName_->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 15px;"));
    who->addWidget(caption);
    who->addWidget(cashierName_);
    layout->addLayout(who);
    layout->addStretch(1);

    block_ = new QWidget(this);
    block_->setFixedWidth(450);
    auto* blockLayout = new QHBoxLayout(block_);
    blockLayout->setContentsMargins(0, 0, 0, 0);
    blockLayout->setSpacing(8);
    search_ = new Oveltext(OveltextBorder::transparent(), ui.searchController.value(),
                           {QStringLiteral("Search product"), false, std::nullopt}, block_);
    blockLayout->addWidget(search_, 1);

    // The switches' icons and boxes are drawn by redraw().
    barcodeSwitch_ = new SidebarMenuItem(
        QPixmap(), [this] { toggleBarcodeMode(); }, block_);
    barcodeSwitch_->setToolTip(QStringLiteral("Barcode mode (F2)"));
    barcodeBox_ = roundedBox(block_, barcodeSwitch_);
    blockLayout->addWidget(barcodeBox_);

    keyboardSwitch_ = new SidebarMenuItem(
        QPixmap(), [] { sale::toggleKeyboardPanel(Registry::get<FunctionalityController>()); },
        block_);
    QFrame* keyboardBox = roundedBox(block_, keyboardSwitch_);
    paintBox(keyboardBox, Qt::white);
    blockLayout->addWidget(keyboardBox);
    layout->addWidget(block_);

    connect(&ui, &Holder::updated, this, &Header::redraw);
    connect(&Registry::get<UserController>(), &Holder::updated, this, &Header::redraw);
    connect(&Registry::get<UserController>().user, &ObservableSignal::changed, this,
            &Header::redraw);
    focusWatch_ = connect(qApp, &QApplication::focusChanged, this,
                          [this](QWidget*, QWidget* now) { onFocusChanged(now); });
    connect(&services_.navigator, &Navigator::closed, this, &Header::onDialogClosed);
    redraw();
}

void Header::redraw() {
    const FunctionalityController& ui = Registry::get<FunctionalityController>();
    cashierName_->setText(Registry::get<UserController>().user.value()->displayName);

    const bool barcodeMode = ui.isBarcodeMode.value();
    if (drawnBarcodeMode_ != barcodeMode) {
        drawnBarcodeMode_ = barcodeMode;
        paintBox(barcodeBox_, barcodeMode ? AppPalette::primary() : QColor(Qt::white));
        barcodeSwitch_->setIconPixmap(materialIcon(barcodeIcon(barcodeMode)));
    }
    const bool keyboardVisible = ui.isKeyboardVisible.value();
    if (drawnKeyboardVisible_ != keyboardVisible) {
        drawnKeyboardVisible_ = keyboardVisible;
        keyboardSwitch_->setIconPixmap(materialIcon(keyboardIcon(keyboardVisible)));
    }

    // The scanner field exists only in barcode mode; it is kept across redraws so that the
    // focus it was given stays.
    if (barcodeMode && !scanner_) {
        scanner_ = new QLineEdit(block_);
        scanner_->setObjectName(QStringLiteral("scannerField"));
        scanner_->setFixedSize(0, 0);
        scanner_->setFrame(false);
        static_cast<QHBoxLayout*>(block_->layout())->insertWidget(0, scanner_);
        scanner_->installEventFilter(this);
    } else if (!barcodeMode && scanner_) {
        // Out of reach first: deleting it moves the focus, which the focus watch sees.
        QLineEdit* gone = scanner_;
        scanner_ = nullptr;
        delete gone;
    }
}

void Header::toggleBarcodeMode() {
    const bool on = sale::toggleBarcodeMode(Registry::get<FunctionalityController>());
    services_.preferences.write(LocalPreferences::kBarcodeMode, on);
    if (on && scanner_) {
        scanner_->setFocus(Qt::OtherFocusReason);
    }
    // Switching off deleted the field, and its focus with it.
}

Header::~Header() {
    // The children go after this body, and their focus moves must not reach a half-gone header.
    disconnect(focusWatch_);
    QLineEdit* gone = scanner_;
    scanner_ = nullptr;
    delete gone;
}

bool Header::eventFilter(QObject* watched, QEvent* event) {
    if (watched != scanner_ || event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const int key = static_cast<QKeyEvent*>(event)->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    if (enter && !scanner_->text().isEmpty()) {
        onScannerSubmitted();
        return true;
    }
    // Enter or Escape with nothing scanned answers our "NOT FOUND!", which has no focus of its
    // own while the scanner keeps it.
    if ((enter || key == Qt::Key_Escape) && notFoundOnTop()) {
        services_.navigator.close(notFound_);
        return true;
    }
    // An empty Enter goes on to the sale screen.
    return false;
}

void Header::onScannerSubmitted() {
    Navigator& navigator = services_.navigator;
    const QPointer<QLineEdit> field = scanner_;
    const QString scanned = field->text();
    if (notFoundOnTop()) {
        navigator.close(notFound_);
    }
    notFoundDepth_ = 0;
    const sale::ScanServices services{navigator, Registry::get<CartController>(), services_.catalog,
                                      services_.clock};
    const sale::ScanOutcome outcome = sale::handleTypedEntry(
        services, scanned, selected_ ? selected_() : CartItemPtr(), &notFound_);
    if (outcome == sale::ScanOutcome::NotFound) {
        // The message does not take the scanner's keys: the next scan answers it.
        notFoundDepth_ = navigator.openCount();
        returnFocusToScanner();
    }
    if (field && sale::clearsScannerField(outcome)) {
        field->clear();
    }
}

bool Header::notFoundOnTop() const {
    return notFoundDepth_ > 0 && services_.navigator.openCount() == notFoundDepth_;
}

void Header::onDialogClosed() {
    if (services_.navigator.openCount() < notFoundDepth_) {
        notFoundDepth_ = 0;
    }
    if (services_.navigator.openCount() == 0) {
        returnFocusToScanner();
    }
}

void Header::returnFocusToScanner() {
    if (scanner_ && isVisible() && !scanner_->hasFocus()) {
        scanner_->setFocus(Qt::OtherFocusReason);
    }
}

void Header::onFocusChanged(QWidget* now) {
    if (!scanner_ || now == scanner_ || !isVisible() || services_.navigator.openCount() > 0) {
        return;
    }
    // A field that takes text (the search) keeps the keys the cashier clicked it for; so does
    // anything outside this window.
    if (now && (now->testAttribute(Qt::WA_InputMethodEnabled) || now->window() != window())) {
        return;
    }
    returnFocusToScanner();
}

void Header::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // Back on the sale screen with barcode mode still on: the scanner is ready at once.
    if (services_.navigator.openCount() == 0) {
        returnFocusToScanner();
    }
}

QList<MaterialIconRequest> Header::firstFrameIcons(const FunctionalityController& ui) {
    return {barcodeIcon(ui.isBarcodeMode.value()), keyboardIcon(ui.isKeyboardVisible.value())};
}
