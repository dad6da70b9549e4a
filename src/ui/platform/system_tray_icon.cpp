/*
 * Turns clicks on a QSystemTrayIcon into pressed signals and menu choices into entryClicked
 * signals. The first setIcon creates the icon; the menu is kept apart from it and opens through
 * popUpMenu.
 */
#include "platform/system_tray_icon.h"

#include <QCursor>

SystemTrayIcon::SystemTrayIcon(QObject* parent) : TrayIcon(parent) {}

bool SystemTrayIcon::isAvailable() const {
    return QSystemTrayIcon::isSystemTrayAvailable();
}

void SystemTrayIcon::setIcon(const QString& path) {
    // Created and connected once, so later calls change the picture without doubling the signals.
    if (!icon_) {
        icon_ = std::make_unique<QSystemTrayIcon>();
        connect(icon_.get(), &QSystemTrayIcon::activated, this,
                [this](QSystemTrayIcon::ActivationReason reason) {
                    // Trigger is a plain click and Context a right click; other reasons, such as a
                    // double click, emit nothing.
                    if (reason == QSystemTrayIcon::Trigger) {
                        Q_EMIT pressed(Qt::LeftButton);
                    } else if (reason == QSystemTrayIcon::Context) {
                        Q_EMIT pressed(Qt::RightButton);
                    }
                });
    }
    icon_->setIcon(QIcon(path));
    if (isAvailable()) {
        icon_->show();
    }
}

void SystemTrayIcon::setMenu(const QList<TrayMenuEntry>& entries) {
    // Replacing the menu deletes the old one with its actions and their connections.
    menu_ = std::make_unique<QMenu>();
    for (const TrayMenuEntry& entry : entries) {
        if (entry.kind == QStringLiteral("separator")) {
            menu_->addSeparator();
            continue;
        }
        QAction* action = menu_->addAction(entry.label);
        // The key is copied because the entries may be gone when the action is triggered.
        connect(action, &QAction::triggered, this,
                [this, key = entry.key] { Q_EMIT entryClicked(key); });
    }
    // The menu opens on a left press only (answered by the root screen), so the system's
    // right-click menu is not attached.
}

void SystemTrayIcon::popUpMenu() {
    if (menu_) {
        menu_->popup(QCursor::pos());
    }
}
