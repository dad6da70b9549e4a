#pragma once

#include <QObject>
#include <QString>
#include <functional>

#include "components/sale_screen_services.h"

class Dashboard;
class QKeyEvent;

// The counter's keys on the sale screen, wherever the focus is in its window (a tile, the
// side bar, the title bar, nothing) unless a text field holds it or a dialog is open:
//
//   characters   collect as a scan: a keyboard scanner types its code, then Enter
//   Enter        hands what was typed to the scan ("3*" first sets the count); with nothing
//                typed it opens the payment
//   F2           barcode mode on or off (also from a text field)
//   Up, Down     the cart's selected line
//   +, -         the selected line's quantity
//   Delete       takes the selected line out (asks unless it is the line last added)
//   Escape       forgets what was typed, else empties the search (also in the search field)
//   Ctrl+P       reprints the last receipt (also from a text field)
//   Ctrl+R       "Return" of the last sale: the sale Ctrl+P prints (also from a text field)
//   F3           the shift: start, cash in or out, end with the drawer counted
//   F4           opens the cash drawer without a sale, asking why (also from a text field)
class SaleKeys : public QObject {
    Q_OBJECT
  public:
    SaleKeys(Dashboard& screen, const SaleScreenServices& services);

    // What has been typed since the last Enter.
    const QString& typed() const { return typed_; }
    void setReprintLast(std::function<void()> reprint) { reprint_ = std::move(reprint); }
    void setOpenDrawer(std::function<void()> openDrawer) { openDrawer_ = std::move(openDrawer); }
    void setOpenShift(std::function<void()> openShift) { openShift_ = std::move(openShift); }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool handle(QKeyEvent& key, bool inTextField);

    Dashboard& screen_;
    SaleScreenServices services_;
    QString typed_;
    std::function<void()> reprint_;
    std::function<void()> openDrawer_;
    std::function<void()> openShift_;
};
