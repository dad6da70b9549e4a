/*
 * Builds one table out of two views on the same model, each hiding the columns the other shows.
 * configure gives both the same row height, header height and pixel-wise scrolling, which is what
 * lets the linked scroll bars keep the rows level. The constructor then departs from that common
 * setup where the halves differ, so it has to run configure first.
 */
#include "views/orders/history_table.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>

#include "history/history_columns.h"
#include "views/orders/history_delegates.h"
#include "views/orders/history_table_model.h"

void HistoryTableHalf::setEmptyText(const QString& text) {
    emptyText_ = text;
    viewport()->update();
}

void HistoryTableHalf::paintEvent(QPaintEvent* event) {
    QTableView::paintEvent(event);
    // The text is drawn over the finished table, and just while one is set and the model has no
    // rows; an empty text leaves the area blank.
    if (emptyText_.isEmpty() || !model() || model()->rowCount() > 0) {
        return;
    }
    QPainter painter(viewport());
    painter.setPen(QColor(0x75, 0x75, 0x75));
    painter.drawText(viewport()->rect().adjusted(0, 24, 0, 0), Qt::AlignHCenter | Qt::AlignTop,
                     emptyText_);
}

HistoryTable::HistoryTable(HistoryTableModel* model, QWidget* parent)
    : QWidget(parent),
      fixed_(new HistoryTableHalf(this)),
      scrolling_(new HistoryTableHalf(this)),
      actions_(new HistoryActionsDelegate(this)) {
    fixed_->setObjectName(QStringLiteral("historyFixedColumn"));
    scrolling_->setObjectName(QStringLiteral("historyScrollingColumns"));
    for (QTableView* view :
         {static_cast<QTableView*>(fixed_), static_cast<QTableView*>(scrolling_)}) {
        // The model goes in before any width or hidden column is set: without it the header has no
        // columns to apply them to.
        view->setModel(model);
        configure(view);
    }

    const int actionsWidth = history::kColumns.at(history::kActionsColumn).cellWidth;
    for (int column = 1; column < history::kColumnCount; ++column) {
        // The reprint and basket icons stay in the fixed part: in sight at any width.
        if (column == history::kActionsColumn) {
            scrolling_->setColumnHidden(column, true);
            fixed_->setColumnWidth(column, actionsWidth);
            continue;
        }
        fixed_->setColumnHidden(column, true);
        const auto& widths = history::kColumns.at(static_cast<size_t>(column));
        // Header and cells share one width per column so that they line up.
        int width = std::max(widths.headerWidth, widths.cellWidth);
        // Amount columns also make room for the widest amount in the view's own font: with a
        // header of 70, a cell of 90 and an amount needing 98, the column gets 98.
        if (history::isAmountColumn(column)) {
            width = std::max(width, HistoryCellDelegate::widthFor(scrolling_->fontMetrics(),
                                                                  history::kWidestAmount));
        }
        scrolling_->setColumnWidth(column, width);
    }
    // The loop starts at column 1, so the serial column is hidden here and sized on the next line.
    scrolling_->setColumnHidden(history::kSerialColumn, true);
    fixed_->setColumnWidth(history::kSerialColumn, history::kFixedColumnWidth);
    fixed_->setFixedWidth(history::kFixedColumnWidth + actionsWidth);
    // A wide window gives the sales its width: the date column takes what is left.
    scrolling_->horizontalHeader()->setStretchLastSection(true);
    fixed_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    fixed_->setItemDelegateForColumn(history::kActionsColumn, actions_);

    // The halves scroll up and down as one.
    connect(scrolling_->verticalScrollBar(), &QScrollBar::valueChanged, fixed_->verticalScrollBar(),
            &QScrollBar::setValue);
    // The two connections do not chase each other: setValue on a scroll bar that already has the
    // value emits nothing.
    connect(fixed_->verticalScrollBar(), &QScrollBar::valueChanged, scrolling_->verticalScrollBar(),
            &QScrollBar::setValue);
    QScrollBar* sideways = scrolling_->horizontalScrollBar();
    connect(sideways, &QScrollBar::rangeChanged, this, [this, sideways](int min, int max) {
        // A range with max above min means the sideways bar is showing and takes height from the
        // scrolling half alone. The same height is kept free in the fixed half; without it that
        // half would reach its last row at a smaller scroll value, and the rows would part near
        // the end.
        fixed_->setBottomMargin(max > min ? sideways->sizeHint().height() : 0);
    });

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(fixed_);
    layout->addWidget(scrolling_, 1);
}

void HistoryTable::configure(QTableView* view) {
    view->setItemDelegate(new HistoryCellDelegate(view));
    view->setShowGrid(false);
    view->setFrameShape(QFrame::NoFrame);
    view->setSelectionMode(QAbstractItemView::NoSelection);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setFocusPolicy(Qt::NoFocus);
    view->setWordWrap(false);
    view->setTextElideMode(Qt::ElideRight);
    view->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    view->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);

    QHeaderView* rows = view->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(history::kRowHeight);
    rows->setMinimumSectionSize(history::kRowHeight);

    QHeaderView* header = view->horizontalHeader();
    header->setFixedHeight(history::kHeaderHeight);
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The constructor switches this on again for the scrolling half.
    header->setStretchLastSection(false);
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
}
