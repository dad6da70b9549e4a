/*
 * Builds the tray's context menu as a fixed list in which one shared separator value is copied
 * between the entries, so the empty key occurs several times and identifies no entry.
 */
#include "platform/tray_icon.h"

QList<TrayMenuEntry> trayMenuEntries() {
    const QString normal = QStringLiteral("normal");
    const TrayMenuEntry separator{{}, {}, QStringLiteral("separator")};
    return {
        {QStringLiteral("home_window"), QStringLiteral("Home"), normal},
        separator,
        {QStringLiteral("sales_window"), QStringLiteral("Sales History"), normal},
        separator,
        {QStringLiteral("statistics_window"), QStringLiteral("Statistics"), normal},
        separator,
        {QStringLiteral("logout_window"), QStringLiteral("Log out"), normal},
        separator,
        {QStringLiteral("exit_app"), QStringLiteral("Exit App"), normal},
    };
}
