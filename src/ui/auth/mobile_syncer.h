#pragma once

#include <QWidget>
#include <memory>

#include "helpers/device_connection_helper.h"
#include "styles/icons.h"

class FirestoreClient;
class LinkingSession;
class LoaderStatusController;
class LocalPreferences;
class NetworkImage;
class Ovelbtn;
class QLabel;
class QStackedWidget;
class QToolButton;
class QrCodeView;
class SaleQueueStatus;
class StoreController;
class SwingingBalls;
class UserController;

// What the linking screen works with: the cloud client that searches and registers the code,
// the preferences that keep it, and what the account download hands the account to.
struct LinkingServices {
    FirestoreClient& cloud;
    LinkBinding binding;
    LocalPreferences& preferences;
    DeviceConnectionHelper::Services download;
};

// The linking screen: the poster, and a panel with this computer's code as a QR code until
// the phone has linked it; then who is signing in and how far the download is (with the
// counts of products and orders received). What stops linking is said in its place: a
// failed download with "Try again", or a cloud project setting that is missing or
// malformed. Sales an earlier link left unsent are named under the panel: they go once the
// till is linked to its store again. The round button at the lower right restarts the search.
class MobileSyncer : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kPosterWidth = 500;
    static constexpr int kQrSide = 200;
    // The icons of its first frame, as it draws them (for the icon warm-up).
    static QList<MaterialIconRequest> firstFrameIcons();

    explicit MobileSyncer(const LinkingServices& services, QWidget* parent = nullptr);
    ~MobileSyncer() override;

    LinkingSession& session() { return *session_; }
    // The account download the session starts once the link is found.
    DeviceConnectionHelper& download() { return *download_; }
    QrCodeView* qrCode() const { return qr_; }
    QToolButton* regenerateButton() const { return regenerate_; }
    // The found panel's parts (tests; asking builds the panel).
    NetworkImage* photo();
    bool isShowingLoaderAnimation();
    QString loaderText();
    QString progressText();
    // The failure panel (tests; asking for its parts builds it).
    bool isShowingFailure() const;
    QString failureText();
    Ovelbtn* tryAgainButton();
    // What the screen says in place of a code it is still getting; empty when hidden (tests).
    QString codeNotice() const;
    // The words about sales left unsent by an earlier link; empty when it is hidden (tests).
    QString unsentNotice() const;

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private:
    // Built on first use.
    QWidget* foundPanel();
    QWidget* failedPanel();
    void redraw();
    void redrawFound();
    void redrawFailure();
    void redrawUnsent();

    UserController& user_;
    StoreController& store_;
    LoaderStatusController& loader_;
    SaleQueueStatus& queue_;
    // Shared with a running download so that it outlives the screen until it ends.
    std::shared_ptr<DeviceConnectionHelper> download_;
    LinkingSession* session_;
    QStackedWidget* states_;
    QWidget* searching_;
    Ovelbtn* generate_;
    QLabel* waiting_;
    QLabel* scanHeading_;
    QrCodeView* qr_;
    QLabel* scanHint_;
    QWidget* foundPanel_ = nullptr;
    NetworkImage* photo_ = nullptr;
    QLabel* displayName_ = nullptr;
    QLabel* storeName_ = nullptr;
    QStackedWidget* loaderArea_ = nullptr;
    SwingingBalls* loaderAnimation_ = nullptr;
    QLabel* loaderMessage_ = nullptr;
    QLabel* progress_ = nullptr;
    QWidget* failedPanel_ = nullptr;
    QLabel* failureTitle_ = nullptr;
    QLabel* failureReason_ = nullptr;
    Ovelbtn* tryAgain_ = nullptr;
    QLabel* unsent_;
    QToolButton* regenerate_;
};
