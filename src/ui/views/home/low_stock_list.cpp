/*
 * Keeps a caption and a read-only list in step with the products at or below the low-stock
 * threshold. Changes to the products and to the threshold preference all lead to redraw, which
 * rebuilds the lines from the current data and replaces the model's content in one go. The model
 * is the only store of the lines, and entries reads them back from it.
 */
#include "views/home/low_stock_list.h"

#include <QLabel>
#include <QListView>
#include <QStringListModel>
#include <QVBoxLayout>

#include "controllers/products_controller.h"
#include "preferences/local_preferences.h"
#include "stock/low_stock.h"

LowStockList::LowStockList(ProductsController& products, LocalPreferences& preferences,
                           QWidget* parent)
    : QFrame(parent),
      products_(products),
      preferences_(preferences),
      caption_(new QLabel(this)),
      model_(new QStringListModel(this)),
      list_(new QListView(this)) {
    setObjectName(QStringLiteral("lowStockBox"));
    setStyleSheet(QStringLiteral("#lowStockBox { background: white; border-radius: 12px; }"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->setSpacing(8);
    auto* title = new QLabel(QStringLiteral("Low Stock"), this);
    title->setStyleSheet(QStringLiteral("color: grey; font-size: 12px; letter-spacing: 1px;"));
    layout->addWidget(title);
    caption_->setObjectName(QStringLiteral("lowStockCaption"));
    caption_->setWordWrap(true);
    layout->addWidget(caption_);
    list_->setModel(model_);
    list_->setFrameShape(QFrame::NoFrame);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionMode(QAbstractItemView::NoSelection);
    // Lets the view measure one row and use its height for the others, which keeps a long list
    // quick to lay out.
    list_->setUniformItemSizes(true);
    layout->addWidget(list_, 1);

    connect(&products_, &Holder::updated, this, &LowStockList::redraw);
    // One change may arrive through both signals; redraw starts from the current data each time,
    // so a second run gives the same result.
    connect(&products_.products, &ObservableSignal::changed, this, &LowStockList::redraw);
    connect(&preferences_, &LocalPreferences::changed, this, [this](const QString& key) {
        // Other preferences have no effect on the lines, so they cause no rebuild.
        if (key == LocalPreferences::kLowStockThreshold) {
            redraw();
        }
    });
    redraw();
}

QStringList LowStockList::entries() const {
    return model_->stringList();
}

void LowStockList::redraw() {
    const qint64 threshold = stock::lowStockThreshold(preferences_);
    QStringList lines;
    for (const ProductPtr& product :
         stock::lowStockProducts(products_.products.value(), threshold)) {
        // The dereference relies on lowStockProducts handing over only products that have a stock
        // level.
        const qint64 left = *stock::stockLevel(*product);
        // A level below zero reads as out of stock too, so no negative count is shown.
        lines.append(left <= 0 ? product->name + QStringLiteral(": out of stock")
                               : QStringLiteral("%1: %2 left").arg(product->name).arg(left));
    }
    if (lines.isEmpty()) {
        caption_->setText(QStringLiteral("No product has %1 units or fewer.").arg(threshold));
    } else {
        // One line at a threshold of 5 gives "1 product at 5 units or fewer"; two lines give "2
        // products at 5 units or fewer".
        caption_->setText(
            QStringLiteral("%1 %2 at %3 units or fewer")
                .arg(lines.size())
                .arg(lines.size() == 1 ? QStringLiteral("product") : QStringLiteral("products"))
                .arg(threshold));
    }
    model_->setStringList(lines);
}
