#pragma once

#include <QWidget>

class CartController;
class Navigator;
class Ovelbtn;
class ParkedCarts;

// The sale screen's "Park (F8)" and "Parked (n)": puts the cart aside with an optional note,
// and lists the parked carts to bring one back. Both open a dialog; nothing happens while
// another dialog is open.
class ParkBar : public QWidget {
    Q_OBJECT
  public:
    static inline const QString kParkDialog = QStringLiteral("park_sale");
    static inline const QString kParkedDialog = QStringLiteral("parked_sales");
    static inline const QString kParkFirstDialog = QStringLiteral("park_current_first");

    ParkBar(ParkedCarts& parked, CartController& cart, Navigator& navigator,
            QWidget* parent = nullptr);

    // "Park (F8)": asks for the note, then parks.
    void askToPark();
    // "Parked (n)": the list of parked carts.
    void showParked();
    // Brings the parked cart back; with lines in the cart, first asks whether to park them.
    void resume(qint64 id);

    Ovelbtn* parkButton() const { return park_; }
    Ovelbtn* parkedButton() const { return parkedList_; }

  private:
    void redraw();

    ParkedCarts& parked_;
    CartController& cart_;
    Navigator& navigator_;
    Ovelbtn* park_;
    Ovelbtn* parkedList_;
};
