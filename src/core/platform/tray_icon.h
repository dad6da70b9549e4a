#pragma once

#include <QList>
#include <QObject>
#include <QString>

struct TrayMenuEntry {
    QString key;    // empty for a separator
    QString label;  // empty for a separator
    QString kind;   // "normal" or "separator"
};

// The tray's context menu: five keyed entries, each but the last followed by a separator.
QList<TrayMenuEntry> trayMenuEntries();

// The system-tray icon with its context menu. The real one wraps the system tray; where the
// system offers none, isAvailable() is false and nothing is shown.
class TrayIcon : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    virtual bool isAvailable() const = 0;
    virtual void setIcon(const QString& path) = 0;
    virtual void setMenu(const QList<TrayMenuEntry>& entries) = 0;
    virtual void popUpMenu() = 0;

  Q_SIGNALS:
    void pressed(Qt::MouseButton button);
    void entryClicked(const QString& key);
};
