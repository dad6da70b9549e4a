#pragma once

#include <QTableView>
#include <QWidget>

class HistoryActionsDelegate;
class HistoryTableModel;

// One half of the history table; the fixed half keeps room for the other's sideways scroll
// bar so that both halves scroll up and down in step to the last row.
class HistoryTableHalf : public QTableView {
    Q_OBJECT
  public:
    using QTableView::QTableView;
    void setBottomMargin(int pixels) { setViewportMargins(0, 0, 0, pixels); }
    // A short line shown under the header while there are no rows.
    void setEmptyText(const QString& text);
    QString emptyText() const { return emptyText_; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QString emptyText_;
};

// The sales table in two parts side by side: the serial numbers and the basket and reprint
// icons in a fixed part, and the other columns, which scroll sideways together. Both share one
// model, the header row stays in place while the rows scroll, and only the rows on screen are
// drawn.
class HistoryTable : public QWidget {
    Q_OBJECT
  public:
    explicit HistoryTable(HistoryTableModel* model, QWidget* parent = nullptr);

    QTableView* fixedPart() const { return fixed_; }
    QTableView* scrollingPart() const { return scrolling_; }
    HistoryActionsDelegate* actions() const { return actions_; }
    void setEmptyText(const QString& text) { scrolling_->setEmptyText(text); }
    QString emptyText() const { return scrolling_->emptyText(); }

  private:
    void configure(QTableView* view);

    HistoryTableHalf* fixed_;
    HistoryTableHalf* scrolling_;
    HistoryActionsDelegate* actions_;
};
