/*
 * Two buttons and their window-wide shortcuts put the current cart aside or bring a parked one
 * back, each through a dialog. A dialog is handed over as a request whose content callback builds
 * the widgets from a handle; the choice made inside closes that handle first and then acts on the
 * parked carts. These callbacks reach the bar through a QPointer, so a choice does nothing once
 * the bar is gone. A cart picked from the list goes through resume(), which brings it back at once
 * or first asks what to do with a filled cart. Updates of either holder lead to redraw(), which
 * sets the count and the enabled states.
 */
#include "views/parked_carts/park_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "components/ovelbtn.h"
#include "controllers/cart_controller.h"
#include "money/money_format.h"
#include "platform/navigator.h"
#include "sale/parked_carts.h"
#include "styles/colors.h"
#include "text/date_time_text.h"

namespace {
OvelbtnStyle barStyle(const QColor& background, const QColor& label) {
    OvelbtnStyle style;
    style.backgroundColor = background;
    style.labelColor = label;
    style.height = 34;
    return style;
}

// "10:42" for a cart parked today; "2 Jan 10:42 (older)" for one of an earlier day.
QString parkedWhen(const QString& parkedAt, const QDate& today) {
    const std::optional<LocalMicros> at = parseLocalDateTimeText(parkedAt);
    // Text that does not parse as a date and time is shown as stored, so the row still says
    // something about when the cart was parked.
    if (!at) {
        return parkedAt;
    }
    const QDateTime local = toDateTime(*at);
    if (local.date() == today) {
        return local.toString(QStringLiteral("HH:mm"));
    }
    return local.toString(QStringLiteral("d MMM HH:mm")) + QStringLiteral(" (older)");
}

// One row of the list: a single line with 4 units parked today at 10:42 gives "10:42   1 line, 4
// units" and then the total.
QString parkedRowText(const ParkedCartRow& cart, const QDate& today) {
    const qsizetype lines = cart.lines.size();
    QString text = QStringLiteral("%1   %2 %3, %4 units   %5")
                       .arg(parkedWhen(cart.parkedAt, today))
                       .arg(lines)
                       .arg(lines == 1 ? QStringLiteral("line") : QStringLiteral("lines"))
                       .arg(sale::parkedUnits(cart))
                       .arg(money_format::display(sale::parkedTotal(cart)));
    // The note is appended after the arg() calls, so a "%1" typed into it stays as typed instead
    // of being taken for a placeholder.
    if (!cart.note.isEmpty()) {
        text += QStringLiteral("   \u201C") + cart.note + QStringLiteral("\u201D");
    }
    return text;
}
}  // namespace

ParkBar::ParkBar(ParkedCarts& parked, CartController& cart, Navigator& navigator, QWidget* parent)
    : QWidget(parent), parked_(parked), cart_(cart), navigator_(navigator) {
    setObjectName(QStringLiteral("parkBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(8);
    park_ = new Ovelbtn(
        QStringLiteral("Park (F8)"), [this] { askToPark(); },
        barStyle(AppPalette::secondary(), AppPalette::primary()), this);
    park_->setObjectName(QStringLiteral("park"));
    parkedList_ = new Ovelbtn(
        QString(), [this] { showParked(); },
        barStyle(AppPalette::secondary(), AppPalette::primary()), this);
    parkedList_->setObjectName(QStringLiteral("parked"));
    row->addWidget(park_, 1);
    row->addWidget(parkedList_, 1);

    // F8 wherever the focus is on the sale screen (the bar is shown only there).
    auto* key = new QShortcut(QKeySequence(Qt::Key_F8), this);
    key->setContext(Qt::WindowShortcut);
    connect(key, &QShortcut::activated, this, &ParkBar::askToPark);
    auto* listKey = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8), this);
    listKey->setContext(Qt::WindowShortcut);
    connect(listKey, &QShortcut::activated, this, &ParkBar::showParked);

    // Both sources matter: the parked carts change the count and the second button, the cart
    // decides whether there is anything to park.
    connect(&parked_, &Holder::updated, this, &ParkBar::redraw);
    connect(&cart_, &Holder::updated, this, &ParkBar::redraw);
    // The list button was created without a caption; this first call supplies it, along with both
    // enabled states.
    redraw();
}

void ParkBar::redraw() {
    parkedList_->setText(QStringLiteral("Parked (%1)").arg(parked_.carts().size()));
    park_->setEnabled(!cart_.cartItems.value().isEmpty());
    parkedList_->setEnabled(!parked_.carts().isEmpty());
}

void ParkBar::askToPark() {
    // The shortcut calls this directly and does not pass through the button, so its disabled state
    // is no protection here and the empty cart is checked again. The count of open dialogs keeps a
    // repeated F8 from stacking a second one.
    if (cart_.cartItems.value().isEmpty() || navigator_.openCount() > 0) {
        return;
    }
    WidgetDialogRequest request;
    request.name = kParkDialog;
    request.title = QStringLiteral("Park this sale");
    // The callback is kept in the request and runs later, so it holds a pointer that turns null
    // when the bar is destroyed, not a plain `this`.
    QPointer<ParkBar> self(this);
    request.content = [self](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        column->addWidget(new QLabel(QStringLiteral("Note (optional):"), body));
        auto* note = new QLineEdit(body);
        note->setObjectName(QStringLiteral("parkNote"));
        note->setPlaceholderText(QStringLiteral("e.g. gone for the milk"));
        note->setMaxLength(120);
        column->addWidget(note);
        // Shared by the button and by Enter in the note field, so both ways park identically. An
        // empty note is accepted.
        const auto park = [self, handle, note] {
            if (!self) {
                return;
            }
            self->navigator_.close(handle);
            self->parked_.park(note->text());
        };
        auto* confirm = new Ovelbtn(QStringLiteral("Park (Enter)"), park, {}, body);
        confirm->setObjectName(QStringLiteral("confirm"));
        column->addWidget(confirm);
        QObject::connect(note, &QLineEdit::returnPressed, body, park);
        body->setMinimumWidth(320);
        // Focus is set from the event loop, after this callback has returned the body to be placed
        // in its dialog. With the field as context, the call is dropped if the field is deleted
        // before then.
        QTimer::singleShot(0, note, [note] { note->setFocus(); });
        return body;
    };
    navigator_.show(request);
}

void ParkBar::showParked() {
    if (parked_.carts().isEmpty() || navigator_.openCount() > 0) {
        return;
    }
    WidgetDialogRequest request;
    request.name = kParkedDialog;
    request.title = QStringLiteral("Parked sales");
    QPointer<ParkBar> self(this);
    // The carts and the day are copied into the callback, so its rows all come from one state and
    // are compared with the same date.
    const QList<ParkedCartRow> carts = parked_.carts();
    const QDate today = parked_.today();
    request.content = [self, carts, today](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(12);
        auto* list = new QListWidget(body);
        list->setObjectName(QStringLiteral("parkedList"));
        for (const ParkedCartRow& cart : carts) {
            auto* item = new QListWidgetItem(parkedRowText(cart, today), list);
            // The row carries the cart's id, so the choice depends neither on the row's position
            // nor on its text.
            item->setData(Qt::UserRole, cart.id);
        }
        // The first row is preselected so that Enter works at once; the check at the top ensured
        // the copied list is not empty.
        list->setCurrentRow(0);
        list->setMinimumWidth(460);
        column->addWidget(list);
        const auto bringBack = [self, handle, list] {
            QListWidgetItem* chosen = list->currentItem();
            if (!self || !chosen) {
                return;
            }
            // The id is taken out of the row before the dialog closes, so no list item is needed
            // afterwards. Closing comes before resume() because that may open a dialog of its own
            // when the cart has lines.
            const qint64 id = chosen->data(Qt::UserRole).toLongLong();
            self->navigator_.close(handle);
            self->resume(id);
        };
        auto* resumeButton = new Ovelbtn(QStringLiteral("Resume (Enter)"), bringBack, {}, body);
        resumeButton->setObjectName(QStringLiteral("resume"));
        column->addWidget(resumeButton);
        // Activation covers Enter on a row as well as the platform's activating click, and runs
        // the same steps as the button.
        QObject::connect(list, &QListWidget::itemActivated, body, bringBack);
        QTimer::singleShot(0, list, [list] { list->setFocus(); });
        return body;
    };
    navigator_.show(request);
}

void ParkBar::resume(qint64 id) {
    // With nothing in the cart there is nothing to lose, so no question is asked.
    if (cart_.cartItems.value().isEmpty()) {
        parked_.resume(id);
        return;
    }
    WidgetDialogRequest request;
    request.name = kParkFirstDialog;
    request.title = QStringLiteral("The cart is not empty");
    QPointer<ParkBar> self(this);
    request.content = [self, id](DialogHandle handle) -> QObject* {
        auto* body = new QWidget;
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(16);
        auto* message = new QLabel(
            QStringLiteral("Park the current sale first, then bring the other one back?"), body);
        message->setWordWrap(true);
        column->addWidget(message);
        auto* row = new QHBoxLayout;
        auto* confirm = new Ovelbtn(
            QStringLiteral("Park and resume"),
            [self, handle, id] {
                if (!self) {
                    return;
                }
                self->navigator_.close(handle);
                // The order matters: the current lines are put aside, without a note, before the
                // other cart comes in. If parking reports failure, the chosen cart is not resumed
                // and stays among the parked ones.
                if (self->parked_.park(QString())) {
                    self->parked_.resume(id);
                }
            },
            {}, body);
        confirm->setObjectName(QStringLiteral("confirm"));
        OvelbtnStyle cancelStyle = barStyle(AppPalette::secondary(), AppPalette::primary());
        auto* cancel = new Ovelbtn(
            QStringLiteral("Cancel"),
            [self, handle] {
                if (self) {
                    self->navigator_.close(handle);
                }
            },
            cancelStyle, body);
        cancel->setObjectName(QStringLiteral("cancel"));
        row->addWidget(confirm, 1);
        row->addWidget(cancel, 1);
        column->addLayout(row);
        body->setMinimumWidth(360);
        // Enter confirms, as everywhere at the counter.
        for (const int enter : {int(Qt::Key_Return), int(Qt::Key_Enter)}) {
            // Return on the main block and Enter on the keypad are different keys in Qt, so each
            // gets its own shortcut. They react only while the focus is inside the body.
            auto* key = new QShortcut(QKeySequence(enter), body);
            key->setContext(Qt::WidgetWithChildrenShortcut);
            QObject::connect(key, &QShortcut::activated, confirm, &Ovelbtn::click);
        }
        // Besides marking the default choice, this brings the focus into the body, which the two
        // shortcuts above need in order to fire.
        QTimer::singleShot(0, confirm, [confirm] { confirm->setFocus(); });
        return body;
    };
    navigator_.show(request);
}
