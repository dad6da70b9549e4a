/*
 * Answers the history views' questions about a list that mixes sales with their returns. setSales
 * replaces the whole list; after that each request turns a row into either a return or a place in
 * the packed sales, and the sale is unpacked on first use. The unpacked sales and the marks of
 * drawn rows are filled in from const methods during painting and belong to one list only. The
 * queue is merely read, so a change in it shows once the views ask again.
 */
#include "views/orders/history_table_model.h"

#include "sync/sale_queue_status.h"

#include <QColor>
#include <QDebug>

#include "history/history_columns.h"
#include "history/history_texts.h"
#include "logging.h"

namespace {
// Gives for example [{productId: 7, quantity: 2}, {productId: null, quantity: 1}]; a sale without
// lines gives [].
QString lineListText(const OrderModel& sale) {
    QStringList lines;
    for (const OrderItem& item : sale.products) {
        lines << QStringLiteral("{productId: %1, quantity: %2}")
                     .arg(item.productId.value_or(QStringLiteral("null")),
                          item.quantity.value_or(QStringLiteral("null")));
    }
    return QLatin1Char('[') + lines.join(QStringLiteral(", ")) + QLatin1Char(']');
}
}  // namespace

HistoryTableModel::HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

namespace {
// More rows than any window shows at once.
constexpr size_t kUnpackedRowsKept = 512;
}  // namespace

void HistoryTableModel::setSales(OrderSelection sales,
                                 const QHash<QString, QList<ReturnPtr>>& returns) {
    beginResetModel();
    sales_ = std::move(sales);
    rows_ = history::rowsWithReturns(sales_, returns);
    // The kept sales are keyed by their place in the old list and would show under the wrong rows
    // of the new one.
    unpackedSales_.clear();
    // Sized after both lists are in place, since rowCount reads sales_ and rows_.
    drawnRows_.assign(static_cast<size_t>(rowCount({})), false);
    endResetModel();
}

OrderPtr HistoryTableModel::saleAt(int row) const {
    const std::optional<qsizetype> index = saleIndexOf(row);
    if (!index) {
        return nullptr;
    }
    if (const auto kept = unpackedSales_.find(*index); kept != unpackedSales_.end()) {
        return kept->second;
    }
    // The store is emptied as a whole rather than sale by sale: at 512 kept sales the next new one
    // clears them and becomes the first, and rows still on screen are unpacked again when asked
    // for.
    if (unpackedSales_.size() >= kUnpackedRowsKept) {
        unpackedSales_.clear();
    }
    OrderPtr sale = sales_.at(*index);
    if (sale) {
        unpackedSales_.emplace(*index, sale);
    }
    return sale;
}

std::optional<qsizetype> HistoryTableModel::saleIndexOf(int row) const {
    if (row < 0 || row >= rowCount({})) {
        return std::nullopt;
    }
    if (rows_.isEmpty()) {
        return row;
    }
    const history::HistoryRow& kept = rows_.at(row);
    // With three sales, the second returned twice, the rows are sale 0, sale 1, two returns, sale
    // 2: row 4 gives place 2, rows 2 and 3 give none.
    return kept.isReturn() ? std::nullopt : std::optional<qsizetype>(kept.sale);
}

ReturnPtr HistoryTableModel::returnAt(int row) const {
    // rows_ is empty when no listed sale has returns, so a row then never counts as a return.
    return row >= 0 && row < rows_.size() ? rows_.at(row).refund : nullptr;
}

void HistoryTableModel::noteRowDrawn(int row) const {
    if (row < 0 || static_cast<size_t>(row) >= drawnRows_.size() || drawnRows_[row]) {
        return;
    }
    // Return rows are marked too, though only a sale's row writes a line.
    drawnRows_[row] = true;
    if (const OrderPtr sale = saleAt(row)) {
        qCInfo(lcHistory).noquote() << lineListText(*sale);
    }
}

int HistoryTableModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return static_cast<int>(rows_.isEmpty() ? sales_.size() : rows_.size());
}

int HistoryTableModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : history::kColumnCount;
}

QVariant HistoryTableModel::data(const QModelIndex& index, int role) const {
    // Returns are settled first, so the code below deals with a sale's row or with one out of
    // range, which ends at the null check.
    if (const ReturnPtr refund = returnAt(index.row())) {
        return returnData(*refund, index.column(), role);
    }
    if (role == kReturnRowRole) {
        return false;
    }
    const OrderPtr sale = saleAt(index.row());
    if (!sale) {
        return {};
    }
    const bool unsent = queue_ && queue_->isUnsent(sale->id);
    if (role == Qt::ToolTipRole && index.column() == history::kOrderNumberColumn) {
        return unsent ? sale->orderNo + QStringLiteral(": not sent yet, waiting on this till")
                      : sale->orderNo;
    }
    if (role == Qt::ForegroundRole && index.column() == history::kChangeColumn &&
        sale->change.isNegative()) {
        return QColor(0xE5, 0x39, 0x35);  // a sale accepted short
    }
    if (role == Qt::ToolTipRole && index.column() == history::kChangeColumn &&
        sale->change.isNegative()) {
        return QStringLiteral("Accepted %1").arg(history::shortText(sale->change));
    }
    if (role != Qt::DisplayRole) {
        return {};
    }
    switch (index.column()) {
        case history::kSerialColumn:
            // The place has a value here, as saleAt found a sale by it. Returns are not counted:
            // the sale in row 4 after two returns has place 2 and reads 3.
            return QString::number(*saleIndexOf(index.row()) + 1);
        case history::kOrderNumberColumn:
            return unsent ? sale->orderNo + QStringLiteral(" · not sent") : sale->orderNo;
        case history::kItemsColumn:
            return QString::number(history::itemsCount(*sale));
        case history::kTotalColumn:
            return history::twoDecimalAmount(sale->total);
        case history::kCashColumn:
            return history::twoDecimalAmount(sale->cash);
        case history::kTaxColumn:
            return history::twoDecimalAmount(sale->tax);
        case history::kSubtotalColumn:
            return history::twoDecimalAmount(sale->subtotal);
        case history::kChangeColumn:
            return history::changeCell(sale->change);
        case history::kTenderColumn:
            return history::tenderCell(*sale);
        case history::kDateTimeColumn:
            return history::dateTimeCell(formatters_, *sale);
        default:
            return {};
    }
}

QVariant HistoryTableModel::returnData(const ReturnRecord& refund, int column, int role) const {
    switch (role) {
        case kReturnRowRole:
            return true;
        case Qt::DisplayRole:
            return history::returnCell(formatters_, refund, column);
        case Qt::ForegroundRole:
            return QColor(0xC6, 0x28, 0x28);  // money that went back out
        case Qt::ToolTipRole:
            return column == history::kOrderNumberColumn
                       ? QStringLiteral("Return of %1 by %2").arg(refund.orderNo, refund.user)
                       : QVariant();
        default:
            return {};
    }
}

QVariant HistoryTableModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole || section < 0 ||
        section >= history::kColumnCount) {
        return {};
    }
    return QString::fromLatin1(history::kColumns.at(static_cast<size_t>(section)).title);
}
