/*
 * Builds the confirmation dialog as a request that the navigator shows. The shorter overload wraps
 * its callback and hands over to the longer one, which fills in the name, the title and a factory
 * for the content. The factory builds the message and both buttons once it is given the dialog's
 * handle, and the button handlers keep that handle for later.
 */
#include "components/confirmation_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include "components/ovelbtn.h"
#include "platform/navigator.h"
#include "styles/colors.h"

void showConfirmation(Navigator& navigator, const QString& title, const QString& message,
                      std::function<void()> confirm) {
    // The handle is dropped here, so a callback passed to this overload has no means of closing
    // the dialog.
    showConfirmation(navigator, kConfirmLogoutDialog, title, message,
                     [confirm = std::move(confirm)](DialogHandle) { confirm(); });
}

void showConfirmation(Navigator& navigator, const QString& name, const QString& title,
                      const QString& message, std::function<void(DialogHandle)> confirm) {
    WidgetDialogRequest request;
    request.name = name;
    request.title = title;
    // The Cancel handler runs long after this function has returned; the QPointer turns null if
    // the navigator has been destroyed by then.
    QPointer<Navigator> guarded(&navigator);
    request.content = [message, confirm = std::move(confirm),
                       guarded](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(20);
        auto* line = new QLabel(message, body);
        line->setWordWrap(true);
        column->addWidget(line);
        auto* row = new QHBoxLayout;
        row->setSpacing(12);
        OvelbtnStyle confirmStyle;
        confirmStyle.backgroundColor = AppPalette::action();
        confirmStyle.borderRadius = 40;
        auto* confirmButton = new Ovelbtn(
            QStringLiteral("Confirm"), [confirm, handle] { confirm(handle); }, confirmStyle, body);
        OvelbtnStyle cancelStyle;
        cancelStyle.backgroundColor = AppPalette::secondary();
        cancelStyle.borderRadius = 40;
        cancelStyle.labelColor = AppPalette::primary();
        auto* cancelButton = new Ovelbtn(
            QStringLiteral("Cancel"),
            [guarded, handle] {
                if (guarded)
                    guarded->close(handle);
            },
            cancelStyle, body);
        confirmButton->setObjectName(QStringLiteral("confirm"));
        cancelButton->setObjectName(QStringLiteral("cancel"));
        // Equal stretch halves the row: at the minimum width of 320, less 12 of spacing, each
        // button gets about 154.
        row->addWidget(confirmButton, 1);
        row->addWidget(cancelButton, 1);
        column->addLayout(row);
        body->setMinimumWidth(320);
        return body;
    };
    navigator.show(request);
}
