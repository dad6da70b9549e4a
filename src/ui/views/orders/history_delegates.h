#pragma once

#include <QPixmap>
#include <QStyledItemDelegate>

// A history cell: its text cut with an ellipsis (an amount is drawn smaller instead, never
// cut), and a thin line under the row.
class HistoryCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
  public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    // The cell width that shows `text` whole, padding included.
    static int widthFor(const QFontMetrics& metrics, const QString& text);

  protected:
    static void paintRowLine(QPainter* painter, const QStyleOptionViewItem& option);
};

// The last cell of a row: the basket picture opens the sold products, the printer picture
// the receipt reprint, the return picture the sale's "Return". A return's row has the
// printer alone (the reprint of the return's receipt).
class HistoryActionsDelegate : public HistoryCellDelegate {
    Q_OBJECT
  public:
    static constexpr int kIconSize = 24;

    explicit HistoryActionsDelegate(QObject* parent = nullptr);
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

    // Where the three pictures sit in a cell.
    static QRect basketRect(const QRect& cell);
    static QRect printerRect(const QRect& cell);
    static QRect returnRect(const QRect& cell);

  Q_SIGNALS:
    void basketTapped(int row);
    void printerTapped(int row);
    void returnTapped(int row);

  private:
    QPixmap basket_;
    QPixmap printer_;
    QPixmap return_;
};
