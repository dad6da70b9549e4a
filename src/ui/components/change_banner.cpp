/*
 * Shows a large text over the window until its timer runs out or a key or mouse press comes
 * anywhere in the application. The press is watched through a filter on qApp, not consumed. Both
 * ways out end in deleteLater(), so the banner frees itself.
 */
#include "components/change_banner.h"

#include <QApplication>
#include <QEvent>

#include "styles/colors.h"

ChangeBanner::ChangeBanner(const QString& text, QWidget* window) : QLabel(text, window) {
    setObjectName(QStringLiteral("changeBanner"));
    setAlignment(Qt::AlignCenter);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setStyleSheet(QStringLiteral("QLabel#changeBanner { background: %1; color: white; "
                                 "border-radius: 16px; padding: 24px 48px; font-size: 44px; "
                                 "font-weight: bold; }")
                      .arg(AppPalette::primary().name()));
    timer_.setSingleShot(true);
    timer_.setInterval(kShownMs);
    connect(&timer_, &QTimer::timeout, this, &QObject::deleteLater);
    timer_.start();
    qApp->installEventFilter(this);
    // Armed once the event loop runs again, so a press still being handled while the banner is
    // built cannot dismiss it.
    QTimer::singleShot(0, this, [this] { armed_ = true; });
    place();
    show();
    raise();
}

void ChangeBanner::place() {
    adjustSize();
    if (const QWidget* window = parentWidget()) {
        move((window->width() - width()) / 2, (window->height() - height()) / 3);
    }
}

bool ChangeBanner::eventFilter(QObject*, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::MouseButtonPress:
            if (armed_) {
                armed_ = false;
                // Hidden at once, as deleteLater() waits for the event loop.
                hide();
                deleteLater();
            }
            break;
        default:
            break;
    }
    return false;  // the key or click goes on where it was meant to
}
