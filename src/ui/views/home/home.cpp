/*
 * Builds the home page from cards and boxes, and keeps its figures up to date. The constructor
 * calls one build function for each part and places the widgets they return; the user and the
 * store are read there once, so both must be set in the registry's controllers beforehand.
 * buildFigures creates the tiles, fills them through refreshFigures and then connects the same
 * function to the holders' signals, so the first fill and later changes take one path. The returns
 * book and the local account are optional: without them the page counts no returns and its notice
 * stays hidden.
 */
#include "views/home/home.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "components/home_container.h"
#include "components/network_image.h"
#include "components/title.h"
#include "controllers/orders_controller.h"
#include "controllers/products_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "overview/home_figures.h"
#include "platform/clock.h"
#include "preferences/local_preferences.h"
#include "returns/returns_book.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "sync/local_account.h"
#include "views/home/day_view_calendar.h"
#include "views/home/low_stock_list.h"

namespace {
// The rule selects by object name, so the white background and round corners stay on this frame
// and don't spread to the labels and frames inside it. Give each box a name of its own that is
// valid after "#" in a style sheet.
QFrame* whiteBox(const QString& name, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    box->setStyleSheet(QStringLiteral("#%1 { background: white; border-radius: 12px; }").arg(name));
    return box;
}

QLabel* label(const QString& text, QWidget* parent, const QString& style = {}) {
    auto* result = new QLabel(text, parent);
    // Store and user texts come from the cloud: shown as they stand, never as markup.
    result->setTextFormat(Qt::PlainText);
    result->setWordWrap(true);
    if (!style.isEmpty()) {
        result->setStyleSheet(style);
    }
    return result;
}

constexpr int kPhotoDiameter = 96;

// A person on a light tint of the primary colour: stands in while the photo loads, and for
// a cashier without a photo.
QPixmap personPicture() {
    // The fill covers the whole square, corners included; the circle comes from the corner radius
    // set on the image that shows it.
    QPixmap picture(kPhotoDiameter, kPhotoDiameter);
    QColor tint = AppPalette::primary();
    tint.setAlphaF(0.12);
    picture.fill(tint);
    QPainter painter(&picture);
    // The icon takes half the width and sits in the middle: with 96 px it is 48 px wide and starts
    // at (96 - 48) / 2 = 24 from the left and the top.
    const int icon = kPhotoDiameter / 2;
    painter.drawPixmap((kPhotoDiameter - icon) / 2, (kPhotoDiameter - icon) / 2,
                       materialIcon(QStringLiteral("person"), AppPalette::primary(), icon));
    return picture;
}

const QString kBold = QStringLiteral("font-weight: bold;");
const QString kCaption = QStringLiteral("color: grey; font-size: 12px; letter-spacing: 1px;");
}  // namespace

Home::Home(const Clock& clock, LocalPreferences& preferences, QWidget* parent) : QWidget(parent) {
    // The page background by palette: the shell names its pages after themselves.
    setAutoFillBackground(true);
    // Start from the page's current palette and change only the window colour, so that the text
    // and button colours stay as they were.
    QPalette shade = palette();
    shade.setColor(QPalette::Window, AppPalette::background());
    setPalette(shade);

    auto* upper = new QHBoxLayout;
    upper->setSpacing(16);
    upper->addWidget(buildUserCard());
    // Only the figures have a stretch factor, so they get the width that the user card leaves.
    upper->addWidget(buildFigures(), 1);

    auto* lower = new QHBoxLayout;
    lower->setSpacing(16);
    lower->addWidget(buildStoreBox(), 1);
    lower->addWidget(buildCalendarBox(clock), 1);
    lower->addWidget(new LowStockList(Registry::get<ProductsController>(), preferences, this), 1);

    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    body->setSpacing(16);
    body->addLayout(upper);
    // The lower row takes the spare height; the figures above it keep the height they ask for.
    body->addLayout(lower, 1);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new TitleCustom(QStringLiteral("Home"), this));
    layout->addWidget(buildLeftOutNotice());
    layout->addLayout(body, 1);
}

// Returns the label in every case, hidden when there is no account or nothing was left out, so the
// constructor can add it to the layout without a check.
QWidget* Home::buildLeftOutNotice() {
    const AppPalette::NoticeColors colors = AppPalette::notice(NoticeSeverity::Warning);
    leftOut_ = label(QString(), this,
                     QStringLiteral("background: %1; color: %2; padding: 8px 16px;")
                         .arg(colors.background.name(), colors.text.name()));
    leftOut_->setObjectName(QStringLiteral("leftOutNotice"));
    leftOut_->setWordWrap(true);
    leftOut_->hide();
    // Absent where a page is built without an account (the page's own tests).
    if (LocalAccount* account = Registry::current().find<LocalAccount>()) {
        // Text and visibility are set together from the account's current value, so an empty text
        // also hides a notice that was shown before.
        const auto show = [this, account] {
            leftOut_->setText(account->leftOut());
            leftOut_->setVisible(!account->leftOut().isEmpty());
        };
        // The label is the connection's context: when it is destroyed the connection ends, and the
        // lambda can't touch a deleted label.
        connect(account, &LocalAccount::leftOutChanged, leftOut_, show);
        // The signal tells only of later changes, so what the account already holds is shown by
        // this direct call.
        show();
    }
    return leftOut_;
}

QWidget* Home::buildUserCard() {
    // The holder must have a user by now, as its pointer is dereferenced here. The card copies the
    // texts into labels and isn't connected to the holder, so a later change of user doesn't reach
    // it.
    const UserModel& user = *Registry::get<UserController>().user.value();
    QFrame* card = whiteBox(QStringLiteral("cashierCard"), this);
    // Narrower in a small window, so the figures beside it have room.
    card->setMinimumWidth(180);
    card->setMaximumWidth(240);
    auto* layout = new QVBoxLayout(card);
    layout->setAlignment(Qt::AlignCenter);
    layout->setSpacing(8);
    const auto centred = [layout](QWidget* widget) {
        layout->addWidget(widget, 0, Qt::AlignHCenter);
    };
    centred(label(QStringLiteral("CASHIER"), card, kCaption));
    const QPixmap person = personPicture();
    auto* photo = new NetworkImage(QSize(kPhotoDiameter, kPhotoDiameter), person, person, card);
    photo->setObjectName(QStringLiteral("cashierPhoto"));
    // Half the side as corner radius, 48 of 96, rounds the square picture into a circle.
    photo->setCornerRadius(kPhotoDiameter / 2.0);
    photo->setUrl(user.photo);
    centred(photo);
    QLabel* name = label(user.displayName, card, kBold + QStringLiteral("font-size: 16px;"));
    name->setAlignment(Qt::AlignCenter);
    centred(name);
    QLabel* email = label(user.email, card, QStringLiteral("color: #9E9E9E;"));
    email->setAlignment(Qt::AlignCenter);
    centred(email);
    return card;
}

QWidget* Home::buildFigures() {
    // Each call also appends to `tiles_`, so the order of the calls below is the order that
    // figureTiles() returns. The value starts empty and is set by refreshFigures.
    const auto tile = [this](const QString& title, const QString& icon,
                             const QString& subtitle = {}) {
        auto* container = new HomeContainer(title, {}, icon, subtitle, this);
        tiles_.append(container);
        return container;
    };
    // Each tile of a row takes the same share of it, whatever its texts.
    const auto row = [](std::initializer_list<HomeContainer*> tiles) {
        auto* layout = new QHBoxLayout;
        layout->setSpacing(16);
        for (HomeContainer* each : tiles) {
            // Ignored takes the width hint out of the sharing, and the equal stretch then decides
            // alone: four tiles get a quarter of the row each, two tiles get half each.
            each->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
            layout->addWidget(each, 1);
        }
        return layout;
    };
    stockedProducts_ =
        tile(QStringLiteral("Stocked Products"), QStringLiteral("medical_information"),
             QStringLiteral("Available products"));
    totalSales_ = tile(QStringLiteral("Total Sales"), QStringLiteral("plus_one"));
    averageSale_ = tile(QStringLiteral("Average Sales"), QStringLiteral("balance"));
    customers_ = tile(QStringLiteral("Customers"), QStringLiteral("groups"));
    categories_ = tile(QStringLiteral("Product Categories"), QStringLiteral("category"));
    listedOnline_ = tile(QStringLiteral("Listed Online"), QStringLiteral("online_prediction"));
    auto* area = new QWidget(this);
    auto* grid = new QVBoxLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setSpacing(16);
    grid->addLayout(row({stockedProducts_, totalSales_, averageSale_, customers_}));
    grid->addLayout(row({categories_, listedOnline_}));
    // Must come after all six tiles exist, because refreshFigures writes to each of them without a
    // null check. It is needed here because the signals connected below report only later changes.
    refreshFigures();
    // A sale made here, an order that arrives or a changed catalogue: the holders announce
    // it and the tiles follow.
    connect(&Registry::get<OrdersController>(), &Holder::updated, this, &Home::refreshFigures);
    connect(&Registry::get<ProductsController>(), &Holder::updated, this, &Home::refreshFigures);
    // Returns are counted only where a book is registered; without one there is nothing to connect
    // to.
    if (const ReturnsBook* returns = Registry::current().find<ReturnsBook>()) {
        connect(returns, &ReturnsBook::changed, this, &Home::refreshFigures);
    }
    return area;
}

// Works out all the figures again from the full lists at each signal instead of adjusting the old
// numbers, so the order in which the signals arrive doesn't matter. The returns book is looked up
// each time, and a missing one counts as an empty list.
void Home::refreshFigures() {
    const ReturnsBook* returns = Registry::current().find<ReturnsBook>();
    const HomeFigures figures = homeFigures(Registry::get<ProductsController>().products.value(),
                                            Registry::get<OrdersController>().orders.value(),
                                            returns ? returns->returns() : QList<ReturnPtr>{});
    stockedProducts_->setValue(QString::number(figures.stockedProducts));
    totalSales_->setValue(QString::number(figures.totalSales));
    averageSale_->setValue(averageSaleText(figures.averageSale));
    customers_->setValue(QString::number(figures.customers));
    categories_->setValue(QString::number(figures.productCategories));
    listedOnline_->setValue(QString::number(figures.listedOnline));
}

QWidget* Home::buildStoreBox() {
    // As with the user, the store must be set before the page is built, and its texts are read
    // only this once.
    const StoreModel& store = *Registry::get<StoreController>().store.value();
    QFrame* box = whiteBox(QStringLiteral("storeBox"), this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    layout->addWidget(label(QStringLiteral("Store Info"), box, kCaption));
    layout->addWidget(label(store.name, box, kBold + QStringLiteral("font-size: 18px;")));
    layout->addWidget(label(store.description, box));

    auto* details = new QFrame(box);
    // Must match the selector in the style sheet below, or the background and the corners are
    // lost.
    details->setObjectName(QStringLiteral("storeDetails"));
    details->setStyleSheet(QStringLiteral("#storeDetails { background: %1; border-radius: 8px; }")
                               .arg(AppPalette::background().name()));
    auto* inner = new QVBoxLayout(details);
    const QString heading = kBold + QStringLiteral("color: %1;").arg(AppPalette::primary().name());
    inner->addWidget(label(QStringLiteral("Location"), details, heading));
    inner->addWidget(label(storeLocationText(store), details));
    inner->addSpacing(8);
    inner->addWidget(label(QStringLiteral("Contact"), details, heading));
    // One label for each line, so a store without contact lines shows the heading alone.
    for (const QString& line : storeContactLines(store)) {
        inner->addWidget(label(line, details));
    }
    layout->addWidget(details);
    // Takes up the spare height, so the texts stay together at the top of a tall box.
    layout->addStretch();
    return box;
}

// The clock is read once for the date and isn't kept, so it need not outlive this call.
QWidget* Home::buildCalendarBox(const Clock& clock) {
    QFrame* box = whiteBox(QStringLiteral("calendarBox"), this);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 12, 12, 12);
    calendar_ = new DayViewCalendar(clock.nowLocal().date(), box);
    layout->addWidget(calendar_);
    return box;
}
