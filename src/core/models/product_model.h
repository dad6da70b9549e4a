#pragma once

#include <QString>
#include <QStringList>
#include <memory>

// One product of the store. Number fields stay texts exactly as the cloud document holds
// them; they are converted where they are used.
struct ProductModel {
    QString productId;
    QString name;
    QString price;
    QString barcode;
    QString description;
    QString quantity;
    QString tax;
    QStringList images;
    QString category;
    QString stockQuantity;
    bool isOnline = false;
    // The phone's own low-stock level for this product ("0": the shop's default applies).
    QString lowStockLevel = QStringLiteral("0");
};

using ProductPtr = std::shared_ptr<ProductModel>;
