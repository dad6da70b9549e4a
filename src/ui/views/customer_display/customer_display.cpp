/*
 * Shows the customer one of three stacked pages: the store's picture between sales, the running
 * sale, or thanks after the payment. The constructor builds all pages once, and each changed
 * signal of the CustomerView then runs redraw(), which updates the store's name and logo, fills
 * the page for the current mode and brings it to the front. Amounts come as finished text, and on
 * the sale page an empty discount, tax or tendered text hides its row. The view is used by
 * reference and must outlive this widget.
 */
#include "views/customer_display/customer_display.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include "components/network_image.h"
#include "display/customer_view.h"
#include "styles/asset_pixmap.h"
#include "styles/colors.h"
#include "styles/fonts.h"

namespace {
// The size is in pixels rather than points, so it does not follow the screen's logical DPI and
// stays in step with the pixel margins and row heights used here.
QLabel* label(const QString& text, int pixelSize, bool bold, QWidget* parent) {
    auto* shown = new QLabel(text, parent);
    QFont font = shown->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    shown->setFont(font);
    return shown;
}

// A caption at the left and an amount at the right.
QWidget* amountRow(const QString& caption, int pixelSize, bool bold, QLabel** captionOut,
                   QLabel** amountOut, QWidget* parent) {
    // captionOut may be null when the caption never changes. amountOut is written without a test,
    // so it must point to a label pointer.
    auto* row = new QWidget(parent);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    QLabel* left = label(caption, pixelSize, bold, row);
    QLabel* right = label(QString(), pixelSize, bold, row);
    right->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(left);
    // The amount takes all the spare width and is aligned right, so amounts of the same font line
    // up at the right edge.
    layout->addWidget(right, 1);
    if (captionOut) {
        *captionOut = left;
    }
    *amountOut = right;
    return row;
}

NetworkImage* logo(int size, QWidget* parent) {
    const QPixmap standIn = assetPixmap(QStringLiteral("tallimo_logo_nolabel.png"));
    auto* image = new NetworkImage(QSize(size, size), standIn, standIn, parent);
    // A radius of half the side makes the square picture a circle: 28 for the header's 56, 110 for
    // the idle page's 220.
    image->setCornerRadius(size / 2.0);
    image->setFixedSize(size, size);
    return image;
}
}  // namespace

CustomerDisplay::CustomerDisplay(CustomerView& view, QWidget* parent)
    : QWidget(parent), view_(view) {
    setObjectName(QStringLiteral("customerDisplay"));
    setWindowTitle(QStringLiteral("Tallimo POS \u2013 Customer display"));
    // A QWidget subclass does not paint a style sheet background by itself; this attribute makes
    // it do so.
    setAttribute(Qt::WA_StyledBackground);
    // The selector names this one widget, so the white does not spread to the child widgets.
    setStyleSheet(QStringLiteral("QWidget#customerDisplay { background: white; }"));
    resize(800, 600);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("customerHeader"));
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet(QStringLiteral("QWidget#customerHeader { background: %1; }")
                              .arg(AppPalette::primary().name()));
    auto* headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(24, 12, 24, 12);
    headerRow->setSpacing(16);
    headerLogo_ = logo(56, header);
    headerRow->addWidget(headerLogo_);
    storeName_ = new QLabel(header);
    storeName_->setFont(titleFont(28, true));
    storeName_->setStyleSheet(QStringLiteral("color: white;"));
    headerRow->addWidget(storeName_, 1);
    column->addWidget(header);

    pages_ = new QStackedWidget(this);
    column->addWidget(pages_, 1);

    // Between sales: the store's picture.
    idlePage_ = new QWidget(pages_);
    auto* idle = new QVBoxLayout(idlePage_);
    // Equal stretches here and at the end of the column keep the content centred vertically at any
    // window height.
    idle->addStretch(1);
    idleLogo_ = logo(220, idlePage_);
    idle->addWidget(idleLogo_, 0, Qt::AlignHCenter);
    idleName_ = new QLabel(idlePage_);
    idleName_->setFont(titleFont(36, true));
    idleName_->setAlignment(Qt::AlignCenter);
    idle->addWidget(idleName_);
    QLabel* welcome = label(QStringLiteral("Welcome"), 24, false, idlePage_);
    welcome->setAlignment(Qt::AlignCenter);
    welcome->setStyleSheet(QStringLiteral("color: #757575;"));
    idle->addWidget(welcome);
    idle->addStretch(1);
    pages_->addWidget(idlePage_);

    // The sale: its lines, then what they come to.
    salePage_ = new QWidget(pages_);
    auto* sale = new QVBoxLayout(salePage_);
    sale->setContentsMargins(32, 20, 32, 24);
    sale->setSpacing(10);
    // Starts without rows; the columns are name, quantity and amount, in the order redraw() fills
    // them.
    lines_ = new QTableWidget(0, 3, salePage_);
    lines_->setObjectName(QStringLiteral("customerLines"));
    lines_->horizontalHeader()->hide();
    lines_->verticalHeader()->hide();
    lines_->setShowGrid(false);
    lines_->setFrameShape(QFrame::NoFrame);
    // The table only displays: with selection, editing and focus off, a click or key cannot leave
    // a mark on it.
    lines_->setSelectionMode(QAbstractItemView::NoSelection);
    lines_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lines_->setFocusPolicy(Qt::NoFocus);
    lines_->setStyleSheet(QStringLiteral("QTableWidget::item { padding: 0 14px; }"));
    // The name takes whatever width the other two columns leave, and those are as wide as their
    // contents need.
    lines_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::Stretch);
    lines_->horizontalHeader()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    lines_->horizontalHeader()->setSectionResizeMode(2, QHeaderView::ResizeToContents);
    lines_->verticalHeader()->setDefaultSectionSize(44);
    QFont lineFont = lines_->font();
    lineFont.setPixelSize(22);
    lines_->setFont(lineFont);
    sale->addWidget(lines_, 1);

    auto* amounts = new QFrame(salePage_);
    amounts->setObjectName(QStringLiteral("customerAmounts"));
    amounts->setStyleSheet(
        QStringLiteral("QFrame#customerAmounts { background: #F2F2F2; border-radius: 12px; }"));
    auto* amountsColumn = new QVBoxLayout(amounts);
    amountsColumn->setContentsMargins(20, 14, 20, 14);
    // Where the sale's discount shows once it has one.
    discountRow_ = amountRow(QStringLiteral("Discount"), 22, false, nullptr, &discount_, amounts);
    amountsColumn->addWidget(discountRow_);
    taxRow_ = amountRow(QStringLiteral("Tax"), 22, false, nullptr, &tax_, amounts);
    amountsColumn->addWidget(taxRow_);
    amountsColumn->addWidget(
        amountRow(QStringLiteral("TOTAL"), 48, true, nullptr, &total_, amounts));
    total_->setStyleSheet(QStringLiteral("color: %1;").arg(AppPalette::primary().name()));
    // Cash and change sit in one wrapper so that a single setVisible() shows or hides both.
    tenderedRow_ = new QWidget(amounts);
    auto* tenderedColumn = new QVBoxLayout(tenderedRow_);
    tenderedColumn->setContentsMargins(0, 0, 0, 0);
    tenderedColumn->addWidget(
        amountRow(QStringLiteral("Cash"), 28, false, nullptr, &tendered_, tenderedRow_));
    // The only row whose caption label is kept, because redraw() replaces "Change" with the
    // caption that comes with the screen.
    tenderedColumn->addWidget(
        amountRow(QStringLiteral("Change"), 34, true, &changeCaption_, &change_, tenderedRow_));
    amountsColumn->addWidget(tenderedRow_);
    sale->addWidget(amounts);
    pages_->addWidget(salePage_);

    // After the payment.
    thankYouPage_ = new QWidget(pages_);
    auto* thanks = new QVBoxLayout(thankYouPage_);
    thanks->addStretch(1);
    QLabel* thankYou = label(QStringLiteral("Thank you"), 72, true, thankYouPage_);
    thankYou->setAlignment(Qt::AlignCenter);
    thankYou->setStyleSheet(QStringLiteral("color: %1;").arg(AppPalette::primary().name()));
    thanks->addWidget(thankYou);
    thankYouChange_ = label(QString(), 36, false, thankYouPage_);
    thankYouChange_->setAlignment(Qt::AlignCenter);
    thanks->addWidget(thankYouChange_);
    thanks->addStretch(1);
    pages_->addWidget(thankYouPage_);

    // Connected and drawn last, since redraw() uses widgets from the header and from all three
    // pages.
    connect(&view_, &CustomerView::changed, this, &CustomerDisplay::redraw);
    redraw();
}

void CustomerDisplay::redraw() {
    shown_ = view_.screen();
    const QString name = view_.storeName();
    storeName_->setText(name);
    idleName_->setText(name);
    const QString logoUrl = view_.logoUrl();
    // Testing one logo is enough because both get their URL together here. An unchanged URL is not
    // set again, although redraw() runs at every change of the sale.
    if (headerLogo_->url() != logoUrl) {
        headerLogo_->setUrl(logoUrl);
        idleLogo_->setUrl(logoUrl);
    }

    using Mode = display::CustomerScreen::Mode;
    // Idle and ThankYou return from inside the switch, leaving the sale page with its old contents
    // behind the visible one; those are replaced the next time the mode is Sale.
    switch (shown_.mode) {
        case Mode::Idle:
            pages_->setCurrentWidget(idlePage_);
            return;
        case Mode::ThankYou:
            // Without change the label is emptied, so the amount of an earlier sale does not stay
            // under the thanks.
            thankYouChange_->setText(shown_.change.isEmpty()
                                         ? QString()
                                         : shown_.changeCaption + QStringLiteral(": ") +
                                               shown_.change);
            pages_->setCurrentWidget(thankYouPage_);
            return;
        case Mode::Sale:
            break;
    }

    // Shrinking the table deletes the surplus rows with their items; the remaining cells are all
    // replaced below.
    lines_->setRowCount(int(shown_.lines.size()));
    // Stays -1 when no line is marked newest, and the table is then not scrolled. If several are
    // marked, the last one wins.
    int newestRow = -1;
    // A light tint of the brand colour: the newest line stands out, the text stays black.
    const QColor brand = AppPalette::primary();
    // Each channel is squeezed into the range 0.82 to 1: a brand channel of 0 becomes 0.82, one of
    // 0.5 becomes 0.91 and one of 1 stays 1. The tint is therefore light whatever the brand colour
    // is.
    const QColor highlight =
        QColor::fromRgbF(0.82f + 0.18f * brand.redF(), 0.82f + 0.18f * brand.greenF(),
                         0.82f + 0.18f * brand.blueF());
    for (int row = 0; row < shown_.lines.size(); ++row) {
        const display::CustomerLine& line = shown_.lines.at(row);
        const QString cells[] = {line.name, QStringLiteral("\u00D7 %1").arg(line.quantity),
                                 line.amount};
        for (int column = 0; column < 3; ++column) {
            // The cells get new items each time, and setItem() hands them to the table, which
            // deletes the ones they replace. The highlight and bold font of a formerly newest line
            // vanish with its old item.
            auto* item = new QTableWidgetItem(cells[column]);
            item->setTextAlignment(column == 0 ? (Qt::AlignLeft | Qt::AlignVCenter)
                                               : (Qt::AlignRight | Qt::AlignVCenter));
            if (line.newest) {
                item->setBackground(highlight);
                QFont bold = lines_->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            lines_->setItem(row, column, item);
        }
        if (line.newest) {
            newestRow = row;
        }
    }
    if (newestRow >= 0) {
        // Waits until all rows are filled, so the item exists and a long sale shows the line just
        // changed.
        lines_->scrollToItem(lines_->item(newestRow, 0));
    }
    discountRow_->setVisible(!shown_.discount.isEmpty());
    // The minus sign is added even to an empty discount, which does no harm because the row is
    // hidden then.
    discount_->setText(QStringLiteral("\u2212 ") + shown_.discount);
    taxRow_->setVisible(!shown_.tax.isEmpty());
    tax_->setText(shown_.tax);
    total_->setText(shown_.total);
    tenderedRow_->setVisible(!shown_.tendered.isEmpty());
    tendered_->setText(shown_.tendered);
    changeCaption_->setText(shown_.changeCaption);
    change_->setText(shown_.change);
    // The page comes to the front only after it has been filled, so a new sale does not appear
    // with the lines of the one before.
    pages_->setCurrentWidget(salePage_);
}

void CustomerDisplay::closeEvent(QCloseEvent* event) {
    // Sent for any close event, including one caused by close() in code, and before the base class
    // handles it.
    Q_EMIT closedByUser();
    QWidget::closeEvent(event);
}
