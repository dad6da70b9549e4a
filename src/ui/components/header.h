#pragma once

#include <QLineEdit>
#include <QPointer>
#include <QWidget>
#include <memory>

class Oveltext;
class QFrame;
class QLabel;
class QLineEdit;
class SidebarMenuItem;

// The top of the sale screen: the cashier's name, the product search field, the barcode
// switch with its invisible scanner field, and the on-screen keyboard switch.
class Header : public QWidget {
    Q_OBJECT
  public:
    explicit Header(QWidget* parent = nullptr);

    Oveltext* searchField() const { return search_; }
    // Present only while barcode mode is on.
    QLineEdit* scannerField() const { return scanner_; }
    SidebarMenuItem* barcodeSwitch() const { return barcodeSwitch_; }
    SidebarMenuItem* keyboardSwitch() const { return keyboardSwitch_; }

  private:
    void redraw();
    void onBarcodeSwitch();
    void onScannerSubmitted();

    QLabel* cashierName_;
    QWidget* block_;
    QPointer<QLineEdit> scanner_;
    Oveltext* search_;
    QFrame* barcodeBox_;
    SidebarMenuItem* barcodeSwitch_;
    SidebarMenuItem* keyboardSwitch_;
};
