#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <memory>

#include "controllers/holder.h"
#include "controllers/observable.h"
#include "controllers/text_editing_controller.h"
#include "models/product_model.h"

class Clock;

// The state of the user interface shared between screens.
class FunctionalityController : public Holder {
    Q_OBJECT
  public:
    // Reads the clock twice, the start of the history range first.
    explicit FunctionalityController(const Clock& clock);

    Observable<bool> isKeyboardVisible{false};
    Observable<bool> isBarcodeMode{false};
    Observable<std::shared_ptr<TextEditingController>> searchController{
        std::make_shared<TextEditingController>()};
    Observable<QList<ProductPtr>> filteredProducts;
    Observable<QList<QString>> selectedCategories{QList<QString>{QStringLiteral("All")}};
    Observable<bool> isListView{false};
    Observable<QString> currentPage{QStringLiteral("dashboard")};
    Observable<QDateTime> startDate;
    Observable<QDateTime> endDate;
    Observable<bool> isSortAscending{true};
};
