#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <vector>

#include "history/return_rows.h"
#include "models/order_model.h"
#include "text/formatters.h"

// The listed sales as table rows, in the filtered, newest-first list, each followed by a row
// per return of it. Cell texts are made only for the rows a view asks for.
class SaleQueueStatus;

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HistoryTableModel(QObject* parent = nullptr);

    // `returns` are the sales' returns by the sale's id (none: sales alone).
    void setSales(QList<OrderPtr> sales, const QHash<QString, QList<ReturnPtr>>& returns = {});
    // True (under kReturnRowRole) for a row that is a return, not a sale.
    static constexpr int kReturnRowRole = Qt::UserRole + 1;
    // Tells which sales are this till's own and not in the cloud yet; their number reads
    // "… · not sent". Null: none is marked.
    void setUnsent(const SaleQueueStatus* queue) { queue_ = queue; }
    const QList<OrderPtr>& sales() const { return sales_; }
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

    QList<OrderPtr> sales_;
    QList<history::HistoryRow> rows_;
    const SaleQueueStatus* queue_ = nullptr;
    Formatters formatters_;
    mutable std::vector<bool> drawnRows_;
};
