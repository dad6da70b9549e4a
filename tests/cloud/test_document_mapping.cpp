/*
 * Checks how Firestore documents become the program's models, and which field is reported when
 * they cannot. The main test is driven by a table: each row takes a valid document of its
 * collection, changes it, stores it in the emulator, reads it back and compares a short text made
 * from the model, or the name of the failing field. Two smaller tests build their input in memory
 * and need no emulator: one for the ids in a link, one for the rule that decides who owns a store.
 */
#include <QTest>
#include <functional>

#include "cloud/document_mapping.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "run_task.h"
#include "test_environment.h"

using emulator::boolean;
using emulator::integer;
using emulator::real;
using emulator::str;

namespace {

// A product that maps, barcode included. The optional fields such as `unit`, `lowStockLevel` and
// `is_online` are not in it, so a row that needs one has to insert it.
FirestoreFields validProduct() {
    return {{"store_id", str("s1")},
            {"name", str("Soap")},
            {"description", str("Bar")},
            {"category", str("Home")},
            {"images", FirestoreValue::array({str("https://img/1.png")})},
            {"stock_quantity", str("40")},
            {"price", str("25.50")},
            {"quantity", str("10")},
            {"tax", str("0.5")},
            {"barcode", str("600123")},
            {"cost", str("20")}};
}

// An order that maps. Its amounts are all texts, as a number in their place makes the mapping
// fail.
FirestoreFields validOrder() {
    return {{"orderNo", str("ORD-20240501140327")},
            {"products", FirestoreValue::array(
                             {FirestoreValue::map({{"productId", str("p1")}, {"qty", str("2")}})})},
            {"datetime", str("2024-05-01 14:03:27.123")},
            {"quantity", str("1")},
            {"total", str("25.0")},
            {"tax", str("0.0")},
            {"subtotal", str("25.0")},
            {"cash", str("30")},
            {"change", str("5.0")},
            {"customer", str("")},
            {"user", str("u1")},
            {"storeId", str("s1")}};
}

// Each text field holds its own name followed by "text", so the name of the complete store reads
// "name text". The location and the two flags need values of their own and are added after the
// loop.
FirestoreFields validStore() {
    FirestoreFields store;
    for (const char* field :
         {"name", "email", "description", "phone", "address", "district", "province", "area",
          "logo", "printer_mac", "datetime", "street", "cover"}) {
        store.insert(field, str(QStringLiteral("%1 text").arg(field)));
    }
    store.insert("location", str("-15.4,28.3"));
    store.insert("hasDelivery", boolean(false));
    store.insert("isOnline", boolean(true));
    return store;
}

FirestoreFields validUser() {
    return {{"email", str("a@shop.zm")},
            {"displayName", str("Mpho")},
            {"photo", str("https://img/u.png")},
            {"datetime", str("2024-01-01 08:00:00.000")},
            {"isAdmin", boolean(false)}};
}

using Change = std::function<void(FirestoreFields&)>;
// The field and the value are captured by copy, since the change is kept in a static table and
// runs long after the arguments are gone. Inserting replaces a value the valid document already
// has.
Change set(const QString& field, const FirestoreValue& value) {
    return [=](FirestoreFields& fields) { fields.insert(field, value); };
}
// Removing a field that is not there does nothing, so the same change fits documents with and
// without it.
Change drop(const QString& field) {
    return [=](FirestoreFields& fields) { fields.remove(field); };
}
Change dropAll(const QStringList& names) {
    return [=](FirestoreFields& fields) {
        for (const QString& field : names) {
            fields.remove(field);
        }
    };
}

// The model lives only until the end of this statement, so `f` has to return a text of its own and
// must not keep a reference to the model.
QString product(const FirestoreDocument& d, const std::function<QString(const ProductModel&)>& f) {
    return f(*productFromDocument(d));
}
QString order(const FirestoreDocument& d, const std::function<QString(const OrderModel&)>& f) {
    return f(*orderFromDocument(d));
}
// Shows a missing value as a visible word, so that it cannot be mistaken for an empty text.
QString itemText(const std::optional<QString>& value) {
    return value ? *value : QStringLiteral("(absent)");
}

// One case of the table. `change` is applied to the valid document of `collection`, and `read`
// receives what the database returned for it.
struct Row {
    const char* name;
    QString collection;
    Change change;
    // Maps the stored document and shows the part of the record the row is about.
    std::function<QString(const FirestoreDocument&)> read;
    // The text expected, or "fails: <field>" when the mapping must fail on that field.
    QString expected;
};

// Every document of the table is written to the emulator and read back through the client,
// so the stored types (integer 12 vs real 12.0 vs text "12") are the database's own.
const QList<Row>& table() {
    // Rows that expect a failure use this reader too, whichever field is broken: the mapping
    // throws before the price is looked at.
    static const auto price = [](const FirestoreDocument& d) {
        return product(d, [](const ProductModel& p) { return p.price; });
    };
    // Amounts of an order are stricter than the price of a product: they must be texts, and a
    // comma as in "12,5" or a text of blanks fails instead of counting as zero. Every amount is
    // read with the order, so a blank `change` fails even though only the total is asked for.
    static const auto total = [](const FirestoreDocument& d) {
        return order(d, [](const OrderModel& o) { return o.total.text(); });
    };
    static const auto store = [](const FirestoreDocument& d) { return storeFromDocument(d)->name; };
    // The price rows show that the stored type decides the text: the integer 12 gives "12", the
    // real 12 gives "12.0", and a text stays as written, so "25.50" keeps its last zero. Not every
    // product field is as lenient: `cost`, `stock_quantity` and `lowStockLevel` fail when they are
    // numbers, and `is_online` fails when it is a text. A bad element inside `images` is reported
    // under `images` itself.
    static const QList<Row> rows{
        {"price integer", "product", set("price", integer(12)), price, "12"},
        {"price real", "product", set("price", real(12.5)), price, "12.5"},
        {"price whole real", "product", set("price", real(12)), price, "12.0"},
        {"price text", "product", set("price", str("12")), price, "12"},
        {"price text kept as written", "product", set("price", str("25.50")), price, "25.50"},
        {"barcode missing", "product", drop("barcode"),
         [](const FirestoreDocument& d) {
             // A product without a barcode still maps, and the model then holds the text "null",
             // not an empty one.
             return product(d, [](const ProductModel& p) { return p.barcode; });
         },
         "null"},
        {"quantity integer, tax boolean", "product",
         [](FirestoreFields& f) {
             // Quantity and tax of a product may be stored as something other than text: 3 becomes
             // "3" and true becomes "true".
             f.insert("quantity", integer(3));
             f.insert("tax", boolean(true));
         },
         [](const FirestoreDocument& d) {
             return product(d, [](const ProductModel& p) { return p.quantity + "/" + p.tax; });
         },
         "3/true"},
        {"optional fields missing", "product",
         dropAll({"lowStockLevel", "supplierName", "supplierPhone", "unit", "is_online"}),
         [](const FirestoreDocument& d) {
             // The defaults: without `is_online` a product is offline, and without `lowStockLevel`
             // the level is the text "0". The first part is the document's id, which the test
             // turns into "(id)".
             return product(d, [](const ProductModel& p) {
                 return QStringLiteral("%1 %2 %3 %4 level %5")
                     .arg(p.productId, p.name, p.isOnline ? "online" : "offline", p.images.first(),
                          p.lowStockLevel);
             });
         },
         "(id) Soap offline https://img/1.png level 0"},
        {"optional fields present", "product",
         [](FirestoreFields& f) {
             // The counterpart of the row above: values that are present win over the defaults.
             f.insert("is_online", boolean(true));
             f.insert("lowStockLevel", str("3"));
             f.insert("unit", str("kg"));
         },
         [](const FirestoreDocument& d) {
             return product(d, [](const ProductModel& p) {
                 return (p.isOnline ? "online" : "x") + QStringLiteral(" level ") + p.lowStockLevel;
             });
         },
         "online level 3"},
        {"cost missing", "product", drop("cost"), price, "fails: cost"},
        {"cost numeric", "product", set("cost", integer(20)), price, "fails: cost"},
        {"name missing", "product", drop("name"), price, "fails: name"},
        {"images not a list", "product", set("images", str("a.png")), price, "fails: images"},
        {"image not a text", "product", set("images", FirestoreValue::array({integer(1)})), price,
         "fails: images"},
        {"stock_quantity numeric", "product", set("stock_quantity", integer(40)), price,
         "fails: stock_quantity"},
        {"lowStockLevel numeric", "product", set("lowStockLevel", integer(0)), price,
         "fails: lowStockLevel"},
        {"is_online a text", "product", set("is_online", str("true")), price, "fails: is_online"},

        {"amounts with blanks", "order",
         [](FirestoreFields& f) {
             // Blanks, tabs and line breaks around an amount are ignored. The text comes from the
             // parsed amount and not from the stored one, so "200" shows as "200.0", unlike a
             // product's price.
             f.insert("total", str(" 120.5 "));
             f.insert("cash", str("\t200\n"));
         },
         [](const FirestoreDocument& d) {
             return order(d, [](const OrderModel& o) {
                 return QStringLiteral("%1 %2").arg(o.total.text(), o.cash.text());
             });
         },
         "120.5 200.0"},
        // Amounts read exactly, also the texts that clients computing in doubles wrote; a
        // text finer than an amount holds reads as its nearest double.
        {"amount from a double sum", "order", set("total", str("0.30000000000000004")), total,
         "0.30000000000000004"},
        {"amount of many places", "order", set("total", str("1234567.891")), total, "1234567.891"},
        {"amount finer than kept", "order", set("total", str("0.123456789012345678901")), total,
         "0.12345678901234568"},
        {"amount not a number", "order", set("total", str("12,5")), total, "fails: total"},
        {"amount empty", "order", set("change", str(" ")), total, "fails: change"},
        {"amount numeric", "order", set("tax", real(1.5)), total, "fails: tax"},
        {"items: qty becomes quantity", "order",
         set("products", FirestoreValue::array(
                             {FirestoreValue::map({{"productId", str("p1")}, {"qty", str("2")}}),
                              FirestoreValue::map({{"productId", str("p2")}})})),
         [](const FirestoreDocument& d) {
             // The stored key `qty` fills the item's `quantity`. The second item has none, and
             // that leaves the value absent without failing the order; an item that is not a map
             // does fail it.
             return order(d, [](const OrderModel& o) {
                 QStringList items;
                 for (const OrderItem& item : o.products) {
                     items.append(itemText(item.productId) + "×" + itemText(item.quantity));
                 }
                 return items.join(", ");
             });
         },
         "p1×2, p2×(absent)"},
        {"item not a map", "order", set("products", FirestoreValue::array({str("p1")})), total,
         "fails: products"},
        {"order number missing", "order", drop("orderNo"), total, "fails: orderNo"},

        {"store complete", "store", [](FirestoreFields&) {}, store, "name text"},
        {"location not a text", "store", set("location", FirestoreValue::array({})), store,
         "fails: location"},
        {"hasDelivery missing", "store", drop("hasDelivery"), store, "fails: hasDelivery"},
        {"store phone numeric", "store", set("phone", integer(260971234567)), store,
         "fails: phone"},
        {"user complete", "users", [](FirestoreFields&) {},
         [](const FirestoreDocument& d) {
             // The `user` member of the model is filled from the document's id, as the fields of a
             // valid user hold no id.
             const UserPtr user = userFromDocument(d);
             return user->user + " " + user->displayName;
         },
         "(id) Mpho"},
        {"user email missing", "users", drop("email"),
         [](const FirestoreDocument& d) { return userFromDocument(d)->email; }, "fails: email"},
    };
    return rows;
}

// Any name other than the three tested gets a user, so a row for a new collection needs a branch
// here.
FirestoreFields baseOf(const QString& collection) {
    if (collection == QLatin1String("product")) {
        return validProduct();
    }
    if (collection == QLatin1String("order")) {
        return validOrder();
    }
    return collection == QLatin1String("store") ? validStore() : validUser();
}

}  // namespace

class TestDocumentMapping : public QObject {
    Q_OBJECT
  private Q_SLOTS:
    // All rows are written first and read in a second loop. The index in the table is the
    // document's id in both loops, so the table has to stay the same between them, which its
    // static list ensures.
    void readingRules() {
        REQUIRE_EMULATOR();
        const QString project = emulator::freshProjectId(QStringLiteral("mapping"));
        FirestoreClient client(emulator::config(project));
        for (qsizetype i = 0; i < table().size(); ++i) {
            const Row& row = table().at(i);
            FirestoreFields fields = baseOf(row.collection);
            // Works on a fresh copy of the valid document, so no row sees the changes of another.
            row.change(fields);
            emulator::seed(client, row.collection, QStringLiteral("row%1").arg(i), fields);
        }
        for (qsizetype i = 0; i < table().size(); ++i) {
            const Row& row = table().at(i);
            const QString id = QStringLiteral("row%1").arg(i);
            const FirestoreDocument document = runTask(client.get(row.collection, id));
            QString actual;
            // Turns a mapping error into text, so that rows expecting a value and rows expecting a
            // failure go through the same comparison. An exception of another type is not caught
            // and fails the test.
            try {
                actual = row.read(document);
            } catch (const DocumentMappingError& error) {
                // The message names the document and the field.
                QVERIFY2(error.message().startsWith(row.collection + "/" + id + ": field \"" +
                                                    error.field() + "\""),
                         qPrintable(error.message()));
                actual = "fails: " + error.field();
            }
            // Rows do not know their index, so the id is replaced before comparing: the eighth row
            // reads "row7 Soap offline ..." and becomes "(id) Soap offline ...".
            QCOMPARE_EQ(actual.replace(id, "(id)"), row.expected);
        }
        emulator::clearProject(project);
    }

    // The same four store ids as in the download test, checked here on the mapping alone.
    void linkIdsAreChecked_data() {
        QTest::addColumn<QString>("storeId");
        QTest::newRow("climb") << "../users/x";
        QTest::newRow("slash") << "a/b";
        QTest::newRow("dotdot") << "..";
        QTest::newRow("empty") << "";
    }
    void linkIdsAreChecked() {
        QFETCH(QString, storeId);
        FirestoreDocument link;
        // The full resource name of the document. The error is expected to give the shorter
        // "linked_devices/L1", the part after "documents/".
        link.name = "projects/p/databases/(default)/documents/linked_devices/L1";
        link.id = "L1";
        // The user id is a valid one, so the error has to point at the store id.
        link.fields = {{"userid", str("u1")}, {"storeid", str(storeId)}};
        try {
            linkFromDocument(link);
            // Reached only when the mapping did not throw; without it, accepting a bad id would
            // let the test pass.
            QFAIL("a link to an invalid id was accepted");
        } catch (const DocumentMappingError& error) {
            QCOMPARE(error.document(), QStringLiteral("linked_devices/L1"));
            QCOMPARE(error.field(), QStringLiteral("storeid"));
        }
    }

    void ownerIsDecidedByExactEmail() {
        StoreModel store;
        store.email = "Shop@x.zm";
        UserModel user;
        user.email = "Shop@x.zm";
        QVERIFY(isStoreOwner(user, store));
        user.email = "shop@x.zm";
        QVERIFY(!isStoreOwner(user, store));
        user.email = "Shop@x.zm ";
        QVERIFY(!isStoreOwner(user, store));
    }
};

QTEST_GUILESS_MAIN(TestDocumentMapping)
#include "test_document_mapping.moc"
