/*
 * Keeps the full text apart from the shown one and cuts it afresh whenever the text or the width
 * changes, so widening the label brings letters back.
 */
#include "components/elided_label.h"

#include <QResizeEvent>

namespace {
// More than any width shows; the rest is never measured.
constexpr qsizetype kLongestShown = 500;
}  // namespace

ElidedLabel::ElidedLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void ElidedLabel::setFullText(const QString& text) {
    full_ = text;
    setToolTip(text.left(kLongestShown));
    elide();
}

void ElidedLabel::resizeEvent(QResizeEvent* event) {
    QLabel::resizeEvent(event);
    elide();
}

void ElidedLabel::elide() {
    const QString shown = full_.left(kLongestShown);
    // A text cut at 500 characters gets its "…" even where the width would hold them.
    setText(fontMetrics().elidedText(shown.size() < full_.size() ? shown + QChar(0x2026) : shown,
                                     Qt::ElideRight, std::max(1, contentsRect().width())));
}
