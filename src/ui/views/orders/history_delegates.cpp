/*
 * Paints the cells of the sales table and turns taps in its actions cell into signals. Both
 * delegates draw their cells themselves and finish with the same row line, so the line runs on
 * from cell to cell. The actions delegate paints its pictures and tests taps with the same three
 * rectangles, so a picture moves together with the area that answers for it. Whether a row is a
 * return is asked from the model both when painting and when tapped, and the two uses have to
 * agree.
 */
#include "views/orders/history_delegates.h"

#include <QMouseEvent>
#include <QPainter>

#include "components/fitting_label.h"
#include "history/history_columns.h"
#include "platform/asset_paths.h"
#include "styles/colors.h"
#include "styles/icons.h"
#include "views/orders/history_table_model.h"

namespace {
constexpr int kCellPadding = 4;
const QColor kRowLine(0xE0, 0xE0, 0xE0);

// The installed picture, or the matching icon when the asset is missing.
QPixmap picture(const QString& asset, const QString& icon, int size) {
    QPixmap pixmap(assetPath(asset));
    if (pixmap.isNull()) {
        return materialIcon(icon, AppPalette::primary(), size);
    }
    // Keeps the picture's proportions, so one that is not square comes out smaller than `size` on
    // one side: 48 by 24 at size 24 becomes 24 by 12.
    return pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}
}  // namespace

int HistoryCellDelegate::widthFor(const QFontMetrics& metrics, const QString& text) {
    // Adds back the padding that paint takes off both sides, with one pixel spare: a 60 pixel text
    // asks for 60 + 8 + 1 = 69, and paint then has 61 to draw in.
    return metrics.horizontalAdvance(text) + 2 * kCellPadding + 1;
}

void HistoryCellDelegate::paintRowLine(QPainter* painter, const QStyleOptionViewItem& option) {
    painter->save();
    painter->setPen(kRowLine);
    painter->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    painter->restore();
}

void HistoryCellDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    // One column reports for the whole row, so a repaint of all its cells makes one call; a view
    // on another kind of model reports nothing.
    if (index.column() == 0) {
        if (const auto* model = qobject_cast<const HistoryTableModel*>(index.model())) {
            model->noteRowDrawn(index.row());
        }
    }
    const QRect textRect = option.rect.adjusted(kCellPadding, 0, -kCellPadding, 0);
    const QString shown = index.data(Qt::DisplayRole).toString();
    painter->save();
    QString text;
    if (history::isAmountColumn(index.column())) {
        // An amount wider than its column is drawn smaller, never cut.
        painter->setFont(fontToFit(option.font, shown, textRect.width()));
        text = shown;
    } else {
        text = option.fontMetrics.elidedText(shown, Qt::ElideRight, textRect.width());
    }
    const QVariant colour = index.data(Qt::ForegroundRole);
    painter->setPen(colour.canConvert<QColor>() ? colour.value<QColor>()
                                                : option.palette.color(QPalette::Text));
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter, text);
    painter->restore();
    paintRowLine(painter, option);
}

HistoryActionsDelegate::HistoryActionsDelegate(QObject* parent)
    : HistoryCellDelegate(parent),
      basket_(picture(QStringLiteral("shopping-basket.png"), QStringLiteral("shopping_basket"),
                      kIconSize)),
      printer_(picture(QStringLiteral("printer.png"), QStringLiteral("print"), kIconSize)),
      return_(materialIcon(QStringLiteral("assignment_return"), AppPalette::primary(), kIconSize)) {
}

namespace {
constexpr int kIconGap = 6;

// The picture `slot` places from the centre (-1 left, 0 centre, 1 right).
QRect iconRect(const QRect& cell, int slot) {
    const QPoint centre = cell.center();
    const int size = HistoryActionsDelegate::kIconSize;
    // One step is 24 + 6 = 30 pixels: with the centre at x = 50 the pictures start at 8, 38 and
    // 68, and the last ends before 92. A cell under 84 pixels wide would let them run into its
    // neighbours.
    return {centre.x() - size / 2 + slot * (size + kIconGap), centre.y() - size / 2, size, size};
}
}  // namespace

QRect HistoryActionsDelegate::basketRect(const QRect& cell) {
    return iconRect(cell, -1);
}

QRect HistoryActionsDelegate::printerRect(const QRect& cell) {
    return iconRect(cell, 0);
}

QRect HistoryActionsDelegate::returnRect(const QRect& cell) {
    return iconRect(cell, 1);
}

void HistoryActionsDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                   const QModelIndex& index) const {
    // A return's row has its receipt to reprint, and nothing to return or add to the cart.
    painter->drawPixmap(printerRect(option.rect), printer_);
    if (!index.data(HistoryTableModel::kReturnRowRole).toBool()) {
        painter->drawPixmap(basketRect(option.rect), basket_);
        painter->drawPixmap(returnRect(option.rect), return_);
    }
    paintRowLine(painter, option);
}

bool HistoryActionsDelegate::editorEvent(QEvent* event, QAbstractItemModel*,
                                         const QStyleOptionViewItem& option,
                                         const QModelIndex& index) {
    if (event->type() != QEvent::MouseButtonRelease) {
        return false;
    }
    const auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) {
        return false;
    }
    const QPoint at = mouse->position().toPoint();
    if (printerRect(option.rect).contains(at)) {
        Q_EMIT printerTapped(index.row());
        return true;
    }
    // Asked after the printer, which works on both kinds of row, and before the two pictures that
    // a return's row does not draw; otherwise a tap on its empty space would still be reported.
    if (index.data(HistoryTableModel::kReturnRowRole).toBool()) {
        return false;
    }
    if (basketRect(option.rect).contains(at)) {
        Q_EMIT basketTapped(index.row());
        return true;
    }
    if (returnRect(option.rect).contains(at)) {
        Q_EMIT returnTapped(index.row());
        return true;
    }
    return false;
}
