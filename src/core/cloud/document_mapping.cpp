/*
 * Turns Firestore documents into the program's own records: links, stores, users, products and
 * orders. Each conversion reads through a Reader, which throws a DocumentMappingError naming the
 * document and the field as soon as a required field is missing or has the wrong type, so no
 * half-filled record is returned. Some fields are read just for that check and then dropped. The
 * contents of a sale's lines and tenders are read more leniently, by itemValue(), itemAmount() and
 * paymentsOf(), so that one odd entry there need not make the whole sale unreadable.
 */
#include "cloud/document_mapping.h"

#include <QStringList>

#include "cloud/document_id.h"

namespace {

// "product/p1" from projects/.../documents/product/p1.
QString shortName(const FirestoreDocument& document) {
    const qsizetype id = document.name.lastIndexOf(QLatin1Char('/'));
    // Finds the slash before the last one. For a name without one the result is -1, and mid(0)
    // returns the whole name. The id > 0 test matters because Qt takes a start of -1 as "from the
    // last character".
    const qsizetype collection = id > 0 ? document.name.lastIndexOf(QLatin1Char('/'), id - 1) : -1;
    return document.name.mid(collection + 1);
}

// Words with their article, made to end a message such as "must be a string, found an integer".
QString typeName(const FirestoreValue& value) {
    switch (value.type()) {
        case FirestoreValue::Type::Null:
            return QStringLiteral("null");
        case FirestoreValue::Type::Boolean:
            return QStringLiteral("a boolean");
        case FirestoreValue::Type::Integer:
            return QStringLiteral("an integer");
        case FirestoreValue::Type::Double:
            return QStringLiteral("a real number");
        case FirestoreValue::Type::String:
            return QStringLiteral("a string");
        case FirestoreValue::Type::Timestamp:
            return QStringLiteral("a timestamp");
        case FirestoreValue::Type::Bytes:
            return QStringLiteral("bytes");
        case FirestoreValue::Type::Reference:
            return QStringLiteral("a reference");
        case FirestoreValue::Type::GeoPoint:
            return QStringLiteral("a geo point");
        case FirestoreValue::Type::Array:
            return QStringLiteral("an array");
        case FirestoreValue::Type::Map:
            return QStringLiteral("a map");
    }
    // Reached by no listed type. The switch has no default, so a compiler that checks enum
    // switches can point out a type added later.
    return {};
}

// [+-] digits [. digits] [e [+-] digits], with at least one digit before the exponent.
bool isDecimal(QStringView text) {
    qsizetype i = 0;
    const qsizetype size = text.size();
    // Moves the shared position past a run of digits and returns how many there were, possibly 0.
    auto digits = [&] {
        const qsizetype start = i;
        while (i < size && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9')) {
            ++i;
        }
        return i - start;
    };
    if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        ++i;
    }
    // Counts digits on both sides of the point: "12.50" has 4, ".5" and "5." have 1 each, and "."
    // has 0 and is refused.
    qsizetype mantissa = digits();
    if (i < size && text[i] == QLatin1Char('.')) {
        ++i;
        mantissa += digits();
    }
    if (mantissa == 0) {
        return false;
    }
    if (i < size && (text[i] == QLatin1Char('e') || text[i] == QLatin1Char('E'))) {
        ++i;
        if (i < size && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
            ++i;
        }
        // An exponent sign needs digits after it: "1e+3" passes, "1e" and "1e+" do not.
        if (digits() == 0) {
            return false;
        }
    }
    // The whole text must be used up: "1,5" stops at the comma and "12 000" at the blank, so both
    // are refused.
    return i == size;
}

// Reads one document's fields by the rules, naming the document in every failure.
class Reader {
  public:
    // Keeps a reference, so the document must outlive the reader and whatever array() returned.
    explicit Reader(const FirestoreDocument& document)
        : document_(document), name_(shortName(document)) {}

    // Declared noreturn, so the checks below can go on to use the value without an else branch.
    [[noreturn]] void fail(const QString& field, const QString& problem) const {
        throw DocumentMappingError(name_, field, problem);
    }

    const FirestoreValue& required(const QString& field) const {
        const FirestoreValue* value = document_.field(field);
        if (!value) {
            fail(field, QStringLiteral("is missing"));
        }
        return *value;
    }

    QString string(const QString& field) const {
        const FirestoreValue& value = required(field);
        if (!value.isString()) {
            fail(field, QStringLiteral("must be a string, found %1").arg(typeName(value)));
        }
        return value.toString();
    }

    // A string, or `fallback` when the field is missing.
    QString optionalString(const QString& field, const QString& fallback = {}) const {
        // Only a missing field gives the fallback; one that is there with another type still fails
        // in string().
        return document_.field(field) ? string(field) : fallback;
    }

    bool boolean(const QString& field) const {
        const FirestoreValue& value = required(field);
        if (!value.isBoolean()) {
            fail(field, QStringLiteral("must be a boolean, found %1").arg(typeName(value)));
        }
        return value.toBool();
    }

    bool optionalBoolean(const QString& field, bool fallback) const {
        return document_.field(field) ? boolean(field) : fallback;
    }

    // For fields that come in differing types: takes the value's text form without checking its
    // type. A missing field gives the text "null", not an empty one, so callers cannot test for
    // absence with isEmpty().
    QString text(const QString& field) const {
        const FirestoreValue* value = document_.field(field);
        return value ? value->textForm() : QStringLiteral("null");
    }

    // Returns a reference into the document, not a copy; the elements' types are left for the
    // caller to check.
    const FirestoreArray& array(const QString& field) const {
        const FirestoreValue& value = required(field);
        if (!value.isArray()) {
            fail(field, QStringLiteral("must be an array, found %1").arg(typeName(value)));
        }
        return value.toArray();
    }

    // A string holding a decimal number, read exactly; blanks around it are allowed. A text
    // with more decimal places than an amount holds is read as the nearest double's decimal.
    Money amount(const QString& field) const {
        // " 12.50 " is trimmed to "12.50", passes isDecimal() and goes to Money::parse(). An empty
        // text, or one like "12 USD", fails isDecimal() and ends in fail().
        const QString raw = string(field);
        const QString trimmed = raw.trimmed();
        std::optional<Money> exact;
        if (isDecimal(trimmed)) {
            exact = Money::parse(trimmed);
            if (!exact) {
                exact = Money::fromDouble(trimmed.toDouble());
            }
        }
        if (!exact) {
            // Quotes the text as stored, blanks included, but cut to 40 characters to keep the
            // message short.
            fail(field,
                 QStringLiteral("must hold a decimal number, found \"%1\"").arg(raw.left(40)));
        }
        return *exact;
    }

  private:
    const FirestoreDocument& document_;
    QString name_;
};

// Nothing when the key is missing, which stays distinct from an empty string. Other types are
// turned into text instead of failing.
std::optional<QString> itemValue(const FirestoreFields& item, const QString& key) {
    auto it = item.constFind(key);
    if (it == item.cend()) {
        return std::nullopt;
    }
    return it->isString() ? it->toString() : it->textForm();
}

// A line's amount kept as sold; absent when the line has none or it does not read (an older
// sale, or another client's), so the line is then shown at today's price.
std::optional<Money> itemAmount(const FirestoreFields& item, const QString& key) {
    const std::optional<QString> text = itemValue(item, key);
    // Unlike Reader::amount(), it neither trims nor falls back to a double: what Money::parse()
    // does not read counts as absent.
    return text ? Money::parse(*text) : std::nullopt;
}

// The tenders of a sale, as kept by tills that keep them; another client's element that is
// not a map with a method and an amount that reads is left out rather than failing the sale.
QList<OrderPayment> paymentsOf(const FirestoreDocument& document) {
    QList<OrderPayment> payments;
    const FirestoreValue* stored = document.field(QStringLiteral("payments"));
    // A sale without the field, or with something other than an array in it, simply has no tenders
    // listed.
    if (!stored || !stored->isArray()) {
        return payments;
    }
    for (const FirestoreValue& element : stored->toArray()) {
        if (!element.isMap()) {
            continue;
        }
        const FirestoreFields& tender = element.toMap();
        const std::optional<QString> method = itemValue(tender, QStringLiteral("method"));
        const std::optional<Money> amount = itemAmount(tender, QStringLiteral("amount"));
        // Method and amount are both needed, while a missing reference becomes an empty text. Of
        // two elements where one lacks its amount, the other is still listed, so the list's sum
        // can be less than the sale's total.
        if (method && amount) {
            payments.append({*method, *amount,
                             itemValue(tender, QStringLiteral("reference")).value_or(QString())});
        }
    }
    return payments;
}

}  // namespace

// Builds the text for what(), such as: product/p1: field "name" is missing. The document and field
// are also kept apart, so that a handler need not take the message to pieces.
DocumentMappingError::DocumentMappingError(const QString& document, const QString& field,
                                           const QString& problem)
    : std::runtime_error(
          QStringLiteral("%1: field \"%2\" %3").arg(document, field, problem).toStdString()),
      document_(document),
      field_(field) {}

// Reads which user and store a link points to. Both must be usable as document ids, because ids
// from outside later become part of a request path.
LinkTarget linkFromDocument(const FirestoreDocument& document) {
    const Reader read(document);
    LinkTarget link{read.string(QStringLiteral("userid")), read.string(QStringLiteral("storeid"))};
    // Checked in this order, so when both ids are bad the error names "userid".
    for (const auto& [field, id] : {std::pair{QStringLiteral("userid"), link.userId},
                                    std::pair{QStringLiteral("storeid"), link.storeId}}) {
        if (const QString problem = documentIdProblem(id); !problem.isEmpty()) {
            // The id is cut to 100 characters, since a wrong one may be of any length.
            read.fail(field,
                      QStringLiteral("\"%1\" is not a document id: %2").arg(id.left(100), problem));
        }
    }
    return link;
}

// The id comes from the document's own name, not from a field. Every field read here is required:
// a store without "phone" fails as a whole, while an empty text passes.
StorePtr storeFromDocument(const FirestoreDocument& document) {
    const Reader read(document);
    auto store = std::make_shared<StoreModel>();
    store->storeId = document.id;
    store->name = read.string(QStringLiteral("name"));
    store->email = read.string(QStringLiteral("email"));
    store->description = read.string(QStringLiteral("description"));
    store->phone = read.string(QStringLiteral("phone"));
    store->address = read.string(QStringLiteral("address"));
    store->district = read.string(QStringLiteral("district"));
    store->province = read.string(QStringLiteral("province"));
    store->area = read.string(QStringLiteral("area"));
    store->logo = read.string(QStringLiteral("logo"));
    store->printerMac = read.string(QStringLiteral("printer_mac"));
    // Checked as the mobile app writes them, then dropped.
    const QStringList locationParts =
        read.string(QStringLiteral("location")).split(QLatin1Char(','));
    Q_UNUSED(locationParts);
    read.string(QStringLiteral("datetime"));
    read.string(QStringLiteral("street"));
    read.string(QStringLiteral("cover"));
    read.boolean(QStringLiteral("hasDelivery"));
    read.boolean(QStringLiteral("isOnline"));
    return store;
}

UserPtr userFromDocument(const FirestoreDocument& document) {
    const Reader read(document);
    auto user = std::make_shared<UserModel>();
    user->user = document.id;
    user->email = read.string(QStringLiteral("email"));
    user->displayName = read.string(QStringLiteral("displayName"));
    user->photo = read.string(QStringLiteral("photo"));
    // Both fields must be present with the right type, or the user fails to load, but neither
    // value reaches the model.
    read.string(QStringLiteral("datetime"));
    read.boolean(QStringLiteral("isAdmin"));
    return user;
}

// Descriptive fields must be strings, while price, quantity, tax and barcode are taken as text
// whatever their type, so a malformed price does not show up here but where that text is used.
ProductPtr productFromDocument(const FirestoreDocument& document) {
    const Reader read(document);
    auto product = std::make_shared<ProductModel>();
    product->productId = document.id;
    read.string(QStringLiteral("store_id"));
    product->name = read.string(QStringLiteral("name"));
    product->description = read.string(QStringLiteral("description"));
    product->category = read.string(QStringLiteral("category"));
    for (const FirestoreValue& image : read.array(QStringLiteral("images"))) {
        // A single element that is not a string fails the whole product, not just that image.
        if (!image.isString()) {
            read.fail(QStringLiteral("images"),
                      QStringLiteral("must hold strings, found %1").arg(typeName(image)));
        }
        product->images.append(image.toString());
    }
    product->stockQuantity = read.string(QStringLiteral("stock_quantity"));
    product->price = read.text(QStringLiteral("price"));
    product->quantity = read.text(QStringLiteral("quantity"));
    product->tax = read.text(QStringLiteral("tax"));
    product->barcode = read.text(QStringLiteral("barcode"));
    product->isOnline = read.optionalBoolean(QStringLiteral("is_online"), false);
    // Required as a string although the model does not keep it; a product without "cost" is
    // refused.
    read.string(QStringLiteral("cost"));
    product->lowStockLevel =
        read.optionalString(QStringLiteral("lowStockLevel"), QStringLiteral("0"));
    // These three may be missing, but one that is present must be a string. Their values are not
    // kept.
    read.optionalString(QStringLiteral("supplierName"));
    read.optionalString(QStringLiteral("supplierPhone"));
    read.optionalString(QStringLiteral("unit"));
    return product;
}

// Strict about the sale's own fields and lenient about what its lines hold: a missing total fails
// the sale, a line without a price does not.
OrderPtr orderFromDocument(const FirestoreDocument& document) {
    const Reader read(document);
    auto order = std::make_shared<OrderModel>();
    order->id = document.id;
    order->orderNo = read.string(QStringLiteral("orderNo"));
    const FirestoreArray& items = read.array(QStringLiteral("products"));
    order->products.reserve(items.size());
    for (const FirestoreValue& element : items) {
        // A line that is not a map fails the sale, whereas paymentsOf() skips such an element.
        if (!element.isMap()) {
            read.fail(QStringLiteral("products"),
                      QStringLiteral("must hold maps, found %1").arg(typeName(element)));
        }
        const FirestoreFields& item = element.toMap();
        // Filled by position: the values must stay in the order of the line's members. Price, tax
        // and discount share one type, so swapping two of them would still compile.
        order->products.append(
            {itemValue(item, QStringLiteral("productId")), itemValue(item, QStringLiteral("qty")),
             itemValue(item, QStringLiteral("name")), itemAmount(item, QStringLiteral("price")),
             itemAmount(item, QStringLiteral("tax")),
             itemAmount(item, QStringLiteral("discount"))});
    }
    order->datetime = read.string(QStringLiteral("datetime"));
    read.string(QStringLiteral("quantity"));
    // An amount that does not read stops the conversion here, instead of leaving a sale with a
    // wrong sum.
    order->total = read.amount(QStringLiteral("total"));
    order->tax = read.amount(QStringLiteral("tax"));
    order->subtotal = read.amount(QStringLiteral("subtotal"));
    // Only a sale with a discount carries one.
    if (document.field(QStringLiteral("discount"))) {
        // A discount that is present must read like the other amounts; a missing one leaves the
        // model's initial value.
        order->discount = read.amount(QStringLiteral("discount"));
    }
    order->cash = read.amount(QStringLiteral("cash"));
    order->change = read.amount(QStringLiteral("change"));
    order->customer = read.string(QStringLiteral("customer"));
    order->user = read.string(QStringLiteral("user"));
    read.string(QStringLiteral("storeId"));
    // Given the document itself, not the reader, as a bad tender is left out and must not raise a
    // mapping error.
    order->payments = paymentsOf(document);
    return order;
}

// Ownership rests on the e-mail alone, compared exactly: two spellings that differ in case or in a
// blank do not match.
bool isStoreOwner(const UserModel& user, const StoreModel& store) {
    // Two records without an e-mail share nothing: an empty one never names the owner.
    return !user.email.isEmpty() && user.email == store.email;
}
