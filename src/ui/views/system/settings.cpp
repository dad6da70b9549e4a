/*
 * Builds the settings page from several sections and keeps their controls in step with the stored
 * preferences, the current store and the signed-in user. The constructor creates the widgets;
 * redraw() then copies the stored state into them, at the end of construction, when the page is
 * shown, when the store changes on a visible page, and after a new colour or a flip of the receipt
 * switch. Edits travel the other way, from a control's signal into the preferences. The sections
 * share one grid, which is rearranged when the page's width calls for it.
 */
#include "views/system/settings.h"

#include <QGraphicsDropShadowEffect>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include "cloud/document_mapping.h"
#include "components/child_wrapper.h"
#include "components/receipt_preview.h"
#include "components/title.h"
#include "controllers/orders_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/printer_bluetooth_helper.h"
#include "platform/asset_paths.h"
#include "platform/clock.h"
#include "platform/navigator.h"
#include "platform/start_detached.h"
#include "preferences/local_preferences.h"
#include "printing/preview/preview_choice.h"
#include "printing/printer_link_setting.h"
#include "sale/discount.h"
#include "settings/app_settings.h"
#include "stock/low_stock.h"
#include "styles/colors.h"
#include "text/date_time_text.h"
#include "ui_logging.h"
#include "views/customer_display/customer_display_setting.h"
#include "views/dashboard/anchor.h"
#include "views/system/color_picker.h"
#include "views/system/toggle_switch.h"

namespace {
// Runs the test page and waits for it; a page that does not come out is said on screen. The
// helper finishes its cycle even when the page is closed meanwhile.
QCoro::Task<> testPrintAndWait(QPointer<PrinterBluetoothHelper> printer) {
    // The pointer goes null when the helper is destroyed, which happens with the page that owns
    // it. It is not touched after the wait.
    if (printer) {
        co_await tellIfNotPrinted(printer->cycle().navigator(), printer->testPrint());
    }
}

QWidget* sectionHeader(const QString& image, const QString& name, QWidget* parent) {
    auto* header = new QWidget(parent);
    auto* layout = new QHBoxLayout(header);
    layout->setContentsMargins(0, 0, 0, 8);
    auto* picture = new QLabel(header);
    // A missing picture leaves an empty space, never a failure.
    const QPixmap pixmap(assetPath(image));
    // Scaling a null pixmap makes Qt print a warning, so it is skipped. KeepAspectRatio fits the
    // picture inside the square: one of 56 by 28 comes out as 28 by 14.
    if (!pixmap.isNull()) {
        picture->setPixmap(pixmap.scaled(28, 28, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    picture->setFixedSize(28, 28);
    auto* title = new QLabel(name, header);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    layout->addWidget(picture);
    layout->addWidget(title);
    layout->addStretch();
    return header;
}

QLabel* bold(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    return label;
}

QLabel* picture(const QString& image, QWidget* parent) {
    auto* label = new QLabel(parent);
    const QPixmap pixmap(assetPath(image));
    if (!pixmap.isNull()) {
        label->setPixmap(pixmap.scaled(120, 120, Qt::KeepAspectRatio, Qt::SmoothTransformation));
    }
    return label;
}

QFrame* verticalLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    return line;
}
}  // namespace

// The services are kept as references, so they have to outlive the page; the printer helper is a
// child and is destroyed with it. redraw() comes last because it writes into the controls that the
// build methods create.
SettingsPage::SettingsPage(const PageServices& services, QWidget* parent)
    : QWidget(parent),
      store_(Registry::get<StoreController>()),
      navigator_(services.printing.navigator),
      clock_(services.printing.clock),
      preferences_(services.preferences),
      settings_(services.settings),
      printer_(new PrinterBluetoothHelper(services.printing, this)) {
    // The page background by palette: the shell names its pages after themselves.
    setAutoFillBackground(true);
    QPalette shade = palette();
    shade.setColor(QPalette::Window, AppPalette::background());
    setPalette(shade);

    auto* sections = new QWidget;
    sectionsGrid_ = new QGridLayout(sections);
    sectionsGrid_->setContentsMargins(20, 20, 20, 20);
    sectionsGrid_->setHorizontalSpacing(24);
    sectionsGrid_->setVerticalSpacing(24);
    // The order of this list is the order on the page. The build methods return widgets without a
    // parent; they get one when placeSections() adds them to the grid.
    sections_ = {buildThemeSection(), buildPrinterSection(), buildStockSection(),
                 new CustomerDisplaySetting(preferences_, sections), buildLinkedDevicesSection()};
    // One divider fewer than there are sections: five sections get four, and divider i - 1 belongs
    // to the left of section i.
    for (qsizetype i = 0; i + 1 < sections_.size(); ++i) {
        dividers_.append(verticalLine(sections));
    }
    placeSections(int(sections_.size()));

    // The store's printer or name changed on the phone: the page says so at once.
    const auto redrawShown = [this] {
        if (isVisible()) {
            redraw();
        }
    };
    connect(&store_, &Holder::updated, this, redrawShown);
    connect(&store_.store, &ObservableSignal::changed, this, redrawShown);

    auto* wrapperHolder = new QWidget;
    wrapperHolder->setObjectName(QStringLiteral("settingsContent"));
    auto* holderLayout = new QVBoxLayout(wrapperHolder);
    holderLayout->setContentsMargins(16, 16, 16, 16);
    holderLayout->addWidget(new ChildWrapper(sections, wrapperHolder));
    holderLayout->addStretch();
    auto* scroller = new QScrollArea(this);
    scroller->setWidget(wrapperHolder);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    // Neither the viewport nor the content paints a background, so the page's palette colour shows
    // through. The style sheet below selects the content by object name, because a bare rule would
    // also reach the widgets inside it.
    scroller->viewport()->setAutoFillBackground(false);
    wrapperHolder->setStyleSheet(QStringLiteral("#settingsContent { background: transparent; }"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleCustom(QStringLiteral("Settings"), this));
    layout->addWidget(scroller, 1);
    redraw();
}

SettingsPage::~SettingsPage() = default;

// Puts sections in the even grid columns and dividers in the odd ones between them. With five
// sections and two a row, section 3 goes to row 1, column 2, and divider 2 to row 1, column 1;
// sections 2 and 4 start a row, so dividers 1 and 3 stay hidden. perRow has to be at least 1, as
// it is used as a divisor.
void SettingsPage::placeSections(int perRow) {
    if (perRow == sectionsPerRow_) {
        return;
    }
    sectionsPerRow_ = perRow;
    // The dividers are all taken out and hidden first, because those that would start a row are
    // not placed again and would otherwise remain visible at their old position.
    for (QWidget* divider : std::as_const(dividers_)) {
        sectionsGrid_->removeWidget(divider);
        divider->hide();
    }
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        sectionsGrid_->removeWidget(sections_.at(i));
        const int column = int(i) % perRow;
        sectionsGrid_->addWidget(sections_.at(i), int(i) / perRow, column * 2, Qt::AlignTop);
        if (column > 0) {
            QWidget* divider = dividers_.at(i - 1);
            sectionsGrid_->addWidget(divider, int(i) / perRow, column * 2 - 1);
            divider->show();
        }
    }
    sectionsGrid_->setColumnStretch(perRow * 2, 1);
}

// One row needs the grid's two side margins of 20, two gaps of 24 around each divider, and the
// sections' size hints. Five sections whose hints add up to 1000 need 40 + 4 * 48 + 1000 = 1232,
// so one row is used from a page width of 1296. Hints are used rather than current widths, so the
// answer does not depend on the arrangement in force.
void SettingsPage::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Side by side while they fit, else two a row: never a sideways scroll bar.
    int needed = 40 + 48 * int(sections_.size() - 1);
    for (const QWidget* section : std::as_const(sections_)) {
        needed += section->sizeHint().width();
    }
    placeSections(width() - 64 >= needed ? int(sections_.size()) : 2);
}

QWidget* SettingsPage::buildThemeSection() {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(sectionHeader(QStringLiteral("paint.png"), QStringLiteral("Theme"), section));
    picker_ = new ColorPicker(screenPickerColor_, section);
    // The colour is stored before redraw(), which sets the picker from screenPickerColor_ and
    // would otherwise put the former colour back. It is not written to the preferences, so a new
    // page starts from kStartColor.
    connect(picker_, &ColorPicker::colorChosen, this, [this](const QColor& color) {
        screenPickerColor_ = color;
        redraw();
    });
    layout->addWidget(picker_);
    return section;
}

QWidget* SettingsPage::buildPrinterSection() {
    auto* section = new QWidget;
    section->setMinimumWidth(240);
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        sectionHeader(QStringLiteral("printer.png"), QStringLiteral("Printer"), section));
    layout->addWidget(bold(QStringLiteral("MAC Address"), section));
    macAddress_ = new QLabel(section);
    // The address comes from the store's data, so markup in it is shown as it is and not
    // interpreted.
    macAddress_->setTextFormat(Qt::PlainText);
    macAddress_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(macAddress_);
    testPrint_ = new QPushButton(QStringLiteral("Test Print"), section);
    testPrint_->setCursor(Qt::PointingHandCursor);
    testPrint_->setStyleSheet(
        QStringLiteral("QPushButton { background: white; color: %1; border: none; "
                       "border-radius: 18px; padding: 8px 20px; font-weight: bold; }"
                       "QPushButton:pressed { background: #EEEEEE; }")
            .arg(AppPalette::primary().name()));
    // Raised: a soft shadow under the button.
    auto* lift = new QGraphicsDropShadowEffect(testPrint_);
    lift->setBlurRadius(8);
    lift->setOffset(0, 2);
    lift->setColor(QColor(0, 0, 0, 70));
    testPrint_->setGraphicsEffect(lift);
    connect(testPrint_, &QPushButton::clicked, this, &SettingsPage::runTestPrint);
    preview_ = new QPushButton(QStringLiteral("Preview receipt"), section);
    preview_->setObjectName(QStringLiteral("settingsPreviewReceipt"));
    preview_->setCursor(Qt::PointingHandCursor);
    preview_->setFlat(true);
    preview_->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 8px 0px; }")
                                .arg(AppPalette::primary().name()));
    connect(preview_, &QPushButton::clicked, this, &SettingsPage::openReceiptPreview);
    auto* printButtons = new QHBoxLayout();
    printButtons->addWidget(testPrint_);
    printButtons->addSpacing(12);
    printButtons->addWidget(preview_);
    printButtons->addStretch();
    layout->addLayout(printButtons);

    auto* divider = new QFrame(section);
    divider->setFrameShape(QFrame::HLine);
    divider->setStyleSheet(QStringLiteral("color: #E0E0E0;"));
    layout->addSpacing(8);
    layout->addWidget(divider);
    layout->addSpacing(8);

    layout->addWidget(bold(QStringLiteral("Always Print Receipt"), section));
    auto* caption = new QLabel(
        QStringLiteral("This enables/disables the printer when making an order."), section);
    caption->setWordWrap(true);
    caption->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
    layout->addWidget(caption);
    receiptSwitch_ = new ToggleSwitch(AppPalette::primary(), section);
    // toggled also fires when code changes the state, so redraw() blocks this signal while it sets
    // the switch; otherwise drawing would write the preference and call redraw() again.
    connect(receiptSwitch_, &ToggleSwitch::toggled, this, &SettingsPage::setAlwaysPrint);
    layout->addWidget(receiptSwitch_, 0, Qt::AlignLeft);
    return section;
}

// Holds two number boxes that are saved as they change, with no button to confirm. Their ranges
// are set before the signals are connected, so setting them up writes nothing to the preferences.
QWidget* SettingsPage::buildStockSection() {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        sectionHeader(QStringLiteral("inventory.png"), QStringLiteral("Stock"), section));
    layout->addWidget(bold(QStringLiteral("Low stock warning"), section));
    auto* caption =
        new QLabel(QStringLiteral("Products with this many units or fewer are marked and "
                                  "listed on Home."),
                   section);
    caption->setWordWrap(true);
    caption->setMaximumWidth(220);
    caption->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
    layout->addWidget(caption);
    threshold_ = new QSpinBox(section);
    threshold_->setObjectName(QStringLiteral("settingsLowStockThreshold"));
    threshold_->setRange(0, 100000);
    threshold_->setSuffix(QStringLiteral(" units"));
    // valueChanged fires while the user types: entering 25 over a selected value saves 2 and then
    // 25.
    connect(threshold_, &QSpinBox::valueChanged, this, &SettingsPage::setLowStockThreshold);
    layout->addWidget(threshold_, 0, Qt::AlignLeft);

    layout->addSpacing(8);
    layout->addWidget(bold(QStringLiteral("Largest discount a cashier may give"), section));
    auto* limitCaption = new QLabel(
        QStringLiteral("On a line or the whole order. The store's owner is not limited and is "
                       "the only one who can change it."),
        section);
    limitCaption->setWordWrap(true);
    limitCaption->setMaximumWidth(220);
    limitCaption->setStyleSheet(QStringLiteral("color: grey; font-size: 11px;"));
    layout->addWidget(limitCaption);
    discountLimit_ = new QSpinBox(section);
    discountLimit_->setObjectName(QStringLiteral("settingsDiscountLimit"));
    discountLimit_->setRange(0, 100);
    discountLimit_->setSuffix(QStringLiteral(" %"));
    connect(discountLimit_, &QSpinBox::valueChanged, this,
            [this](int percent) { preferences_.write(LocalPreferences::kDiscountLimit, percent); });
    layout->addWidget(discountLimit_, 0, Qt::AlignLeft);
    return section;
}

QWidget* SettingsPage::buildLinkedDevicesSection() {
    auto* section = new QWidget;
    auto* layout = new QVBoxLayout(section);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(
        sectionHeader(QStringLiteral("local-area.png"), QStringLiteral("Linked Devices"), section));
    // Adds a text label with its picture below and returns the label, so that redraw() can fill in
    // the text later.
    const auto device = [section, layout](const QString& image) {
        auto* label = new QLabel(section);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label);
        layout->addWidget(picture(image, section));
        return label;
    };
    // What this till is linked through and prints to, as it is now (redraw()).
    linkedDevice_ = device(QStringLiteral("smartphone.png"));
    linkedDevice_->setObjectName(QStringLiteral("settingsLinkedDevice"));
    linkedPrinter_ = device(QStringLiteral("smart-printer.png"));
    linkedPrinter_->setObjectName(QStringLiteral("settingsLinkedPrinter"));
    return section;
}

// Needs the sections to be built and a current store to be set, since the store value is
// dereferenced directly.
void SettingsPage::redraw() {
    alwaysPrint_ = preferences_.readBool(LocalPreferences::kReceipt).value_or(false);
    {
        const QSignalBlocker quiet(receiptSwitch_);
        receiptSwitch_->setChecked(alwaysPrint_);
    }
    receiptSwitch_->update();
    {
        // The blocker keeps setValue() from reaching setLowStockThreshold(), which would save the
        // value just read as if the user had entered it. A stored number outside the box's range
        // is shown cut to 0 or 100000 and stays unchanged in the preferences.
        const QSignalBlocker quiet(threshold_);
        threshold_->setValue(static_cast<int>(stock::lowStockThreshold(preferences_)));
    }
    {
        const QSignalBlocker quiet(discountLimit_);
        discountLimit_->setValue(sale::discountLimitSetting(preferences_));
        const UserPtr signedIn = Registry::get<UserController>().user.value();
        // With nobody signed in the box is disabled as well; the null test comes first, so the
        // user is dereferenced only when there is one.
        discountLimit_->setEnabled(signedIn && isStoreOwner(*signedIn, *store_.store.value()));
    }
    const QString printerMac = store_.store.value()->printerMac;
    macAddress_->setText(printerMac.isEmpty() ? QStringLiteral("no printer") : printerMac);
    const UserPtr user = Registry::get<UserController>().user.value();
    const QString device = preferences_.readText(LocalPreferences::kDeviceId).value_or(QString());
    // One arg() call replaces the markers in a single pass, so a name that itself contains %2 is
    // left as it is. Of the device id the first eight characters are shown; a missing user name or
    // id appears as a dash.
    linkedDevice_->setText(
        QStringLiteral("   Linked by %1 to %2\n   This till: %3")
            .arg(user && !user->displayName.isEmpty() ? user->displayName : QStringLiteral("-"),
                 store_.store.value()->name,
                 device.isEmpty() ? QStringLiteral("-") : device.left(8)));
    linkedPrinter_->setText(QStringLiteral("   ") +
                            printerDescription(settings_.printer, printerMac));
    picker_->setColor(screenPickerColor_);
}

// Preferences changed elsewhere do not signal this page, so it reads them again when it is shown.
void SettingsPage::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    redraw();
}

// The preference is written before redraw(), because redraw() reads it back; in the other order
// the switch would jump to its former state.
void SettingsPage::setAlwaysPrint(bool on) {
    alwaysPrint_ = on;
    preferences_.write(LocalPreferences::kReceipt, on);
    redraw();
}

// The print runs as a detached task, so the click handler returns without waiting for the printer
// to finish.
void SettingsPage::runTestPrint() {
    startDetached(testPrintAndWait(printer_), this, lcUi(), "test print");
}

// The bytes are made at the click from the newest order, so orders arriving while the dialog is
// open do not change the receipt it shows.
void SettingsPage::openReceiptPreview() {
    const QByteArray bytes = preview::settingsPreviewBytes(
        printer_->cycle(),
        QList<OrderPtr>{Registry::get<OrdersController>().orders.value().newest()},
        localDateTimeText(clock_.now()));
    WidgetDialogRequest request;
    request.name = QStringLiteral("settings_receipt_preview");
    request.title = QStringLiteral("Receipt preview");
    request.brandTitle = true;
    // The callback holds its own copy of the bytes and refers to the navigator itself instead of
    // to this page, so it does not depend on the page still being there.
    request.content = [bytes, &navigator = navigator_](DialogHandle handle) -> QObject* {
        return new ReceiptPreviewDialog(handle, navigator, bytes, {});
    };
    navigator_.show(request);
}

void SettingsPage::setLowStockThreshold(int threshold) {
    preferences_.write(LocalPreferences::kLowStockThreshold, threshold);
}
