#pragma once

#include "components/sale_screen_services.h"
#include "models/cart_item_model.h"
#include "platform/navigator.h"

#include <QLineEdit>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <memory>
#include <optional>

class FunctionalityController;
struct MaterialIconRequest;

class Oveltext;
class QFrame;
class QLabel;
class QLineEdit;
class SidebarMenuItem;

// The top of the sale screen: the cashier's name, the product search field, the barcode
// switch with its invisible scanner field, and the on-screen keyboard switch.
//
// While barcode mode is on no scan is lost: the scanner field takes the focus back whenever
// it goes to something that takes no text (a tile, a button, nothing) or a dialog of ours
// closes; only a text field the cashier clicks into (the search) keeps the keys. A scan made
// while the "NOT FOUND!" of the previous scan is open closes it and is handled. Enter with
// nothing scanned is left to the sale screen, where it opens the payment.
class Header : public QWidget {
    Q_OBJECT
  public:
    // The icons of its first frame, as it draws them: made ahead while the window is built.
    static QList<MaterialIconRequest> firstFrameIcons(const FunctionalityController& ui);

    explicit Header(const SaleScreenServices& services, QWidget* parent = nullptr);
    ~Header() override;

    Oveltext* searchField() const { return search_; }
    // Present only while barcode mode is on.
    QLineEdit* scannerField() const { return scanner_; }
    SidebarMenuItem* barcodeSwitch() const { return barcodeSwitch_; }
    SidebarMenuItem* keyboardSwitch() const { return keyboardSwitch_; }

    // The barcode switch's action (also F2): the mode flips, is kept for the next run, and
    // the scanner field takes the focus when it is on.
    void toggleBarcodeMode();
    // The cart line a count typed alone ("3*", then Enter) sets.
    void setSelectedLine(std::function<CartItemPtr()> selected) { selected_ = std::move(selected); }

  protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    SaleScreenServices services_;
    void redraw();
    void onScannerSubmitted();
    void onFocusChanged(QWidget* now);
    void onDialogClosed();
    void returnFocusToScanner();
    bool notFoundOnTop() const;

    QLabel* cashierName_;
    QWidget* block_;
    QPointer<QLineEdit> scanner_;
    Oveltext* search_;
    QFrame* barcodeBox_;
    SidebarMenuItem* barcodeSwitch_;
    SidebarMenuItem* keyboardSwitch_;
    // What the switches show (redraw comes with every update of the screen's state).
    std::optional<bool> drawnBarcodeMode_;
    std::optional<bool> drawnKeyboardVisible_;
    // The navigator's open count right after the last scan's "NOT FOUND!" opened; 0 once it
    // is gone.
    DialogHandle notFound_;  // the last "NOT FOUND!" this header opened
    int notFoundDepth_ = 0;
    QMetaObject::Connection focusWatch_;
    std::function<CartItemPtr()> selected_;
};
