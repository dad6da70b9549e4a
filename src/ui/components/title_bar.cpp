/*
 * Draws the window's own title bar and does the work of a system one: moving, minimising and
 * closing the window. The constructor lays out the row from app icon and store name through a
 * stretch to the menu and window buttons, and addIndicator() later puts widgets before the menu
 * button. The store's signals keep the name current, while menu entries that have a page pass it
 * to Pages::select(). The store and the functionality controller are captured by reference and
 * must outlive the bar.
 */
#include "components/title_bar.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QToolButton>
#include <QWindow>

#include "controllers/functionality_controller.h"
#include "controllers/page_names.h"
#include "controllers/store_controller.h"
#include "styles/asset_pixmap.h"
#include "styles/colors.h"
#include "styles/fonts.h"
#include "styles/icons.h"

namespace {
// Dark because it sits towards the white end of the bar's gradient. The close cross below can be
// white, since its button has a red background of its own.
const MaterialIconRequest kMenuIcon{QStringLiteral("more_vert"), QColor(0x42, 0x42, 0x42), 20};
const MaterialIconRequest kCloseIcon{QStringLiteral("close"), Qt::white, 18};
const QString kAppPicture = QStringLiteral("tlmo_icon.png");
const QString kMinimisePicture = QStringLiteral("minus.png");
const QString kRestorePicture = QStringLiteral("restore.png");
// Used both at construction and after a font database change, so the two settings of the name's
// font cannot drift apart.
QFont storeNameFont() {
    return titleFont(14, true);
}

QToolButton* windowButton(const QIcon& icon, const QString& name, QWidget* parent) {
    auto* button = new QToolButton(parent);
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(16, 16));
    button->setAutoRaise(true);
    button->setFixedSize(40, TitleBar::kHeight);
    button->setCursor(Qt::PointingHandCursor);
    // Window buttons are for the mouse: Tab never lands on Close, where Space would end the
    // till at once.
    button->setFocusPolicy(Qt::NoFocus);
    return button;
}
}  // namespace

TitleBar::TitleBar(StoreController& store, FunctionalityController& ui, QWidget* parent)
    : QWidget(parent), menu_(new QMenu(this)), menuButton_(new QToolButton(this)) {
    setFixedHeight(kHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 0, 0, 0);
    row->setSpacing(8);

    auto* icon = new QLabel(this);
    icon->setPixmap(assetIcon(kAppPicture).pixmap(22, 22));
    row->addWidget(icon);

    auto* divider = new QWidget(this);
    divider->setFixedSize(1, 18);
    // A plain child widget does not paint its palette's background by itself; without this the
    // divider would be invisible.
    divider->setAutoFillBackground(true);
    QPalette dividerPalette = divider->palette();
    dividerPalette.setColor(QPalette::Window, AppPalette::background());
    divider->setPalette(dividerPalette);
    row->addWidget(divider);

    auto* name = new QLabel(store.store.value()->name, this);
    name->setObjectName(QStringLiteral("storeName"));
    // The store renamed on the phone (a live update, a download): the bar follows.
    const auto showName = [name, &store] {
        // While no store is set, the bar keeps the name it last showed.
        if (const StorePtr shown = store.store.value()) {
            name->setText(shown->name);
        }
    };
    // Both the replaced value and the holder's own announcement are followed. showName reads the
    // store afresh, so running it twice for one change does no harm. With the label as context,
    // the connections end when it is deleted.
    connect(&store.store, &ObservableSignal::changed, name, showName);
    connect(&store, &Holder::updated, name, showName);
    name->setFont(storeNameFont());
    // The typeface is registered after the first frame: draw the name anew once it is.
    connect(qGuiApp, &QGuiApplication::fontDatabaseChanged, name, [name] {
        // Setting a font equal to the current one can pass as no change. Going through the default
        // font makes the second call a real change, so the typeface is looked up again.
        name->setFont(QFont());
        name->setFont(storeNameFont());
    });
    QPalette namePalette = name->palette();
    namePalette.setColor(QPalette::WindowText, Qt::white);
    name->setPalette(namePalette);
    row->addWidget(name);
    row->addStretch();

    struct Entry {
        QString label;
        QString image;
        QString page;  // empty: the entry only closes the menu
    };
    const Entry entries[] = {
        {QStringLiteral("Inventory"), QStringLiteral("inventory.png"), {}},
        {QStringLiteral("Sales history"), QStringLiteral("sales.png"), Pages::kOrders},
        // Also here, not only in the tray: many desktops have no tray.
        {QStringLiteral("Statistics"), QStringLiteral("stats.png"), Pages::kStats},
        {QStringLiteral("Support"), QStringLiteral("help.png"), {}},
        {QStringLiteral("Settings"), QStringLiteral("settings.png"), Pages::kSettings},
    };
    QList<std::pair<QAction*, QString>> pictures;
    for (const Entry& entry : entries) {
        QAction* action = menu_->addAction(entry.label);
        pictures.append({action, entry.image});
        if (!entry.page.isEmpty()) {
            // The page name is copied into the handler because the entries array is local to the
            // constructor. Entries with an empty page get no connection.
            connect(action, &QAction::triggered, this,
                    [&ui, page = entry.page] { Pages::select(ui, page); });
        }
    }
    // The entries' pictures are read when the menu first opens, not with the first frame.
    connect(
        menu_, &QMenu::aboutToShow, this,
        [pictures] {
            // The connection is single-shot, so the pictures are loaded once and stay on the
            // actions for later openings. The actions belong to menu_, which lives as long as the
            // bar.
            for (const auto& [action, image] : pictures) {
                action->setIcon(assetIcon(image));
            }
        },
        Qt::SingleShotConnection);
    menuButton_->setObjectName(QStringLiteral("menuButton"));
    menuButton_->setIcon(materialQIcon(kMenuIcon));
    menuButton_->setAutoRaise(true);
    menuButton_->setFixedSize(36, kHeight);
    menuButton_->setCursor(Qt::PointingHandCursor);
    // A press opens the menu at once, as the button has no action of its own. The style sheet
    // below hides the arrow that a tool button with a menu would otherwise show.
    menuButton_->setPopupMode(QToolButton::InstantPopup);
    menuButton_->setMenu(menu_);
    menuButton_->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    row->addWidget(menuButton_);

    QToolButton* minimise =
        windowButton(assetIcon(kMinimisePicture), QStringLiteral("minimise"), this);
    // window() is asked at the click, not here: during construction the bar may not yet sit in its
    // final window.
    connect(minimise, &QToolButton::clicked, this, [this] { window()->showMinimized(); });
    row->addWidget(minimise);

    // The restore picture is shown but carries no action.
    auto* restore = new QLabel(this);
    restore->setObjectName(QStringLiteral("restore"));
    restore->setPixmap(assetIcon(kRestorePicture).pixmap(14, 14));
    restore->setAlignment(Qt::AlignCenter);
    restore->setFixedSize(40, kHeight);
    row->addWidget(restore);

    QToolButton* close = windowButton(materialQIcon(kCloseIcon), QStringLiteral("close"), this);
    close->setStyleSheet(
        QStringLiteral("QToolButton { background: #E53935; border: none; }"
                       "QToolButton:hover { background: #C62828; }"));
    // Goes through the window's close event, so the window can still refuse or do its own work
    // first.
    connect(close, &QToolButton::clicked, this, [this] { window()->close(); });
    row->addWidget(close);
}

// Puts the widget directly before the menu button, right of the stretch, so indicators stand at
// the right in the order they were added. The layout makes the widget a child of the bar. The cast
// relies on the constructor having installed a QHBoxLayout; another kind of layout there would
// break it.
void TitleBar::addIndicator(QWidget* widget) {
    auto* row = static_cast<QHBoxLayout*>(layout());
    row->insertWidget(row->indexOf(menuButton_), widget);
}

void TitleBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // Runs across the current width, so the shade is stretched anew whenever the bar is repainted
    // at another size. The name stands at the primary end, which is why its text is white.
    QLinearGradient shade(0, 0, width(), 0);
    shade.setColorAt(0, AppPalette::primary());
    shade.setColorAt(1, Qt::white);
    painter.fillRect(rect(), shade);
}

void TitleBar::mousePressEvent(QMouseEvent* event) {
    // The native handle is null until the window has been created; such a press, like those of
    // other buttons, goes to the base class. Otherwise the window system takes over the drag, so
    // no move events need handling here. Presses on the tool buttons are taken by the buttons and
    // do not start a move.
    if (event->button() == Qt::LeftButton && window()->windowHandle()) {
        window()->windowHandle()->startSystemMove();
        return;
    }
    QWidget::mousePressEvent(event);
}

// Returns the same constants the constructor draws with, so a change of size or colour reaches
// both.
QList<MaterialIconRequest> TitleBar::firstFrameIcons() {
    return {kMenuIcon, kCloseIcon};
}

// The pictures the constructor loads. The menu entries' pictures are left out because they are
// read only when the menu first opens.
QList<AssetPicture> TitleBar::firstFramePictures() {
    return {{kAppPicture, {}, std::nullopt},
            {kMinimisePicture, {}, std::nullopt},
            {kRestorePicture, {}, std::nullopt}};
}
