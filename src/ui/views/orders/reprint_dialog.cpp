#include "views/orders/reprint_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controllers/registry.h"
#include "platform/navigator.h"
#include "styles/colors.h"

ReprintDialog::ReprintDialog(DialogHandle handle, std::function<void()> confirmed, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reprintDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);  // the dialog card frames it
    layout->addWidget(new QLabel(QStringLiteral("Confirm to print a Receipt?"), this));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    for (QPushButton* button : {cancel, ok}) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; }")
                                  .arg(AppPalette::primary().name()));
    }
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this,
            [handle] { Registry::get<Navigator>().close(handle); });
    connect(ok, &QPushButton::clicked, this, [handle, confirmed = std::move(confirmed)] {
        // Closing may delete this dialog; the action was copied into the lambda.
        const auto action = confirmed;
        Registry::get<Navigator>().close(handle);
        if (action) {
            action();
        }
    });
}
