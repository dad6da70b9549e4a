/*
 * Shows the progress of a linking session as one of three panels in a stack: the code to scan, the
 * account found, or the failure. The session's changed signal leads to redraw, which chooses the
 * panel, while updates from the controllers only refresh the found panel's contents. The found and
 * failed panels are built on first need, so their redraw methods return early until then. The
 * notice about unsent sales sits outside the stack and follows the queue alone.
 */
#include "auth/mobile_syncer.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent>

#include "auth/linking_session.h"
#include "components/network_image.h"
#include "components/ovelbtn.h"
#include "components/qr_code_view.h"
#include "components/swinging_balls.h"
#include "controllers/loader_status_controller.h"
#include "controllers/registry.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "helpers/device_connection_helper.h"
#include "platform/asset_paths.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "sync/sale_queue_status.h"
#include "sync/unlink_flow.h"

namespace {
constexpr int kPhotoSide = 80;
constexpr int kButtonSide = 56;
// Used by both the button and firstFrameIcons, so the two cannot drift apart when the icon
// changes.
const MaterialIconRequest kRegenerateIcon{QStringLiteral("autorenew"), AppPalette::action(), 28};

// The poster picture, covering its box. It is decoded on a worker thread while the rest of
// the screen is built; the first paint waits for it, so it never shows late.
class Poster : public QWidget {
  public:
    // The worker gets its own copy of the path and never touches the widget, so the poster may be
    // deleted while decoding still runs. It makes a QImage because a QPixmap belongs to the GUI
    // thread.
    explicit Poster(QWidget* parent)
        : QWidget(parent),
          image_(QtConcurrent::run(
              [path = assetPath(QStringLiteral("poster2.jpg"))] { return QImage(path); })) {
        setFixedWidth(MobileSyncer::kPosterWidth);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        // Blocks until the worker has finished; later paints get the stored result at once. The
        // copy shares its pixels, so taking it on every paint is cheap.
        const QImage image = image_.result();
        // A file that is absent or cannot be decoded gives a null image, and the box is filled
        // with the primary colour instead.
        if (image.isNull()) {
            painter.fillRect(rect(), AppPalette::primary());
            return;
        }
        // Scales until both sides cover the box, then centres the picture so that the excess is
        // cut evenly. A 1000x1000 picture in a 400x800 box becomes 800x800 and starts at x = (400
        // - 800) / 2 = -200, losing 200 pixels on the left and on the right.
        const QSizeF scaled =
            QSizeF(image.size()).scaled(QSizeF(size()), Qt::KeepAspectRatioByExpanding);
        const QRectF target(
            QPointF((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        painter.drawImage(target, image);
    }

  private:
    QFuture<QImage> image_;
};

// Changes copies of the label's own font and palette, so the family and the other colours stay as
// inherited. Word wrap makes the label's height depend on its width, which matters where it is
// added to a layout.
QLabel* centredLabel(QWidget* parent, int pixelSize, bool bold, const QColor& color) {
    auto* label = new QLabel(parent);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QFont font = label->font();
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    label->setFont(font);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}
}  // namespace

// download_ has to be initialised before session_, because the session's callback copies it;
// members are initialised in their order of declaration, not in the order written here. The copied
// shared pointer keeps the helper alive for as long as the callback exists.
MobileSyncer::MobileSyncer(const LinkingServices& services, QWidget* parent)
    : QWidget(parent),
      user_(Registry::get<UserController>()),
      store_(Registry::get<StoreController>()),
      loader_(Registry::get<LoaderStatusController>()),
      queue_(Registry::get<SaleQueueStatus>()),
      download_(std::make_shared<DeviceConnectionHelper>(services.download)),
      session_(new LinkingSession({services.cloud, services.binding, services.preferences,
                                   [download = download_](QString linkId) {
                                       return download->getConnectedDeviceDetails(
                                           std::move(linkId));
                                   }},
                                  this)) {
    setAutoFillBackground(true);
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(new Poster(this));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("linkPanel"));
    // The id selector limits the background and border to this frame; a bare rule would also reach
    // the widgets inside it.
    panel->setStyleSheet(QStringLiteral("#linkPanel { background: white; border: 2px solid %1; }")
                             .arg(AppPalette::primary().name()));
    row->addWidget(panel, 1);
    auto* panelColumn = new QVBoxLayout(panel);
    states_ = new QStackedWidget(panel);
    // This stretch and the one after the notice centre the stack and the notice together. The
    // notice is added to the panel, not to the stack, so it can show beside whichever state is
    // current.
    panelColumn->addStretch();
    panelColumn->addWidget(states_);
    unsent_ = centredLabel(panel, 14, true, QColor(0xC6, 0x28, 0x28));
    unsent_->setObjectName(QStringLiteral("unsentNotice"));
    panelColumn->addWidget(unsent_);
    panelColumn->addStretch();

    // Searching: the code as a QR code.
    auto* searching = new QWidget(states_);
    auto* searchColumn = new QVBoxLayout(searching);
    searchColumn->setSpacing(16);
    OvelbtnStyle generateStyle;
    generateStyle.width = 150;
    generateStyle.borderRadius = 40;
    generate_ = new Ovelbtn(
        QStringLiteral("Generate Code"), [this] { session_->generateRandomCodeAndCheck(); },
        generateStyle, searching);
    searchColumn->addWidget(generate_, 0, Qt::AlignHCenter);
    // While the code is being got: what holds it back (no connection, a refused sign-in).
    waiting_ = centredLabel(searching, 16, false, QColor(0x42, 0x42, 0x42));
    waiting_->setObjectName(QStringLiteral("codeNotice"));
    searchColumn->addWidget(waiting_);
    scanHeading_ = centredLabel(searching, 20, false, QColor(0x21, 0x21, 0x21));
    scanHeading_->setText(QStringLiteral("Scan the QR CODE below to Sign In"));
    searchColumn->addWidget(scanHeading_);
    qr_ = new QrCodeView(kQrSide, searching);
    searchColumn->addWidget(qr_, 0, Qt::AlignHCenter);
    scanHint_ = centredLabel(searching, 12, false, Qt::gray);
    scanHint_->setText(QStringLiteral(
        "Open Tallimo POS App on your phone and Go to Side Navigation menu -> Linked devices at "
        "the bottom of the list."));
    // Without an alignment, so the wrapped text gets the height of all its lines.
    searchColumn->addWidget(scanHint_);
    states_->addWidget(searching);
    searching_ = searching;
    // The found and failed panels are built when first shown (or asked for): most starts
    // never need them, and the first frame does not.

    regenerate_ = new QToolButton(this);
    // Belongs to no layout: resizeEvent places it over the lower right corner.
    regenerate_->setObjectName(QStringLiteral("regenerate"));
    regenerate_->setFixedSize(kButtonSide, kButtonSide);
    regenerate_->setCursor(Qt::PointingHandCursor);
    regenerate_->setIcon(materialQIcon(kRegenerateIcon));
    regenerate_->setIconSize(QSize(kRegenerateIcon.size, kRegenerateIcon.size));
    // A radius of half the side makes the square button round: 56 / 2 = 28.
    regenerate_->setStyleSheet(QStringLiteral("QToolButton { background: %1; border: none; "
                                              "border-radius: %2px; }")
                                   .arg(AppPalette::primary().name())
                                   .arg(kButtonSide / 2));
    connect(regenerate_, &QToolButton::clicked, session_, &LinkingSession::regenerate);

    // The controllers may report before the found panel exists; redrawFound then returns at once,
    // and the panel reads the current values when it is built.
    connect(session_, &LinkingSession::changed, this, &MobileSyncer::redraw);
    connect(&user_, &UserController::updated, this, &MobileSyncer::redrawFound);
    connect(&store_, &StoreController::updated, this, &MobileSyncer::redrawFound);
    connect(&loader_, &LoaderStatusController::updated, this, &MobileSyncer::redrawFound);
    connect(&queue_, &SaleQueueStatus::updated, this, &MobileSyncer::redrawUnsent);

    // Sets the first visibility of every label and button before the session starts. The session
    // is started last, so the changes it reports find the connections made and the widgets in
    // place.
    redraw();
    redrawUnsent();
    // The code and its QR code are there from the first frame on.
    session_->generateRandomCodeAndCheck();
}

MobileSyncer::~MobileSyncer() = default;

QList<MaterialIconRequest> MobileSyncer::firstFrameIcons() {
    return {kRegenerateIcon};
}

QWidget* MobileSyncer::foundPanel() {
    // Later calls return the same panel, so callers may ask for it freely. Building it does not
    // turn the stack to it: the searching panel was added first and stays current until redraw
    // chooses another.
    if (foundPanel_) {
        return foundPanel_;
    }
    // Who signs in, and the download's progress.
    foundPanel_ = new QWidget(states_);
    auto* foundColumn = new QVBoxLayout(foundPanel_);
    foundColumn->setSpacing(12);
    const QPixmap check =
        materialIcon(QStringLiteral("check_circle"), QColor(0x2E, 0x7D, 0x32), kPhotoSide);
    photo_ = new NetworkImage(QSize(kPhotoSide, kPhotoSide), check, check, foundPanel_);
    photo_->setCornerRadius(12);
    foundColumn->addWidget(photo_, 0, Qt::AlignHCenter);
    displayName_ = centredLabel(foundPanel_, 16, false, QColor(0x21, 0x21, 0x21));
    foundColumn->addWidget(displayName_);
    storeName_ = centredLabel(foundPanel_, 18, true, QColor(0x21, 0x21, 0x21));
    foundColumn->addWidget(storeName_);
    // The order of the two pages is relied on elsewhere: redrawFound and isShowingLoaderAnimation
    // take index 0 as the animation and index 1 as the message.
    loaderArea_ = new QStackedWidget(foundPanel_);
    loaderAnimation_ = new SwingingBalls(AppPalette::primary(), 40, loaderArea_);
    auto* animationBox = new QWidget(loaderArea_);
    auto* animationRow = new QHBoxLayout(animationBox);
    animationRow->addWidget(loaderAnimation_, 0, Qt::AlignCenter);
    loaderArea_->addWidget(animationBox);
    loaderMessage_ = centredLabel(loaderArea_, 14, false, QColor(0x42, 0x42, 0x42));
    loaderArea_->addWidget(loaderMessage_);
    // Fixed, so messages of different lengths do not shift the progress line below.
    loaderArea_->setFixedHeight(60);
    foundColumn->addWidget(loaderArea_);
    progress_ = centredLabel(foundPanel_, 13, false, Qt::gray);
    foundColumn->addWidget(progress_);
    states_->addWidget(foundPanel_);
    // Must come after all the labels are created: foundPanel_ is already set, so redrawFound no
    // longer returns early and uses each of them.
    redrawFound();
    return foundPanel_;
}

QWidget* MobileSyncer::failedPanel() {
    // Built once, like the found panel, and filled by redrawFailure as soon as its labels and
    // button exist.
    if (failedPanel_) {
        return failedPanel_;
    }
    // What went wrong, and a new round when that can help.
    failedPanel_ = new QWidget(states_);
    auto* failedColumn = new QVBoxLayout(failedPanel_);
    failedColumn->setSpacing(16);
    failureTitle_ = centredLabel(failedPanel_, 20, true, QColor(0xC6, 0x28, 0x28));
    failedColumn->addWidget(failureTitle_);
    failureReason_ = centredLabel(failedPanel_, 14, false, QColor(0x21, 0x21, 0x21));
    failedColumn->addWidget(failureReason_);
    OvelbtnStyle tryAgainStyle;
    tryAgainStyle.width = 150;
    tryAgainStyle.borderRadius = 40;
    tryAgain_ = new Ovelbtn(
        QStringLiteral("Try again"), [this] { session_->tryAgain(); }, tryAgainStyle, failedPanel_);
    failedColumn->addWidget(tryAgain_, 0, Qt::AlignHCenter);
    states_->addWidget(failedPanel_);
    redrawFailure();
    return failedPanel_;
}

void MobileSyncer::redraw() {
    const bool hasCode = session_->code().has_value();
    // While the code is being got there is nothing to press: the screen says what it waits for.
    const bool gettingCode = !hasCode && session_->isRegistering();
    // The session's own notice goes first, and the general text stands in only while a code is
    // being registered. With no code, registration running and no notice, the screen reads
    // "Getting this till's code..." and offers no button; with no code, no registration and no
    // notice, only the generate button is left.
    const QString notice = !session_->notice().isEmpty() ? session_->notice()
                           : gettingCode ? QStringLiteral("Getting this till's code...")
                                         : QString();
    generate_->setVisible(!hasCode && notice.isEmpty() && !gettingCode);
    waiting_->setText(notice);
    // Once there is a code the notice is hidden even if the session still has one, and the
    // heading, QR code and hint take its place.
    waiting_->setVisible(!hasCode && !notice.isEmpty());
    scanHeading_->setVisible(hasCode);
    qr_->setVisible(hasCode);
    scanHint_->setVisible(hasCode);
    if (hasCode)
        qr_->setText(*session_->code());
    // A failure outranks a found account, so a download that fails after the scan replaces the
    // found panel. The panel getters build what is missing at this point.
    if (!session_->failure().isEmpty()) {
        states_->setCurrentWidget(failedPanel());
    } else if (session_->found()) {
        states_->setCurrentWidget(foundPanel());
    } else {
        states_->setCurrentWidget(searching_);
    }
    // A panel built earlier still holds its old text, so both are refreshed on every change of the
    // session, including the one not on show.
    redrawFailure();
    redrawFound();
}

void MobileSyncer::redrawFailure() {
    if (!failedPanel_) {
        return;
    }
    // The same question decides the title and the button, so "Try again" appears only under the
    // title about the download.
    failureTitle_->setText(session_->canTryAgain()
                               ? QStringLiteral("The store could not be downloaded")
                               : QStringLiteral("This till is not set up"));
    failureReason_->setText(session_->failure());
    tryAgain_->setVisible(session_->canTryAgain());
}

void MobileSyncer::redrawFound() {
    if (!foundPanel_) {
        return;
    }
    // The user and the store must both hold an object by now, since they are read without a check.
    photo_->setUrl(user_.user.value()->photo);
    displayName_->setText(user_.user.value()->displayName);
    storeName_->setText(store_.store.value()->name);
    const QString& message = loader_.message.value();
    loaderMessage_->setText(message);
    // The wording of the message picks the page, and case counts: "loading orders" shows the
    // animation, while "Loading orders" would show as text. Changing the messages can therefore
    // change what is displayed.
    loaderArea_->setCurrentIndex(message.contains(QStringLiteral("loading")) ? 0 : 1);
    QStringList received;
    // A negative count leaves its part out, while zero is shown. With 120 products and -1 orders
    // the line is "Products received: 120"; when orders become 0, "Orders received: 0" follows
    // after three spaces.
    if (loader_.productsReceived.value() >= 0) {
        received.append(
            QStringLiteral("Products received: %1").arg(loader_.productsReceived.value()));
    }
    if (loader_.ordersReceived.value() >= 0) {
        received.append(QStringLiteral("Orders received: %1").arg(loader_.ordersReceived.value()));
    }
    progress_->setText(received.join(QStringLiteral("   ")));
}

void MobileSyncer::redrawUnsent() {
    // An empty text hides the label, so it takes no room in the column.
    const QString text = unsentAfterUnlinkText(queue_.unsentCount());
    unsent_->setText(text);
    unsent_->setVisible(!text.isEmpty());
}

QString MobileSyncer::codeNotice() const {
    // isVisibleTo answers as if this screen were shown, so it works before the window is on
    // screen. It is false while another panel is current, because the stack hides the searching
    // panel and the label with it.
    return waiting_->isVisibleTo(this) ? waiting_->text() : QString();
}

QString MobileSyncer::unsentNotice() const {
    return unsent_->isVisibleTo(this) ? unsent_->text() : QString();
}

NetworkImage* MobileSyncer::photo() {
    // Builds the panel if needed, so the pointer is valid even before an account is found; the
    // panel on show stays the same.
    foundPanel();
    return photo_;
}

QString MobileSyncer::progressText() {
    foundPanel();
    return progress_->text();
}

bool MobileSyncer::isShowingFailure() const {
    // Only looks and never builds, unlike the getters around it, which is why it can be const.
    return failedPanel_ && states_->currentWidget() == failedPanel_;
}

QString MobileSyncer::failureText() {
    // Before any failure this builds the panel and returns the session's failure text as it
    // stands, which may be empty.
    failedPanel();
    return failureReason_->text();
}

Ovelbtn* MobileSyncer::tryAgainButton() {
    failedPanel();
    return tryAgain_;
}

bool MobileSyncer::isShowingLoaderAnimation() {
    foundPanel();
    return loaderArea_->currentIndex() == 0;
}

QString MobileSyncer::loaderText() {
    foundPanel();
    return loaderMessage_->text();
}

void MobileSyncer::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Keeps the button 24 pixels from the right and bottom edges: on a 1000x700 screen it goes to
    // x = 1000 - 56 - 24 = 920 and y = 700 - 56 - 24 = 620. Raising it keeps it above the panel
    // that covers the same area, so it stays visible and clickable.
    regenerate_->move(width() - kButtonSide - 24, height() - kButtonSide - 24);
    regenerate_->raise();
}
