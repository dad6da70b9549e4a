#include "app/navigator_setup.h"

#include <QLabel>
#include <QMovie>

#include "app/my_app.h"
#include "auth/mobile_syncer.h"
#include "navigation/widget_navigator.h"
#include "platform/asset_paths.h"
#include "platform/tray_icon.h"
#include "views/cart/payment_dialog.h"
#include "views/dashboard/anchor.h"

namespace {
// The animated printing picture, `width` pixels wide.
QWidget* printingPicture(int width) {
    auto* label = new QLabel;
    label->setObjectName(QStringLiteral("printingPicture"));
    auto* movie = new QMovie(assetPath(QStringLiteral("printing.gif")), QByteArray(), label);
    movie->jumpToFrame(0);
    const QSize frame =
        movie->frameRect().size().isEmpty() ? QSize(1, 1) : movie->frameRect().size();
    movie->setScaledSize(QSize(width, width * frame.height() / std::max(1, frame.width())));
    label->setMovie(movie);
    label->setFixedSize(movie->scaledSize());
    movie->start();
    return label;
}
}  // namespace

void setUpNavigator(WidgetNavigator& navigator, const LinkingServices& linking,
                    const PageServices& pages, const TrayIcon& tray) {
    navigator.registerRoot(
        Navigator::kShellRoot, [&pages] { return new Anchor(pages); }, true);
    // After a logout the linking screen stands alone; without a tray icon, though, the title
    // bar is the only way left to close or move the window, so it stays.
    navigator.registerRoot(Navigator::kLinkingRoot, [&linking, &tray]() -> QWidget* {
        if (tray.isAvailable()) {
            return new MobileSyncer(linking);
        }
        return createStartPage(linking);
    });

    // While a receipt prints: on the usual dimmed backdrop; the test page's on a faint grey.
    navigator.registerOverlay(
        OverlayRequest::ReceiptPrinting, [] { return printingPicture(100); },
        OverlayStyle{true, QColor(0, 0, 0, 0x8A)});
    navigator.registerOverlay(
        OverlayRequest::TestPagePrinting, [] { return printingPicture(90); },
        OverlayStyle{true, QColor(128, 128, 128, 30)});

    registerPaymentDialog(navigator);
}
