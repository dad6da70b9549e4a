#include "views/orders/reprint_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "controllers/registry.h"
#include "platform/navigator.h"
#include "views/orders/dialog_title.h"

ReprintDialog::ReprintDialog(std::function<void()> confirmed, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("reprintDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(historyDialogTitle(QStringLiteral("Print Receipt"), this));
    layout->addWidget(new QLabel(QStringLiteral("Confirm to print a Receipt?"), this));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    cancel->setFlat(true);
    ok->setFlat(true);
    buttons->addWidget(cancel);
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [] { Registry::get<Navigator>().closeTop(); });
    connect(ok, &QPushButton::clicked, this, [confirmed = std::move(confirmed)] {
        // Closing may delete this dialog; the action was copied into the lambda.
        const auto action = confirmed;
        Registry::get<Navigator>().closeTop();
        if (action) {
            action();
        }
    });
}
