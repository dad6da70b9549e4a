/*
 * Encodes a text into a module matrix when it changes and paints that matrix centred on white; an
 * empty matrix leaves a plain white square.
 */
#include "components/qr_code_view.h"

#include <QPainter>

namespace {
// At least this many light modules around the code, so phone cameras find its edges.
constexpr int kQuietModules = 2;
}  // namespace

QrCodeView::QrCodeView(int side, QWidget* parent) : QWidget(parent) {
    setFixedSize(side, side);
}

void QrCodeView::setText(const QString& text) {
    if (text == text_)
        return;
    text_ = text;
    matrix_ = encodeQrCode(text);
    update();
}

void QrCodeView::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), Qt::white);
    if (matrix_.isEmpty())
        return;
    const int side = std::min(width(), height());
    // Whole pixels keep the modules equally sharp: side 200 with 25 modules gives 200 / 29 = 6
    // pixels each, a 150 pixel code and margins of 25.
    const int cell = std::max(1, side / (matrix_.size + 2 * kQuietModules));
    const int offsetX = (width() - cell * matrix_.size) / 2;
    const int offsetY = (height() - cell * matrix_.size) / 2;
    for (int y = 0; y < matrix_.size; ++y) {
        for (int x = 0; x < matrix_.size; ++x) {
            if (matrix_.isDark(x, y))
                painter.fillRect(offsetX + x * cell, offsetY + y * cell, cell, cell, Qt::black);
        }
    }
}
