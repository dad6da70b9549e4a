// The parked carts' table of the local database.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "logging.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

namespace {
const QString kDiscountKind = QStringLiteral("discountKind");
const QString kDiscount = QStringLiteral("discount");

// Writes nothing when there is no discount, so a missing "discount" key is how "none" is stored,
// and discountFrom reads it back that way. The value goes in as text rather than as a JSON number,
// which spares it a trip through a double.
void putDiscount(QJsonObject& into, const Discount& discount) {
    if (discount.isNone()) {
        return;
    }
    into.insert(kDiscountKind, discount.kind == Discount::Kind::Percent ? QStringLiteral("percent")
                                                                        : QStringLiteral("amount"));
    into.insert(kDiscount, discount.value.text());
}

Discount discountFrom(const QJsonObject& from, qint64 id) {
    if (!from.contains(kDiscount)) {
        return {};
    }
    const QString kind = from.value(kDiscountKind).toString();
    const auto value = Money::parse(from.value(kDiscount).toString());
    // A missing or non-string kind arrives here as an empty string and is refused. Without this
    // test the return below would take every kind other than "percent" for an amount.
    if (!value || (kind != QLatin1String("percent") && kind != QLatin1String("amount"))) {
        throw StorageError(QStringLiteral("parked cart %1 has an unreadable discount").arg(id), 0);
    }
    return {kind == QLatin1String("percent") ? Discount::Kind::Percent : Discount::Kind::Amount,
            *value};
}

// The lines as a JSON array; a cart with a discount of its own is an object holding them
// beside it (a cart parked without one keeps the array every earlier till wrote).
QString linesText(const QList<ParkedLineRow>& lines, const Discount& cartDiscount) {
    QJsonArray array;
    for (const ParkedLineRow& line : lines) {
        QJsonObject item;
        item.insert(QStringLiteral("productId"), line.productId);
        item.insert(QStringLiteral("name"), line.name);
        // linesFromText needs this to be a string: QJsonValue::toString() gives an empty text for
        // a JSON number, and the line would then be refused.
        item.insert(QStringLiteral("quantity"), QString::number(line.quantity));
        item.insert(QStringLiteral("price"), line.price.text());
        item.insert(QStringLiteral("tax"), line.tax.text());
        item.insert(QStringLiteral("addedAt"), line.addedAt);
        putDiscount(item, line.discount);
        array.append(item);
    }
    if (cartDiscount.isNone()) {
        return QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact));
    }
    QJsonObject cart;
    cart.insert(QStringLiteral("lines"), array);
    putDiscount(cart, cartDiscount);
    return QString::fromUtf8(QJsonDocument(cart).toJson(QJsonDocument::Compact));
}

// Accepts both shapes linesText writes. cartDiscount is assigned only for the object shape, so for
// a plain array it keeps what the caller passed in. One bad line or discount throws for the whole
// cart, so a shortened list is never returned; id serves only the error messages.
QList<ParkedLineRow> linesFromText(const QString& text, qint64 id, Discount& cartDiscount) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // An object counts only if its "lines" is an array; otherwise toArray() below would quietly
    // turn it into an empty cart.
    const bool withDiscount = document.isObject() && document.object().value("lines").isArray();
    if (error.error != QJsonParseError::NoError || (!document.isArray() && !withDiscount)) {
        throw StorageError(QStringLiteral("parked cart %1 has unreadable lines").arg(id), 0);
    }
    if (withDiscount) {
        cartDiscount = discountFrom(document.object(), id);
    }
    const QJsonArray array =
        withDiscount ? document.object().value("lines").toArray() : document.array();
    QList<ParkedLineRow> lines;
    for (const QJsonValue value : array) {
        // An element that is not an object becomes an empty one here, and its missing quantity
        // then makes the check below throw.
        const QJsonObject item = value.toObject();
        ParkedLineRow line;
        line.productId = item.value(QStringLiteral("productId")).toString();
        line.name = item.value(QStringLiteral("name")).toString();
        bool whole = false;
        line.quantity = item.value(QStringLiteral("quantity")).toString().toLongLong(&whole);
        const auto price = Money::parse(item.value(QStringLiteral("price")).toString());
        const auto tax = Money::parse(item.value(QStringLiteral("tax")).toString());
        // Texts such as "2.5" or "" leave whole false, while "0" parses but is below 1; both are
        // refused. A missing product id, name or addedAt is let through as an empty text.
        if (!whole || line.quantity < 1 || !price || !tax) {
            throw StorageError(QStringLiteral("parked cart %1 has an unreadable line").arg(id), 0);
        }
        line.price = *price;
        line.tax = *tax;
        line.addedAt = item.value(QStringLiteral("addedAt")).toString();
        line.discount = discountFrom(item, id);
        lines.append(line);
    }
    return lines;
}

// Reads columns by position, so the indexes must follow the column order in kSelectCarts. The id
// is taken first because linesFromText names it in its errors.
ParkedCartRow cartFromRow(const SqliteStatement& row) {
    ParkedCartRow cart;
    cart.id = row.integer(0);
    cart.parkedAt = row.text(1);
    cart.note = row.text(2);
    cart.lines = linesFromText(row.text(3), cart.id, cart.cartDiscount);
    return cart;
}

constexpr const char* kSelectCarts =
    "SELECT id, parked_at, note, lines FROM parked_carts ORDER BY id";
}  // namespace

// All or nothing: an unreadable cart throws out of the loop and the carts gathered before it are
// dropped. readableParkedCarts is the tolerant counterpart.
std::vector<ParkedCartRow> LocalDatabase::parkedCarts() const {
    std::vector<ParkedCartRow> carts;
    SqliteStatement rows = connection_->prepare(kSelectCarts);
    while (rows.step()) {
        carts.push_back(cartFromRow(rows));
    }
    return carts;
}

// Opens its own connection on path and does not use connection_. A standard exception while
// opening, preparing or stepping ends the reading with a warning, and the carts read up to then
// are still returned.
std::vector<ParkedCartRow> LocalDatabase::readableParkedCarts(const QString& path) {
    std::vector<ParkedCartRow> carts;
    try {
        SqliteConnection damaged(path, /*create*/ false);
        SqliteStatement rows = damaged.prepare(kSelectCarts);
        while (rows.step()) {
            // Caught per row so that one bad cart costs only itself: if cart 2 of 1, 2 and 3 has
            // unreadable lines, 1 and 3 are returned.
            try {
                carts.push_back(cartFromRow(rows));
            } catch (const StorageError& error) {
                qCWarning(lcStorage).noquote()
                    << "A parked cart could not be read:" << error.what();
            }
        }
    } catch (const std::exception& error) {
        // An older file has no parked carts; a broken one may have lost them.
        qCWarning(lcStorage).noquote()
            << "Reading parked carts from the damaged database stopped:" << error.what();
    }
    return carts;
}

// Returns the id the database gave; cart.id is ignored.
qint64 LocalDatabase::parkCart(const ParkedCartRow& cart) {
    SqliteStatement insert = connection_->prepare(
        "INSERT INTO parked_carts (parked_at, note, lines) VALUES (?, ?, ?) RETURNING id");
    insert.bind(1, cart.parkedAt)
        .bind(2, cart.note)
        .bind(3, linesText(cart.lines, cart.cartDiscount));
    qint64 id = 0;
    // Stepped until no row is left rather than once, because SQLite finishes a RETURNING statement
    // only when it has been run to its end.
    while (insert.step()) {
        id = insert.integer(0);
    }
    if (id == 0) {
        throw StorageError(QStringLiteral("the parked cart got no id"), 0);
    }
    return id;
}

// RETURNING yields a row only for a cart that was deleted, so an unknown id gives false and not an
// error.
bool LocalDatabase::removeParkedCart(qint64 id) {
    SqliteStatement remove =
        connection_->prepare("DELETE FROM parked_carts WHERE id = ? RETURNING id");
    remove.bind(1, id);
    bool removed = false;
    while (remove.step()) {
        removed = true;
    }
    return removed;
}
