/*
 * Edits text and cursor together, keeping the cursor between 0 and the text's length. Calls that
 * change nothing emit no signal.
 */
#include "controllers/text_editing_controller.h"

#include <algorithm>

TextEditingController::TextEditingController(QString text, QObject* parent)
    : QObject(parent), text_(std::move(text)), cursor_(text_.size()) {}

void TextEditingController::setText(const QString& text) {
    // The cursor counts too: setting the same text with the cursor elsewhere still moves it to the
    // end.
    if (text == text_ && cursor_ == text.size()) {
        return;
    }
    text_ = text;
    cursor_ = text_.size();
    Q_EMIT changed();
}

void TextEditingController::setCursor(qsizetype cursor) {
    // In "abc", 9 becomes 3 and -1 becomes 0.
    const qsizetype bounded = std::clamp<qsizetype>(cursor, 0, text_.size());
    if (bounded == cursor_) {
        return;
    }
    cursor_ = bounded;
    Q_EMIT changed();
}

void TextEditingController::insert(const QString& text) {
    if (text.isEmpty()) {
        return;
    }
    text_.insert(cursor_, text);
    cursor_ += text.size();
    Q_EMIT changed();
}

void TextEditingController::backspace() {
    if (cursor_ == 0) {
        return;
    }
    text_.remove(cursor_ - 1, 1);
    --cursor_;
    Q_EMIT changed();
}
