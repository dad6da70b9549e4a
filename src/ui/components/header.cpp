#include "components/header.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "components/oveltext.h"
#include "components/sidebar_menu_item.h"
#include "controllers/functionality_controller.h"
#include "controllers/registry.h"
#include "controllers/user_controller.h"
#include "sale/barcode_scan.h"
#include "sale/sale_screen_actions.h"
#include "styles/colors.h"
#include "styles/icons.h"

namespace {
constexpr int kIconSize = 24;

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

Header::Header(QWidget* parent) : QWidget(parent) {
    FunctionalityController& ui = Registry::get<FunctionalityController>();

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

    barcodeSwitch_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("qr_code_scanner"), Qt::black, kIconSize),
        [this] { onBarcodeSwitch(); }, block_);
    barcodeBox_ = roundedBox(block_, barcodeSwitch_);
    blockLayout->addWidget(barcodeBox_);

    keyboardSwitch_ = new SidebarMenuItem(
        materialIcon(QStringLiteral("keyboard"), Qt::black, kIconSize),
        [] { sale::toggleKeyboardPanel(Registry::get<FunctionalityController>()); }, block_);
    QFrame* keyboardBox = roundedBox(block_, keyboardSwitch_);
    paintBox(keyboardBox, Qt::white);
    blockLayout->addWidget(keyboardBox);
    layout->addWidget(block_);

    connect(&ui, &Holder::updated, this, &Header::redraw);
    connect(&Registry::get<UserController>(), &Holder::updated, this, &Header::redraw);
    connect(&Registry::get<UserController>().user, &ObservableSignal::changed, this,
            &Header::redraw);
    redraw();
}

void Header::redraw() {
    const FunctionalityController& ui = Registry::get<FunctionalityController>();
    cashierName_->setText(Registry::get<UserController>().user.value()->displayName);

    const bool barcodeMode = ui.isBarcodeMode.value();
    paintBox(barcodeBox_, barcodeMode ? AppPalette::primary() : QColor(Qt::white));
    barcodeSwitch_->setIconPixmap(materialIcon(QStringLiteral("qr_code_scanner"),
                                               barcodeMode ? Qt::white : Qt::black, kIconSize));
    keyboardSwitch_->setIconPixmap(materialIcon(
        ui.isKeyboardVisible.value() ? QStringLiteral("keyboard_hide") : QStringLiteral("keyboard"),
        Qt::black, kIconSize));

    // The scanner field exists only in barcode mode; it is kept across redraws so that the
    // focus it was given stays.
    if (barcodeMode && !scanner_) {
        scanner_ = new QLineEdit(block_);
        scanner_->setObjectName(QStringLiteral("scannerField"));
        scanner_->setFixedSize(0, 0);
        scanner_->setFrame(false);
        static_cast<QHBoxLayout*>(block_->layout())->insertWidget(0, scanner_);
        connect(scanner_, &QLineEdit::returnPressed, this, &Header::onScannerSubmitted);
    } else if (!barcodeMode && scanner_) {
        delete scanner_;
    }
}

void Header::onBarcodeSwitch() {
    const bool on = sale::toggleBarcodeMode(Registry::get<FunctionalityController>());
    if (on && scanner_) {
        scanner_->setFocus(Qt::OtherFocusReason);
    }
    // Switching off deleted the field, and its focus with it.
}

void Header::onScannerSubmitted() {
    const QPointer<QLineEdit> field = scanner_;
    const sale::ScanOutcome outcome = sale::handleScan(field->text());
    if (field && sale::clearsScannerField(outcome)) {
        field->clear();
    }
}
