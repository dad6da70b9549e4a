#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <functional>

// What core asks of the screens: dialogs, overlays, floating notifications and replacing
// the whole screen stack. The widget implementation lives in the ui library; tests record.
struct DialogRequest {
    // Which dialog: "message" (title over message, no buttons) is always there; other kinds
    // ("payment", "confirm_logout", ...) are registered by the screens that provide them.
    QString kind;
    QString title;
    QString message;
    QVariantMap arguments;
    // A click outside the dialog closes it.
    bool dismissible = true;
    // Screens that open their own dialogs pass a builder of the dialog's widget (a QWidget,
    // typed QObject so core stays free of widgets); core code leaves it empty and uses kind.
    std::function<QObject*()> content;
};

struct Notification {
    QString title;
    QString message;
    QColor background;
    QColor foreground;
};

class Navigator : public QObject {
    Q_OBJECT
  public:
    // Root screens that replaceRoot() knows.
    static inline const QString kShellRoot = QStringLiteral("shell");
    static inline const QString kLinkingRoot = QStringLiteral("linking");

    using QObject::QObject;

    virtual void showDialog(const DialogRequest& request) = 0;
    // A full-window overlay that the user cannot dismiss (e.g. "printing").
    virtual void showOverlay(const QString& kind) = 0;
    // Closes the topmost dialog or overlay, if any.
    virtual void closeTop() = 0;
    // Number of dialogs and overlays open.
    virtual int openCount() const = 0;
    // Replaces every screen, dialogs included, by the named root.
    virtual void replaceRoot(const QString& root) = 0;
    // A floating notification at the top of the window for 3 seconds.
    virtual void notify(const Notification& notification) = 0;

  Q_SIGNALS:
    // A dialog or overlay was closed, by the user or by closeTop().
    void closed();
};
