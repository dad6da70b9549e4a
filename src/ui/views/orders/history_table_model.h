#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "history/return_rows.h"
#include "models/order_model.h"
#include "storage/packed_orders.h"
#include "text/formatters.h"

// The listed sales as table rows, in the filtered, newest-first list, each followed by a row
// per return of it. Sales are unpacked and cell texts made only for the rows a view asks for.
class SaleQueueStatus;

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HistoryTableModel(QObject* parent = nullptr);

    // `returns` are the sales' returns by the sale's id (none: sales alone).
    void setSales(OrderSelection sales, const QHash<QString, QList<ReturnPtr>>& returns = {});
    // True (under kReturnRowRole) for a row that is a return, not a sale.
    static constexpr int kReturnRowRole = Qt::UserRole + 1;
    // Tells which sales are this till's own and not in the cloud yet; their number reads
    // "… · not sent". Null: none is marked.
    void setUnsent(const SaleQueueStatus* queue) { queue_ = queue; }
    // Every listed sale, unpacked (an export, a report).
    QList<OrderPtr> sales() const { return sales_.unpacked(); }
    int salesCount() const { return int(sales_.size()); }
    // The sale of a sale's row; null for a return's row.
    OrderPtr saleAt(int row) const;
    // The return of a return's row; null for a sale's row.
    ReturnPtr returnAt(int row) const;

    // The console line of a row the first time it is drawn after the list was set.
    void noteRowDrawn(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QVariant returnData(const ReturnRecord& refund, int column, int role) const;
    // The place in the listed sales of the sale of a sale's row; none for a return's row.
    std::optional<qsizetype> saleIndexOf(int row) const;

    OrderSelection sales_;
    // The rows when a listed sale has returns; empty when none has (row i is then sale i).
    QList<history::HistoryRow> rows_;
    // The sales unpacked last, so that a repaint does not unpack them again.
    mutable std::unordered_map<qsizetype, OrderPtr> unpackedSales_;
    const SaleQueueStatus* queue_ = nullptr;
    Formatters formatters_;
    mutable std::vector<bool> drawnRows_;
};
