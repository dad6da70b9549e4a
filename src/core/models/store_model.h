#pragma once

#include <QString>
#include <memory>

// The linked store; every field is text.
struct StoreModel {
    QString storeId;
    QString email;
    QString name;
    QString description;
    QString address;
    QString province;
    QString district;
    QString phone;
    QString printerMac;
    QString logo;
    QString area;
};

using StorePtr = std::shared_ptr<StoreModel>;
