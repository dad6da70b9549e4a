#pragma once

#include <QAbstractTableModel>
#include <QList>
#include <functional>
#include <unordered_map>
#include <vector>

#include "models/order_model.h"
#include "storage/packed_orders.h"
#include "text/formatters.h"

// The listed sales as table rows: row i is the i-th sale of the filtered, newest-first list.
// Sales are unpacked and cell texts made only for the rows a view asks for.
class SaleQueueStatus;

class HistoryTableModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    explicit HistoryTableModel(QObject* parent = nullptr);

    void setSales(OrderSelection sales);
    // Tells which sales are this till's own and not in the cloud yet; their number reads
    // "… · not sent". Null: none is marked.
    void setUnsent(const SaleQueueStatus* queue) { queue_ = queue; }
    // Every listed sale, unpacked (an export, a report).
    QList<OrderPtr> sales() const { return sales_.unpacked(); }
    int salesCount() const { return int(sales_.size()); }
    OrderPtr saleAt(int row) const;

    // The console line of a row the first time it is drawn after the list was set.
    void noteRowDrawn(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    OrderSelection sales_;
    // The rows unpacked last, so that a repaint does not unpack them again.
    mutable std::unordered_map<int, OrderPtr> unpackedRows_;
    const SaleQueueStatus* queue_ = nullptr;
    Formatters formatters_;
    mutable std::vector<bool> drawnRows_;
};
