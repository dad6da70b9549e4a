/*
 * Runs requests as four kinds of caller against the Firestore emulator with the shipped rules
 * loaded, and checks which of them the rules let through. initTestCase fills a fresh project
 * through the administrator client, links two tills and builds the table of operations; the
 * data-driven test then crosses that table with the callers and compares each outcome with the
 * expected one. Every test works on the same project, so a write that succeeds is still there for
 * later rows and tests, and the order of rows and test functions matters. The tests after the
 * table cover a released code, stores without an e-mail and a deleted link, and the last one takes
 * away the second till's access for good.
 */
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>
#include <array>
#include <functional>

#include "auth/link_binding.h"
#include "cloud/anonymous_sign_in.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "emulator_seed.h"
#include "platform/clock.h"
#include "run_task.h"
#include "security_fixture.h"

using emulator::str;

namespace {

// Who asks. The two tills are linked the way a real one is: registered code, the phone's
// link, the grant made from it.
enum Actor { LinkedTill, OtherStoreTill, Stranger, NoToken, kActors };
// Indexed by Actor, so the order must follow the enum; the names appear in the row names of the
// table test.
const char* const kActorNames[] = {"linked till", "till of another store", "anonymous stranger",
                                   "no token"};

// The operation table, the spare link and shiftOf() repeat this code, or its first four characters
// in capitals, as plain literals. Changing it here means changing it there too.
const QString kCode = QStringLiteral("0b0e5f3c-1111-4aaa-8bbb-000000000001");
const QString kOtherCode = QStringLiteral("0b0e5f3c-2222-4aaa-8bbb-000000000002");

// Every value becomes a Firestore string, including amounts and quantities. Callers insert
// booleans, arrays and wrongly typed values afterwards, and an insert under an existing name
// replaces the text put here.
FirestoreFields fields(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    FirestoreFields result;
    for (const auto& [name, value] : pairs)
        result.insert(QString::fromLatin1(name), str(QString::fromUtf8(value)));
    return result;
}

// Equality filters on text values. Firestore judges a query by its filters rather than by the
// documents it would find, so the filters passed here decide whether a query row is allowed.
QList<FieldFilter> equal(std::initializer_list<std::pair<const char*, const char*>> pairs) {
    QList<FieldFilter> result;
    for (const auto& [name, value] : pairs)
        result.append({QString::fromLatin1(name), str(QString::fromUtf8(value))});
    return result;
}

// Built with push_back because the elements of a braced list are const and could only be copied
// out of it, not moved.
std::vector<FirestoreWrite> writes(FirestoreWrite write) {
    std::vector<FirestoreWrite> all;
    all.push_back(std::move(write));
    return all;
}

// A write with an update mask, as the till sends its field changes.
FirestoreWrite masked(const QString& collection, const QString& id, FirestoreFields changed) {
    return FirestoreWrite::update({collection, id}, std::move(changed));
}

// One request: it completes when the rules allow it.
struct Operation {
    // Becomes the first half of the row name, as in "link: read / linked till".
    const char* name;
    // Runs once for each caller in the table, with that caller's client. The lambdas are plain
    // functions that return the task of a coroutine taking its arguments by value, so nothing in
    // the lambda has to outlive the call.
    std::function<QCoro::Task<>(FirestoreClient&)> run;
    // The callers expected to succeed; an empty list means that everyone must be refused, the
    // linked till included.
    QList<Actor> allowed;
};

// A return of the sale `orderId` by the linked till's cashier, with every field of a return.
FirestoreFields refundOf(const char* orderId) {
    // One line of quantity 1 at 17.5 without tax, so the line agrees with the subtotal and total
    // of 17.5 below. Rows that expect a refusal start from this complete return and spoil one
    // thing.
    FirestoreFields line = fields(
        {{"productId", "p1"}, {"qty", "1"}, {"name", "Bread"}, {"price", "17.5"}, {"tax", "0.0"}});
    // Inserted apart because fields() can only make texts.
    line.insert("restock", FirestoreValue::boolean(true));
    FirestoreFields refund = fields({{"orderId", orderId},
                                     {"orderNo", "ORD-1"},
                                     {"datetime", "2024-05-01 10:00:00.000"},
                                     {"subtotal", "17.5"},
                                     {"tax", "0.0"},
                                     {"total", "17.5"},
                                     {"reason", "Damaged"},
                                     {"user", "cashier1"},
                                     {"storeId", "s1"}});
    refund.insert("products", FirestoreValue::array({FirestoreValue::map(line)}));
    return refund;
}

// Request parts are made outside the coroutines (GCC 12 and braced lists in coroutines).
QCoro::Task<> query(FirestoreClient& client, QString collection, QList<FieldFilter> filters) {
    // The parameters are values so that the coroutine's frame owns them: the caller's temporaries
    // are gone before the answer arrives. A refusal leaves the co_await as a CloudError; what was
    // found does not matter.
    const auto found = co_await client.query(std::move(collection), std::move(filters));
    Q_UNUSED(found);
}
QCoro::Task<> read(FirestoreClient& client, QString collection, QString id) {
    // Whether the document exists is not looked at, so a row built on this tests permission alone.
    const FirestoreDocument document = co_await client.get(std::move(collection), std::move(id));
    Q_UNUSED(document);
}
QCoro::Task<> commit(FirestoreClient& client, FirestoreWrite write) {
    std::vector<FirestoreWrite> all = writes(std::move(write));
    co_await client.commit(std::move(all));
}
QCoro::Task<> create(FirestoreClient& client, QString collection, FirestoreFields values) {
    // A new random id for each call keeps several callers, or several rows, from creating the same
    // document; an id used twice would turn a create into a conflict.
    QString id = QUuid::createUuid().toString(QUuid::Id128);
    const FirestoreDocument created =
        co_await client.create(std::move(collection), std::move(id), std::move(values));
    Q_UNUSED(created);
}
QCoro::Task<> createRefund(FirestoreClient& client, FirestoreFields values) {
    co_await create(client, QStringLiteral("refund"), std::move(values));
}
std::vector<FirestoreWrite> grantWrite(const QString& account, FirestoreFields values) {
    return writes(FirestoreWrite::set({LinkBinding::kGrants, account}, std::move(values)));
}
// The caller's account id (a made-up one without a token).
QCoro::Task<QString> accountOf(FirestoreClient& client) {
    QString account = QStringLiteral("nobody");
    // A client without access tokens gives a null pointer here, the cast stays null and the
    // made-up name is kept.
    if (auto* signIn = dynamic_cast<AnonymousSignIn*>(client.accessTokens()))
        account = co_await signIn->accountId();
    co_return account;
}
// The document is the linked till's registration whoever calls. Written by that till it repeats
// what is stored, which is expected to pass; written by another caller it would put a different
// uid on the code.
std::vector<FirestoreWrite> registrationWrite(const QString& account) {
    FirestoreFields values;
    values.insert(QStringLiteral("uid"), str(account));
    return writes(FirestoreWrite::set({LinkBinding::kRegistrations, kCode}, values));
}
// Writes the linked till's code's registration again, naming the caller.
QCoro::Task<> registerAgain(FirestoreClient& client) {
    const QString account = co_await accountOf(client);
    std::vector<FirestoreWrite> all = registrationWrite(account);
    co_await client.commit(std::move(all));
}
// Writes a grant for the caller's own account (a made-up one without a token).
QCoro::Task<> grant(FirestoreClient& client, FirestoreFields values) {
    // The grant goes under the caller's own account, while grantOf() names the linked till's link
    // and code. For the other callers this is therefore an attempt to draw a grant from somebody
    // else's link.
    const QString account = co_await accountOf(client);
    std::vector<FirestoreWrite> all = grantWrite(account, std::move(values));
    co_await client.commit(std::move(all));
}
// A sale of one line in the form the till writes it, of `store` in `user`'s name.
FirestoreFields saleOf(const char* store, const char* user) {
    // The amounts fit together: 10 in cash for a total of 5.0 leaves 5.0 change. There is no
    // "payments" field, so a plain sale also covers orders that do not list their tenders.
    FirestoreFields sale = fields({{"orderNo", "ORD-20240501140327"},
                                   {"datetime", "2024-05-01 14:03:27.123"},
                                   {"quantity", "1"},
                                   {"total", "5.0"},
                                   {"tax", "0.0"},
                                   {"subtotal", "5.0"},
                                   {"cash", "10"},
                                   {"change", "5.0"},
                                   {"customer", ""},
                                   {"storeId", store},
                                   {"user", user}});
    sale.insert(
        "products",
        FirestoreValue::array({FirestoreValue::map(fields({{"productId", "p1"}, {"qty", "1"}}))}));
    return sale;
}

// An order of store s1 by cashier1 for a total of 37.50, paid by `tenders`
// (method, amount, reference).
FirestoreFields paidOrder(std::initializer_list<std::array<const char*, 3>> tenders) {
    // Starts from the 5.0 sale and replaces its totals; the tax stays 0.0, so subtotal and total
    // are both 37.5. The tenders are taken as given and are not checked against that total, which
    // lets rows ask for a shortfall.
    FirestoreFields order = saleOf("s1", "cashier1");
    order.insert("total", str("37.5"));
    order.insert("subtotal", str("37.5"));
    FirestoreArray payments;
    for (const auto& [method, amount, reference] : tenders) {
        payments.append(FirestoreValue::map(
            fields({{"method", method}, {"amount", amount}, {"reference", reference}})));
    }
    order.insert("payments", FirestoreValue::array(payments));
    return order;
}

// A shift of till `till` (0B0E is the linked till's code) of store s1 by cashier1.
FirestoreFields shiftOf(const char* till) {
    // An open shift: the fields written on closing (closed, expected, counted, difference) are
    // absent. Cash movements are arrays of maps, here none in and one of 50.0 out.
    FirestoreFields shift = fields({{"storeId", "s1"},
                                    {"user", "cashier1"},
                                    {"till", till},
                                    {"opened", "2024-05-01 08:00:00.000"},
                                    {"float", "100.0"}});
    FirestoreFields banked = fields({{"amount", "50.0"}, {"reason", "banked"}});
    shift.insert("cash_in", FirestoreValue::array({}));
    shift.insert("cash_out", FirestoreValue::array({FirestoreValue::map(banked)}));
    return shift;
}

FirestoreFields grantOf(const char* store) {
    // The link "link1" was seeded for store s1, so grantOf("s1") agrees with it and grantOf("s2")
    // contradicts it in the store alone.
    FirestoreFields values =
        fields({{"link", "link1"}, {"storeid", store}, {"userid", "cashier1"}});
    values.insert(QStringLiteral("linked_id"), str(kCode));
    return values;
}

}  // namespace

class TestAccessRules : public QObject {
    Q_OBJECT

    QString project_;
    // Holds one account file per signed-in till and is deleted with the test object. Members are
    // destroyed in reverse order of declaration, so the clients go first, then the accounts, and
    // the clock and this folder after them.
    QTemporaryDir folder_;
    SystemClock clock_;
    std::unique_ptr<FirestoreClient> admin_;
    std::shared_ptr<AnonymousSignIn> accounts_[kActors];
    std::unique_ptr<FirestoreClient> clients_[kActors];
    // The table's rows refer to these by index, so the list must not change once initTestCase has
    // filled it.
    QList<Operation> operations_;

    std::unique_ptr<FirestoreClient> clientOf(Actor actor) {
        // The project id goes into the client's configuration here, so project_ has to be set
        // before this is called.
        auto client = std::make_unique<FirestoreClient>(emulator::config(project_));
        // For NoToken the entry in accounts_ stays null and the client gets no token source, so
        // its requests go out unauthenticated.
        if (actor != NoToken) {
            SignInConfig config;
            config.emulatorHost = security::authEmulatorHost();
            // The file is named after the enum value, for example "0.json" for the linked till,
            // which gives each caller an account of its own.
            config.accountFile = folder_.filePath(QString::number(actor) + ".json");
            accounts_[actor] = std::make_shared<AnonymousSignIn>(config, clock_);
            client->setAccessTokens(accounts_[actor]);
        }
        return client;
    }

    // A till with an account of its own, apart from the actors'.
    std::unique_ptr<FirestoreClient> newTill(const QString& name,
                                             std::shared_ptr<AnonymousSignIn>& account) {
        // `account` is handed back as well because LinkBinding takes a raw pointer to it; the
        // caller keeps it alive next to the client. `name` must be unique in the folder, or two
        // tills would share one account file.
        auto client = std::make_unique<FirestoreClient>(emulator::config(project_));
        SignInConfig config;
        config.emulatorHost = security::authEmulatorHost();
        config.accountFile = folder_.filePath(name + ".json");
        account = std::make_shared<AnonymousSignIn>(config, clock_);
        client->setAccessTokens(account);
        return client;
    }

    // The till registers its code, the phone links it, the till turns the link into its grant.
    void link(Actor till, const QString& code, const QString& linkId, const char* store,
              const char* user) {
        // The order is that of a real till: the code is registered, the link naming it appears,
        // and the grant is made from the link. The till reads the link through its own client
        // rather than the administrator's, so the rules are already at work during this setup.
        LinkBinding binding(*clients_[till], accounts_[till].get());
        QVERIFY(runTask(binding.registerCode(code)));
        FirestoreFields link = fields({{"userid", user}, {"storeid", store}});
        link.insert("linked_id", str(code));
        emulator::seed(*admin_, "linked_devices", linkId, link);
        const FirestoreDocument found = runTask(clients_[till]->get("linked_devices", linkId));
        runTask(binding.grantFromLink(found));
    }

    static QString outcome(FirestoreClient& client, const Operation& operation) {
        // Turns a request into a word that can be compared. Only PERMISSION_DENIED counts as
        // "denied"; another CloudError becomes "failed: " with its text, which matches neither
        // expected word, so a broken request cannot pass for a refusal.
        try {
            runTask(operation.run(client));
            return QStringLiteral("allowed");
        } catch (const CloudError& error) {
            return error.status() == QStringLiteral("PERMISSION_DENIED")
                       ? QStringLiteral("denied")
                       : QStringLiteral("failed: ") + QString::fromUtf8(error.what());
        }
    }

  private Q_SLOTS:
    void initTestCase() {
        // A skip in initTestCase makes QtTest leave out the test functions too, so none of them
        // meets an empty operation table or a null client.
        REQUIRE_EMULATORS();
        // Rules apply to one project, so they are loaded into this fresh one before the callers
        // send requests; the administrator client passes them and can seed whatever the tests
        // need.
        project_ = emulator::freshProjectId(QStringLiteral("rules"));
        QVERIFY(security::loadRules(project_, security::shippedRules()));
        admin_ = security::adminClient(project_);
        // Store s1 with its owner and a cashier; store s2 with its own user.
        emulator::seed(*admin_, "store", "s1", fields({{"email", "owner@s1.example"}}));
        emulator::seed(*admin_, "store", "s2", fields({{"email", "owner@s2.example"}}));
        // owner1 carries the same e-mail as store s1, which is what ties an owner to a store;
        // cashier1's differs, so the cashier is an ordinary user of the store.
        emulator::seed(*admin_, "users", "owner1", fields({{"email", "owner@s1.example"}}));
        emulator::seed(*admin_, "users", "cashier1", fields({{"email", "cashier@s1.example"}}));
        emulator::seed(*admin_, "users", "user2", fields({{"email", "owner@s2.example"}}));
        // The store's id has three spellings: "store_id" in products, "storeId" in orders, returns
        // and shifts, and "storeid" in links and grants. A filter or field with the wrong one
        // names a different field.
        emulator::seed(*admin_, "product", "p1",
                       fields({{"store_id", "s1"}, {"quantity", "10"}, {"price", "5"}}));
        emulator::seed(*admin_, "product", "p2", fields({{"store_id", "s2"}, {"quantity", "10"}}));
        // Has exactly two fields; the row that rewrites this order unchanged repeats them, so a
        // field added here must be added there.
        emulator::seed(*admin_, "order", "by-cashier1",
                       fields({{"storeId", "s1"}, {"user", "cashier1"}}));
        emulator::seed(*admin_, "till_shift", "shift-open", shiftOf("0B0E"));
        // Differs from "shift-open" only in its till code. Store and cashier are the same, so a
        // refusal on this shift comes down to the till.
        emulator::seed(*admin_, "till_shift", "shift-of-another-till", shiftOf("ABCD"));
        emulator::seed(*admin_, "order", "by-owner1",
                       fields({{"storeId", "s1"}, {"user", "owner1"}}));
        // Seeded from refundOf("by-cashier1") so that the row for a retried return can write the
        // identical document.
        emulator::seed(*admin_, "refund", "refund-1", refundOf("by-cashier1"));
        // The clients come before the links below, since link() registers and reads through them.
        for (int actor = 0; actor < kActors; ++actor)
            clients_[actor] = clientOf(Actor(actor));
        link(LinkedTill, kCode, "link1", "s1", "cashier1");
        link(OtherStoreTill, kOtherCode, "link2", "s2", "user2");
        // A second link for the same code, for the deletion at logout.
        emulator::seed(*admin_, "linked_devices", "link1-spare",
                       fields({{"linked_id", "0b0e5f3c-1111-4aaa-8bbb-000000000001"},
                               {"userid", "cashier1"},
                               {"storeid", "s1"}}));

        // Shorthand for the rows that only the linked till may do; rows with {} expect a refusal
        // for all four callers.
        const QList<Actor> till{LinkedTill};
        operations_ = {
            {"link: find by its code",
             [](FirestoreClient& c) {
                 // The filter names the linked till's code, so the other till, although properly
                 // linked itself, is expected to be refused.
                 return query(c, "linked_devices",
                              equal({{"linked_id", "0b0e5f3c-1111-4aaa-8bbb-000000000001"}}));
             },
             till},
            {"link: read", [](FirestoreClient& c) { return read(c, "linked_devices", "link1"); },
             till},
            {"link: mark connected",
             [](FirestoreClient& c) {
                 FirestoreFields connected;
                 connected.insert("isConnected", FirestoreValue::boolean(true));
                 return commit(c, masked("linked_devices", "link1", connected));
             },
             till},
            {"link: change its store",
             [](FirestoreClient& c) {
                 // If this went through, a till could move itself into store s2 by editing the
                 // link its grant comes from.
                 return commit(c, masked("linked_devices", "link1", fields({{"storeid", "s2"}})));
             },
             {}},
            {"registration: take over the till's code",
             [](FirestoreClient& c) {
                 // The uid is nobody's account here, so the linked till is refused as well:
                 // holding a registration does not let it pass the code on.
                 return commit(c, FirestoreWrite::set({"till_registrations",
                                                       "0b0e5f3c-1111-4aaa-8bbb-000000000001"},
                                                      fields({{"uid", "someone"}})));
             },
             {}},
            {"registration: write the till's again unchanged",
             [](FirestoreClient& c) { return registerAgain(c); }, till},
            {"registration: delete the till's (a code is used once)",
             [](FirestoreClient& c) {
                 return commit(c, FirestoreWrite::remove({"till_registrations",
                                                          "0b0e5f3c-1111-4aaa-8bbb-000000000001"}));
             },
             {}},
            {"grant: its own, from the till's link",
             [](FirestoreClient& c) { return grant(c, grantOf("s1")); }, till},
            {"grant: its own, from the till's link, claiming another store",
             [](FirestoreClient& c) { return grant(c, grantOf("s2")); },
             {}},
            {"store: read its own", [](FirestoreClient& c) { return read(c, "store", "s1"); },
             till},
            {"users: read its user",
             [](FirestoreClient& c) { return read(c, "users", "cashier1"); }, till},
            {"users: read another user",
             [](FirestoreClient& c) { return read(c, "users", "owner1"); },
             {}},
            {"products: query its store",
             [](FirestoreClient& c) {
                 // The filter on the till's store is what makes this query acceptable; the same
                 // query without it is refused in the next row, even though a caller could sort
                 // out the results itself.
                 return query(c, "product", equal({{"store_id", "s1"}}));
             },
             till},
            {"products: query all", [](FirestoreClient& c) { return query(c, "product", {}); }, {}},
            {"products: read one", [](FirestoreClient& c) { return read(c, "product", "p1"); },
             till},
            {"products: change quantity",
             [](FirestoreClient& c) {
                 // A sale lowers the stock, so the till may write this field; the price below is
                 // refused on the same document and in the same form of write, which leaves the
                 // field as the difference.
                 return commit(c, masked("product", "p1", fields({{"quantity", "9"}})));
             },
             till},
            {"products: change price",
             [](FirestoreClient& c) {
                 return commit(c, masked("product", "p1", fields({{"price", "1"}})));
             },
             {}},
            {"orders: query the cashier's own",
             [](FirestoreClient& c) {
                 // Both filters are needed. With the store alone the query could return
                 // "by-owner1", which the cashier may not read.
                 return query(c, "order", equal({{"storeId", "s1"}, {"user", "cashier1"}}));
             },
             till},
            {"orders: query the whole store (not the owner)",
             [](FirestoreClient& c) {
                 return query(c, "order", equal({{"storeId", "s1"}}));
             },
             {}},
            {"orders: read the owner's",
             [](FirestoreClient& c) { return read(c, "order", "by-owner1"); },
             {}},
            {"orders: create for its store",
             [](FirestoreClient& c) { return create(c, "order", saleOf("s1", "cashier1")); }, till},
            {"orders: create paid by cash and mobile money",
             [](FirestoreClient& c) {
                 // 20.0 in cash and 17.5 in mobile money add up to the total of 37.5.
                 return create(c, "order",
                               paidOrder({{"cash", "20.0", ""}, {"mobile_money", "17.5", "8F3K"}}));
             },
             till},
            {"orders: create paid in cash under a kwacha short",
             [](FirestoreClient& c) {
                 // 37.0 against 37.5 is 0.5 short and is expected to pass.
                 return create(c, "order", paidOrder({{"cash", "37.0", ""}}));
             },
             till},
            {"orders: create with tenders a kwacha short of the total",
             [](FirestoreClient& c) {
                 // 36.5 against 37.5 is a whole 1.0 short and is expected to be refused.
                 return create(c, "order", paidOrder({{"card", "36.5", ""}}));
             },
             {}},
            {"orders: create with a tender of an unknown method",
             [](FirestoreClient& c) {
                 // The amount covers the total exactly, so the method is the only thing wrong.
                 return create(c, "order", paidOrder({{"cheque", "37.5", ""}}));
             },
             {}},
            {"orders: create with a tender amount that is not a decimal text",
             [](FirestoreClient& c) {
                 // Method and form are those of a good tender; only the text of the amount cannot
                 // be read as a number.
                 return create(c, "order", paidOrder({{"card", "lots", ""}}));
             },
             {}},
            {"orders: create for another store",
             [](FirestoreClient& c) { return create(c, "order", saleOf("s2", "cashier1")); },
             {}},
            {"orders: create in another user's name",
             [](FirestoreClient& c) { return create(c, "order", saleOf("s1", "owner1")); },
             {}},
            {"orders: update",
             [](FirestoreClient& c) {
                 // The user stays as stored and the total is new, so this is a real change to a
                 // saved order.
                 return commit(c, masked("order", "by-cashier1",
                                         fields({{"user", "cashier1"}, {"total", "0"}})));
             },
             {}},
            {"orders: rewrite one unchanged (a retried sale)",
             [](FirestoreClient& c) {
                 // Repeats the seeded order field for field. It relies on the update row above
                 // being refused, since a total added there would make this write a change too.
                 return commit(
                     c, FirestoreWrite::set({"order", "by-cashier1"},
                                            fields({{"storeId", "s1"}, {"user", "cashier1"}})));
             },
             till},
            {"returns: create for a sale it may read",
             [](FirestoreClient& c) { return createRefund(c, refundOf("by-cashier1")); }, till},
            {"returns: create for a sale it may not read",
             [](FirestoreClient& c) { return createRefund(c, refundOf("by-owner1")); },
             {}},
            {"returns: create for a sale that does not exist",
             [](FirestoreClient& c) { return createRefund(c, refundOf("no-such-order")); },
             {}},
            {"returns: create in another user's name",
             [](FirestoreClient& c) {
                 // Starting from a return that is accepted elsewhere in the table and altering one
                 // field ties the refusal to that field. The rows below work in the same way.
                 FirestoreFields forged = refundOf("by-cashier1");
                 forged.insert("user", str("owner1"));
                 return createRefund(c, forged);
             },
             {}},
            {"returns: create for another store",
             [](FirestoreClient& c) {
                 FirestoreFields forged = refundOf("by-cashier1");
                 // The return claims s2 while the sale it refers to belongs to s1.
                 forged.insert("storeId", str("s2"));
                 return createRefund(c, forged);
             },
             {}},
            {"returns: create with a field more",
             [](FirestoreClient& c) {
                 FirestoreFields forged = refundOf("by-cashier1");
                 forged.insert("approvedBy", str("owner1"));
                 return createRefund(c, forged);
             },
             {}},
            {"returns: create with a field missing",
             [](FirestoreClient& c) {
                 FirestoreFields forged = refundOf("by-cashier1");
                 forged.remove("reason");
                 return createRefund(c, forged);
             },
             {}},
            {"returns: create with a total that is not a text",
             [](FirestoreClient& c) {
                 FirestoreFields forged = refundOf("by-cashier1");
                 // The same amount as in refundOf(), 17.5, but stored as a number instead of a
                 // text, so only the type is wrong.
                 forged.insert("total", FirestoreValue::real(17.5));
                 return createRefund(c, forged);
             },
             {}},
            {"returns: read one of its sales",
             [](FirestoreClient& c) { return read(c, "refund", "refund-1"); }, till},
            {"returns: query the cashier's own",
             [](FirestoreClient& c) {
                 return query(c, "refund", equal({{"storeId", "s1"}, {"user", "cashier1"}}));
             },
             till},
            {"returns: change one",
             [](FirestoreClient& c) {
                 return commit(c, masked("refund", "refund-1", fields({{"total", "0.0"}})));
             },
             {}},
            {"returns: rewrite one unchanged (a retried return)",
             [](FirestoreClient& c) {
                 // Matches the seeded return only as long as the change in the row above is
                 // refused.
                 return commit(
                     c, FirestoreWrite::set({"refund", "refund-1"}, refundOf("by-cashier1")));
             },
             till},
            {"shifts: open its own",
             [](FirestoreClient& c) { return create(c, "till_shift", shiftOf("0B0E")); }, till},
            {"shifts: open one under another till's code",
             [](FirestoreClient& c) { return create(c, "till_shift", shiftOf("ABCD")); },
             {}},
            {"shifts: open one with a float that is not a decimal text",
             [](FirestoreClient& c) {
                 FirestoreFields shift = shiftOf("0B0E");
                 shift.insert("float", FirestoreValue::string("a hundred"));
                 return create(c, "till_shift", shift);
             },
             {}},
            {"shifts: close its own",
             [](FirestoreClient& c) {
                 // The difference is counted minus expected: 310.0 - 310.5 = -0.5. The four fields
                 // are new to the seeded shift, and the mask leaves its opening fields as they
                 // were.
                 return commit(c, masked("till_shift", "shift-open",
                                         fields({{"closed", "2024-05-01 18:00:00.000"},
                                                 {"expected", "310.5"},
                                                 {"counted", "310.0"},
                                                 {"difference", "-0.5"}})));
             },
             till},
            {"shifts: change the float when closing",
             [](FirestoreClient& c) {
                 return commit(c, masked("till_shift", "shift-open",
                                         fields({{"float", "10.0"}, {"counted", "310.0"}})));
             },
             {}},
            {"shifts: read its own",
             [](FirestoreClient& c) { return read(c, "till_shift", "shift-open"); }, till},
            {"shifts: read another till's",
             [](FirestoreClient& c) { return read(c, "till_shift", "shift-of-another-till"); },
             {}},
            {"shifts: close another till's",
             [](FirestoreClient& c) {
                 return commit(c, masked("till_shift", "shift-of-another-till",
                                         fields({{"counted", "1.0"}})));
             },
             {}},
            {"link: delete at logout",
             [](FirestoreClient& c) {
                 // Deletes the spare link and not "link1": the linked till's grant rests on that
                 // one, and its access would end with it.
                 return commit(c, FirestoreWrite::remove({"linked_devices", "link1-spare"}));
             },
             till},
        };
    }

    // QtTest calls this after initTestCase, so the table is already filled. It makes four rows per
    // operation.
    void eachActorGetsWhatTheRulesSay_data() {
        QTest::addColumn<int>("operation");
        QTest::addColumn<int>("actor");
        for (int o = 0; o < operations_.size(); ++o) {
            // The allowed actor last: a deletion it makes leaves nothing for the others.
            for (int a = kActors - 1; a >= 0; --a) {
                // The callers run from NoToken (3) down to LinkedTill (0), so LinkedTill has to
                // stay first in the enum for the order above to hold.
                QTest::addRow("%s / %s", operations_[o].name, kActorNames[a]) << o << a;
            }
        }
    }
    void eachActorGetsWhatTheRulesSay() {
        QFETCH(int, operation);
        QFETCH(int, actor);
        const Operation& op = operations_[operation];
        const QString expected = op.allowed.contains(Actor(actor)) ? QStringLiteral("allowed")
                                                                   : QStringLiteral("denied");
        // The callers' clients and the database are shared between rows and nothing is reset, so a
        // row sees what earlier allowed rows wrote.
        QCOMPARE(outcome(*clients_[actor], op), expected);
    }

    // A released code opens nothing: not a link the phone left standing for it, not for its
    // own account, and nobody can register it again.
    void aReleasedCodeOpensNothing() {
        REQUIRE_EMULATORS();
        // A code of its own, because releasing one uses it up; releasing the linked till's code
        // would spoil the other tests.
        const QString code = QStringLiteral("0b0e5f3c-3333-4aaa-8bbb-000000000003");
        std::shared_ptr<AnonymousSignIn> account;
        const std::unique_ptr<FirestoreClient> owner = newTill(QStringLiteral("released"), account);
        LinkBinding binding(*owner, account.get());
        QVERIFY(runTask(binding.registerCode(code)));
        // The phone scanned twice.
        for (const char* id : {"twice-a", "twice-b"}) {
            // Two links name the same code. The grant is made from "twice-b", while "twice-a" is
            // left standing through the release.
            FirestoreFields link = fields({{"userid", "cashier1"}, {"storeid", "s1"}});
            link.insert("linked_id", str(code));
            emulator::seed(*admin_, "linked_devices", id, link);
        }
        const FirestoreDocument linkB = runTask(owner->get("linked_devices", "twice-b"));
        runTask(binding.grantFromLink(linkB));
        // Shows that the grant works before the release, so the refusals further down are caused
        // by the release and not by a failed setup.
        QVERIFY(runTask(owner->get("store", "s1")).exists);

        // A code is released only with its grant removed in the same commit.
        FirestoreFields released;
        released.insert(LinkBinding::kReleased, FirestoreValue::boolean(true));
        // The registration is flagged while the grant is left in place, which must be refused.
        QVERIFY_THROWS_EXCEPTION(
            CloudError,
            runTask(commit(*owner, masked(LinkBinding::kRegistrations, code, released))));
        // Released as logout does (here without signing the account out).
        const QString accountId = runTask(account->accountId());
        // A Firestore commit takes effect as a whole or not at all, so the code cannot end up
        // released with its grant still there, nor the reverse.
        std::vector<FirestoreWrite> logout;
        logout.push_back(FirestoreWrite::remove({LinkBinding::kGrants, accountId}));
        logout.push_back(masked(LinkBinding::kRegistrations, code, released));
        runTask(owner->commit(std::move(logout)));

        // outcome() does not look at the list of allowed callers, so it is left empty in
        // operations made by hand.
        const Operation useTheStore{
            "store: read", [](FirestoreClient& c) { return read(c, "store", "s1"); }, {}};
        QCOMPARE(outcome(*owner, useTheStore), QStringLiteral("denied"));
        const Operation sell{
            "orders: create",
            [](FirestoreClient& c) { return create(c, "order", saleOf("s1", "cashier1")); },
            {}};
        QCOMPARE(outcome(*owner, sell), QStringLiteral("denied"));
        // The link still exists and was read before the release, yet it must not yield a second
        // grant for the same account.
        QVERIFY_THROWS_EXCEPTION(CloudError, runTask(binding.grantFromLink(linkB)));
        QCOMPARE(outcome(*owner,
                         {"unrelease",
                          [code](FirestoreClient& c) {
                              // Clearing the flag would bring the code back to life, so the
                              // account that registered it is refused this as well.
                              FirestoreFields back;
                              back.insert(LinkBinding::kReleased, FirestoreValue::boolean(false));
                              return commit(c, masked(LinkBinding::kRegistrations, code, back));
                          },
                          {}}),
                 QStringLiteral("denied"));
        // registerCode() reports the refusal as false instead of throwing, even for the account
        // the code belongs to.
        QVERIFY(!runTask(binding.registerCode(code)));
        // A stranger who photographed the QR code cannot register it, nor reach the link.
        LinkBinding stranger(*clients_[Stranger], accounts_[Stranger].get());
        QVERIFY(!runTask(stranger.registerCode(code)));
        QCOMPARE(outcome(*clients_[Stranger],
                         {"link: read",
                          [](FirestoreClient& c) { return read(c, "linked_devices", "twice-b"); },
                          {}}),
                 QStringLiteral("denied"));
        // Read as administrator, past the rules: the uid and the flag are as the logout left them,
        // so none of the refused attempts changed the registration.
        const FirestoreDocument kept = runTask(admin_->get(LinkBinding::kRegistrations, code));
        QCOMPARE(kept.field("uid")->toString(), runTask(account->accountId()));
        QVERIFY(kept.field(LinkBinding::kReleased)->toBool());
    }

    // An empty or missing e-mail names nobody the owner, even when the store's is empty too.
    void anEmptyEmailMakesNobodyTheOwner_data() {
        QTest::addColumn<bool>("missing");
        QTest::newRow("both empty") << false;
        QTest::newRow("both missing") << true;
    }
    void anEmptyEmailMakesNobodyTheOwner() {
        QFETCH(bool, missing);
        REQUIRE_EMULATORS();
        // Both rows run in the same project, so the suffix keeps their documents apart, as in
        // "s-empty" and "s-missing".
        const QString suffix = missing ? QStringLiteral("missing") : QStringLiteral("empty");
        const QString store = "s-" + suffix;
        const QString user = "u-" + suffix;
        // "Missing" means a document that exists without any fields, while "empty" stores an
        // e-mail of no characters. Store and user get the same, so a bare comparison of the two
        // would find them equal.
        const FirestoreFields noEmail = missing ? FirestoreFields{} : fields({{"email", ""}});
        emulator::seed(*admin_, "store", store, noEmail);
        emulator::seed(*admin_, "users", user, noEmail);
        // The order belongs to a third person, so a till linked to this user could see it only by
        // being taken for the owner.
        FirestoreFields order = fields({{"user", "someone-else"}});
        order.insert("storeId", str(store));
        emulator::seed(*admin_, "order", "of-" + suffix, order);

        std::shared_ptr<AnonymousSignIn> account;
        const std::unique_ptr<FirestoreClient> till = newTill("owner-" + suffix, account);
        LinkBinding binding(*till, account.get());
        // Each row registers a code of its own, since the row before has already tied its code to
        // another account.
        const QString code = missing ? QStringLiteral("0b0e5f3c-4444-4aaa-8bbb-000000000004")
                                     : QStringLiteral("0b0e5f3c-5555-4aaa-8bbb-000000000005");
        QVERIFY(runTask(binding.registerCode(code)));
        FirestoreFields link;
        link.insert("linked_id", str(code));
        link.insert("storeid", str(store));
        link.insert("userid", str(user));
        emulator::seed(*admin_, "linked_devices", "link-" + suffix, link);
        runTask(binding.grantFromLink(runTask(till->get("linked_devices", "link-" + suffix))));

        // The cashier's own query must succeed and find nothing. That proves the grant is in
        // force, so the refusal that follows is about ownership.
        QList<FieldFilter> own{{"storeId", str(store)}, {"user", str(user)}};
        QVERIFY(runTask(till->query("order", own)).empty());
        // Without the user filter the query covers the whole store, which is for the owner.
        QVERIFY_THROWS_EXCEPTION(CloudError,
                                 runTask(till->query("order", {{"storeId", str(store)}})));
    }

    // The grant holds only while its link stands: unlinked on the phone, the till is out.
    void deletingTheLinkOnThePhoneEndsTheTillsAccess() {
        REQUIRE_EMULATORS();
        // Uses the second till because its link is deleted here for good. The test stands last:
        // run before the table, it would leave that till without access, and its refusals there
        // would no longer show that one store is kept from another.
        FirestoreClient& till = *clients_[OtherStoreTill];
        // The till can read its store before the deletion, which makes the refusal below a result
        // of it.
        QVERIFY(runTask(till.get("store", "s2")).exists);
        // Only the link goes; the till's grant document is not touched, so the rules themselves
        // must look the link up again.
        runTask(admin_->deleteDocument("linked_devices", "link2"));
        QCOMPARE(outcome(till, {"store: read its own",
                                [](FirestoreClient& c) { return read(c, "store", "s2"); },
                                {}}),
                 QStringLiteral("denied"));
    }
};

// Gives the test a core application with an event loop for the network requests and needs no
// display. The moc include below is required because the Q_OBJECT class is defined in this source
// file.
QTEST_GUILESS_MAIN(TestAccessRules)
#include "test_access_rules.moc"
