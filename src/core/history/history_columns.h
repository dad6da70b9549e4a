#pragma once

#include <QString>
#include <array>

// The columns of the sales-history table: the fixed serial column, then ten that scroll
// sideways together. Widths in pixels.
namespace history {

enum Column {
    kSerialColumn,
    kOrderNumberColumn,
    kItemsColumn,
    kTotalColumn,
    kCashColumn,
    kTaxColumn,
    kSubtotalColumn,
    kChangeColumn,
    kTenderColumn,
    kDateTimeColumn,
    kActionsColumn,
    kColumnCount
};

struct ColumnLayout {
    const char* title;
    int headerWidth;
    int cellWidth;
};

inline constexpr std::array<ColumnLayout, kColumnCount> kColumns{{
    {"SN", 40, 60},
    {"Order #", 150, 150},
    {"Items", 60, 60},
    {"Total", 60, 60},
    {"Cash", 60, 60},
    {"Tax", 60, 60},
    {"Subtotal", 80, 80},
    {"Change", 80, 80},
    {"Tender", 160, 160},
    {"Date Time", 185, 180},
    {"", 150, 100},
}};

// The money columns; their cells show every digit, never an ellipsis.
inline constexpr bool isAmountColumn(int column) {
    return column >= kTotalColumn && column <= kChangeColumn;
}
// The widest amount a money column makes room for at the table's font.
inline constexpr const char* kWidestAmount = "K9,999,999.99";

inline constexpr int kHeaderHeight = 56;
inline constexpr int kRowHeight = 52;
inline constexpr int kFixedColumnWidth = 60;

}  // namespace history
