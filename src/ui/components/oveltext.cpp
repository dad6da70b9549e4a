/*
 * Keeps a line edit and a shared controller holding the same text and cursor. Typing and caret
 * moves in the field are written to the controller, and the controller's change signal is read
 * back into the field. Both directions share one flag, raised while either side is being written,
 * so a change does not echo back to where it came from.
 */
#include "components/oveltext.h"

#include <QLabel>
#include <QVBoxLayout>

#include "controllers/text_editing_controller.h"

Oveltext::Oveltext(OveltextBorder border, std::shared_ptr<TextEditingController> controller,
                   OveltextOptions options, QWidget* parent)
    : QWidget(parent), controller_(std::move(controller)) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    if (options.labelText) {
        label_ = new QLabel(QStringLiteral(" ") + *options.labelText, this);
        label_->setStyleSheet(QStringLiteral("color: grey;"));
        layout->addWidget(label_);
    }
    field_ = new QLineEdit(this);
    field_->setPlaceholderText(options.hintText);
    field_->setInputMethodHints(options.isNumber ? Qt::ImhFormattedNumbersOnly : Qt::ImhNone);
    // The border colour is written with its alpha, so the default grey at width 1 gives "1px solid
    // #ffbdbdbd".
    field_->setStyleSheet(QStringLiteral("QLineEdit { background: white; border: %1px solid %2;"
                                         " border-radius: 6px; padding: 6px 8px; }")
                              .arg(border.width)
                              .arg(border.color.alpha() == 0 ? QStringLiteral("transparent")
                                                             : border.color.name(QColor::HexArgb)));
    layout->addWidget(field_);

    // Fills the field before any signal is connected, so the controller's existing text wins over
    // the empty field.
    pullFromController();
    connect(controller_.get(), &TextEditingController::changed, this,
            &Oveltext::pullFromController);
    connect(field_, &QLineEdit::textEdited, this, [this](const QString& text) {
        // Text and cursor go over in two calls; a pull between them could move the caret to the
        // controller's old position.
        pushing_ = true;
        controller_->setText(text);
        controller_->setCursor(field_->cursorPosition());
        pushing_ = false;
    });
    connect(field_, &QLineEdit::cursorPositionChanged, this, [this](int, int position) {
        if (pushing_)
            return;
        pushing_ = true;
        controller_->setCursor(position);
        pushing_ = false;
    });
}

void Oveltext::pullFromController() {
    if (pushing_)
        return;
    pushing_ = true;
    // Setting equal text again would still drop the selection and undo history.
    if (field_->text() != controller_->text())
        field_->setText(controller_->text());
    field_->setCursorPosition(static_cast<int>(controller_->cursor()));
    pushing_ = false;
}
