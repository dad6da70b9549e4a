/*
 * Builds a small confirmation panel whose buttons each close the dialog through the navigator.
 * Cancel stops there, while Ok and the optional Preview go through closeThen, which runs the
 * caller's callback once the close call has returned. The panel prints nothing itself; what
 * happens next is entirely up to the callbacks it was given.
 */
#include "views/orders/reprint_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/navigator.h"
#include "styles/colors.h"

namespace {
// Closes the dialog, then runs `action`; closing may delete the dialog, so the action is a
// copy.
void closeThen(Navigator& navigator, DialogHandle dialog, const std::function<void()>& action) {
    // `action` refers to the function held inside the clicked button's connection, so it would go
    // away together with that button.
    const auto copy = action;
    navigator.close(dialog);
    // An empty callback is accepted, and the button then just closes the dialog.
    if (copy) {
        copy();
    }
}
}  // namespace

ReprintDialog::ReprintDialog(DialogHandle handle, Navigator& navigator,
                             std::function<void()> confirmed, std::function<void()> preview,
                             QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("reprintDialog"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);  // the dialog card frames it
    layout->addWidget(new QLabel(QStringLiteral("Confirm to print a Receipt?"), this));

    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    QPushButton* look = nullptr;
    if (preview) {
        look = new QPushButton(QStringLiteral("Preview"), this);
    }
    auto* ok = new QPushButton(QStringLiteral("Ok"), this);
    // The search goes by parent, not by layout, so the buttons are found although none has been
    // laid out yet. A button created below this loop would keep the default look.
    for (QPushButton* button : findChildren<QPushButton*>()) {
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setStyleSheet(QStringLiteral("QPushButton { color: %1; padding: 6px 12px; }")
                                  .arg(AppPalette::primary().name()));
    }
    buttons->addWidget(cancel);
    if (look) {
        buttons->addWidget(look);
        connect(look, &QPushButton::clicked, this,
                [&navigator, handle, preview = std::move(preview)] {
                    closeThen(navigator, handle, preview);
                });
    }
    buttons->addWidget(ok);
    layout->addLayout(buttons);

    connect(cancel, &QPushButton::clicked, this, [&navigator, handle] { navigator.close(handle); });
    connect(ok, &QPushButton::clicked, this,
            [&navigator, handle, confirmed = std::move(confirmed)] {
                closeThen(navigator, handle, confirmed);
            });
}
