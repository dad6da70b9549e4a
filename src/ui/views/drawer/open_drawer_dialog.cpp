/*
 * Builds the dialog that asks why the drawer is opened. It hands the navigator a request whose
 * content callback makes the widgets once it is called with the dialog's handle. The reason
 * buttons, the Open button and Enter in the text field all end in one lambda, which closes the
 * dialog and passes the reason to the caller's `open`.
 */
#include "views/drawer/open_drawer_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

#include "components/ovelbtn.h"
#include "platform/navigator.h"
#include "styles/colors.h"

QStringList openDrawerReasons() {
    return {QStringLiteral("Change for a customer"), QStringLiteral("Checking the cash"),
            QStringLiteral("Correcting a sale")};
}

void showOpenDrawerDialog(Navigator& navigator, std::function<void(QString reason)> open) {
    WidgetDialogRequest request;
    request.name = kOpenDrawerDialog;
    request.title = QStringLiteral("Open drawer");
    // The callback and the buttons run later than this function, so they hold a pointer that turns
    // null when the navigator is destroyed.
    QPointer<Navigator> guarded(&navigator);
    request.content = [guarded, open = std::move(open)](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(
            new QLabel(QStringLiteral("Why is the drawer opened without a sale?"), body));
        // Each button keeps its own copy of this lambda, and with it the handle and `open`. A
        // blank reason such as "  " leaves the dialog open, while " Float " closes it and reports
        // "Float".
        const auto openFor = [guarded, handle, open](const QString& reason) {
            if (reason.trimmed().isEmpty()) {
                return;
            }
            if (guarded) {
                guarded->close(handle);
            }
            open(reason.trimmed());
        };
        OvelbtnStyle style;
        style.backgroundColor = AppPalette::secondary();
        style.labelColor = AppPalette::primary();
        style.height = 40;
        for (const QString& reason : openDrawerReasons()) {
            auto* button = new Ovelbtn(
                reason, [openFor, reason] { openFor(reason); }, style, body);
            column->addWidget(button);
        }
        auto* other = new QLineEdit(body);
        other->setObjectName(QStringLiteral("reason"));
        other->setPlaceholderText(QStringLiteral("Other reason"));
        column->addWidget(other);
        OvelbtnStyle openStyle;
        openStyle.backgroundColor = AppPalette::primary();
        openStyle.height = 40;
        auto* openButton = new Ovelbtn(
            QStringLiteral("Open"), [openFor, other] { openFor(other->text()); }, openStyle, body);
        openButton->setObjectName(QStringLiteral("open"));
        QObject::connect(other, &QLineEdit::returnPressed, other,
                         [openFor, other] { openFor(other->text()); });
        column->addWidget(openButton);
        body->setMinimumWidth(320);
        return body;
    };
    navigator.show(request);
}
