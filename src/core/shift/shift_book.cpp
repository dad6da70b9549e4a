/*
 * Runs the till's shift from opening float to counted drawer, with the local database as the only
 * place its state lives. Each change reads the open shift, alters a copy and passes it to keep,
 * which saves it, emits changed and starts sendWaiting in the background. Shifts are stored and
 * sent as the same field map, written by shiftFields and read back by shiftFromFields. Expected
 * cash is worked out afresh from orders, returns and cash movements until end stores it with the
 * closed shift.
 */
#include "shift/shift_book.h"

#include <QPointer>

#include "checkout/document_id.h"
#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "controllers/orders_controller.h"
#include "controllers/store_controller.h"
#include "controllers/user_controller.h"
#include "logging.h"
#include "models/till_code.h"
#include "platform/clock.h"
#include "platform/start_detached.h"
#include "returns/returns_book.h"
#include "storage/local_database.h"
#include "storage/sqlite_connection.h"
#include "text/date_time_text.h"

namespace {
const QString kShifts = QStringLiteral("till_shift");

// Amounts are written as text, the form amountOf needs to read them back; a number value would
// read as missing.
FirestoreValue movementsValue(const QList<cash_up::CashMovement>& movements) {
    FirestoreArray array;
    for (const cash_up::CashMovement& movement : movements) {
        array.append(FirestoreValue::map(
            {{QStringLiteral("amount"), FirestoreValue::string(movement.amount.text())},
             {QStringLiteral("reason"), FirestoreValue::string(movement.reason)}}));
    }
    return FirestoreValue::array(array);
}

// A missing field and one of another type both give empty text. For "closed" that means the shift
// is still open.
QString textOf(const FirestoreFields& fields, const QString& key) {
    const auto it = fields.constFind(key);
    return it != fields.cend() && it->isString() ? it->toString() : QString();
}

std::optional<Money> amountOf(const FirestoreFields& fields, const QString& key) {
    const auto it = fields.constFind(key);
    if (it == fields.cend() || !it->isString()) {
        return std::nullopt;
    }
    return Money::parse(it->toString());
}

// An amount that does not read becomes zero while its reason is kept, so the movement still shows.
// Elements that are not maps are skipped.
QList<cash_up::CashMovement> movementsOf(const FirestoreFields& fields, const QString& key) {
    QList<cash_up::CashMovement> movements;
    const auto it = fields.constFind(key);
    if (it == fields.cend() || !it->isArray()) {
        return movements;
    }
    for (const FirestoreValue& element : it->toArray()) {
        if (element.isMap()) {
            const FirestoreFields& movement = element.toMap();
            movements.append({amountOf(movement, QStringLiteral("amount")).value_or(Money()),
                              textOf(movement, QStringLiteral("reason"))});
        }
    }
    return movements;
}
}  // namespace

// Field names here must match those in shiftFromFields, since stored shifts are read back through
// it.
FirestoreFields shiftFields(const TillShift& shift) {
    FirestoreFields fields{
        {QStringLiteral("storeId"), FirestoreValue::string(shift.storeId)},
        {QStringLiteral("user"), FirestoreValue::string(shift.user)},
        {QStringLiteral("till"), FirestoreValue::string(shift.till)},
        {QStringLiteral("opened"), FirestoreValue::string(shift.opened)},
        {QStringLiteral("float"), FirestoreValue::string(shift.openingFloat.text())},
        {QStringLiteral("cash_in"), movementsValue(shift.cashIn)},
        {QStringLiteral("cash_out"), movementsValue(shift.cashOut)},
    };
    // The closing time and the three cash-up amounts are left out until they exist, so an open
    // shift's document has no placeholder for them. Reading it back gives empty text and empty
    // optionals.
    if (!shift.closed.isEmpty()) {
        fields.insert(QStringLiteral("closed"), FirestoreValue::string(shift.closed));
    }
    const auto putAmount = [&fields](const char* key, const std::optional<Money>& amount) {
        if (amount) {
            fields.insert(QString::fromLatin1(key), FirestoreValue::string(amount->text()));
        }
    };
    putAmount("expected", shift.expected);
    putAmount("counted", shift.counted);
    putAmount("difference", shift.difference);
    return fields;
}

std::optional<TillShift> shiftFromFields(const QString& id, const FirestoreFields& fields) {
    // The float is the one field a shift cannot do without, as the expected cash starts from it.
    // Other fields fall back to empty values.
    const std::optional<Money> openingFloat = amountOf(fields, QStringLiteral("float"));
    if (!openingFloat) {
        return std::nullopt;
    }
    TillShift shift;
    shift.id = id;
    shift.storeId = textOf(fields, QStringLiteral("storeId"));
    shift.user = textOf(fields, QStringLiteral("user"));
    shift.till = textOf(fields, QStringLiteral("till"));
    shift.opened = textOf(fields, QStringLiteral("opened"));
    shift.closed = textOf(fields, QStringLiteral("closed"));
    shift.openingFloat = *openingFloat;
    shift.cashIn = movementsOf(fields, QStringLiteral("cash_in"));
    shift.cashOut = movementsOf(fields, QStringLiteral("cash_out"));
    shift.expected = amountOf(fields, QStringLiteral("expected"));
    shift.counted = amountOf(fields, QStringLiteral("counted"));
    shift.difference = amountOf(fields, QStringLiteral("difference"));
    return shift;
}

// The services are held mostly as references, so the objects behind them must outlive the book.
ShiftBook::ShiftBook(Services services, QObject* parent)
    : QObject(parent), services_(std::move(services)) {}

// Reads the database at each call, so callers get a copy: altering it has no effect until it goes
// through keep. A failed read is logged and looks the same as no open shift.
std::optional<TillShift> ShiftBook::openShift() const {
    try {
        if (const auto row = services_.database.openShift()) {
            return shiftFromFields(row->id, row->document);
        }
    } catch (const StorageError& error) {
        qCWarning(lcSale).noquote() << "Reading the open shift failed:" << error.what();
    }
    return std::nullopt;
}

// True means saved on this computer, not sent. The save must come first because sendWaiting picks
// up its work from the database, and listeners of changed read the shift from there too. When
// saving fails, nothing is emitted or sent.
bool ShiftBook::keep(const TillShift& shift) {
    try {
        // The last value tells the database whether the shift is closed.
        services_.database.saveShift({shift.id, shiftFields(shift), !shift.closed.isEmpty()});
    } catch (const StorageError& error) {
        qCWarning(lcSale).noquote() << "Keeping the shift failed:" << error.what();
        return false;
    }
    Q_EMIT changed();
    startDetached(sendWaiting(), this, lcSale(), "sending the shift");
    return true;
}

bool ShiftBook::start(const Money& openingFloat) {
    // A float of zero is allowed; only a negative one is refused. The check for an open shift
    // keeps a second one from being started over it.
    if (openingFloat.isNegative() || openShift()) {
        return false;
    }
    TillShift shift;
    shift.id = generateDocumentId();
    const StorePtr store = services_.store.store.value();
    const UserPtr user = services_.user.user.value();
    // With no store or user loaded the shift still starts, with those texts empty.
    shift.storeId = store ? store->storeId : QString();
    shift.user = user ? user->user : QString();
    shift.till = services_.tillCode;
    shift.opened = localDateTimeText(services_.clock.now());
    shift.openingFloat = openingFloat;
    return keep(shift);
}

bool ShiftBook::addCashIn(const Money& amount, const QString& reason) {
    std::optional<TillShift> shift = openShift();
    // Zero is refused as well as a negative amount. Direction comes from the list an amount is in,
    // since expectedCash adds one list and subtracts the other.
    if (!shift || amount.isNegative() || amount.isZero()) {
        return false;
    }
    shift->cashIn.append({amount, reason.trimmed()});
    return keep(*shift);
}

bool ShiftBook::addCashOut(const Money& amount, const QString& reason) {
    std::optional<TillShift> shift = openShift();
    if (!shift || amount.isNegative() || amount.isZero()) {
        return false;
    }
    // Appends to the list whose amounts are subtracted from the expected cash; the whole shift is
    // then saved again, not just this movement.
    shift->cashOut.append({amount, reason.trimmed()});
    return keep(*shift);
}

// Takes the end time as a parameter so that the same sum serves a running shift, up to now, and
// one being closed, up to its closing time.
Money ShiftBook::expectedOf(const TillShift& shift, const QString& until) const {
    QList<OrderPtr> sales;
    // Only the orders near the shift's times are unpacked: a day either side of them by
    // instant, and those whose date-time does not read.
    const PackedOrders& orders = services_.orders.orders.value();
    const std::optional<LocalMicros> opened = parseLocalDateTimeText(shift.opened);
    const std::optional<LocalMicros> closed = parseLocalDateTimeText(until);
    // This range only cuts down how many orders are unpacked; the text comparison in the loop
    // decides which count. Undated orders are added because that comparison can still be made on
    // them. If either end of the shift does not parse, every order is unpacked instead.
    const QList<OrderPtr> near =
        opened && closed
            ? orders.between(*opened - std::chrono::days(1), *closed + std::chrono::days(1))
                  .with(orders.undated())
                  .unpacked()
            : orders.unpacked();
    for (const OrderPtr& order : near) {
        // This till's sales since the shift opened (the date-time texts sort as times).
        if (order && till_code::ofOrder(*order) == shift.till && order->datetime >= shift.opened &&
            order->datetime <= until) {
            sales.append(order);
        }
    }
    // Returns are cut to the same span as the sales, both ends included.
    return cash_up::expectedCash(
        shift.openingFloat, sales, shift.cashIn, shift.cashOut,
        cash_up::cashPaidBackForReturns(services_.returns.returns(), shift.opened, until));
}

std::optional<Money> ShiftBook::expectedNow() const {
    const std::optional<TillShift> shift = openShift();
    if (!shift) {
        return std::nullopt;
    }
    return expectedOf(*shift, localDateTimeText(services_.clock.now()));
}

std::optional<TillShift> ShiftBook::end(const Money& counted) {
    std::optional<TillShift> shift = openShift();
    if (!shift || counted.isNegative()) {
        return std::nullopt;
    }
    // Set before the expected cash is worked out, so the sales counted end at exactly the time
    // stored as closing.
    shift->closed = localDateTimeText(services_.clock.now());
    shift->expected = expectedOf(*shift, shift->closed);
    shift->counted = counted;
    // Expected 200 and counted 198 store a difference of −2, which is 2 short.
    shift->difference = cash_up::difference(counted, *shift->expected);
    // Only the copy has been changed so far, so on failure the caller gets nothing rather than a
    // closed shift that was not kept.
    if (!keep(*shift)) {
        return std::nullopt;
    }
    return shift;
}

// A shift belongs to the day it was opened, even if it closed after midnight. One still open is
// listed too, without expected, counted or difference. Shifts whose float does not read are left
// out.
QList<cash_up::ShiftCashUp> ShiftBook::cashUpsOn(const QDate& day) const {
    QList<cash_up::ShiftCashUp> cashUps;
    const QString date = day.toString(Qt::ISODate);
    try {
        for (const LocalDatabase::ShiftRow& row : services_.database.shifts()) {
            const std::optional<TillShift> shift = shiftFromFields(row.id, row.document);
            if (!shift || !shift->opened.startsWith(date)) {
                continue;
            }
            // The values go in by position, so their order must follow the fields of ShiftCashUp.
            // The two zero amounts are summed up from the movements below.
            cash_up::ShiftCashUp cashUp{shift->opened,  shift->closed,    shift->openingFloat,
                                        Money(),        Money(),          shift->expected,
                                        shift->counted, shift->difference};
            for (const cash_up::CashMovement& in : shift->cashIn) {
                cashUp.cashIn += in.amount;
            }
            for (const cash_up::CashMovement& out : shift->cashOut) {
                cashUp.cashOut += out.amount;
            }
            cashUps.append(cashUp);
        }
    } catch (const StorageError& error) {
        qCWarning(lcSale).noquote() << "Reading the shifts failed:" << error.what();
    }
    return cashUps;
}

QCoro::Task<bool> ShiftBook::sendWaiting() {
    // Two sends at once write the same documents (each write is the whole document), so
    // there is nothing to guard; only the book's end is, since the cloud client ends the
    // requests still running when it closes, after the book is gone.
    const QPointer<ShiftBook> alive(this);
    // All failures end here as false, and the shifts not yet marked stay waiting for a later call.
    try {
        // A shift changed while it was being sent waits again; a few rounds take those too.
        for (int round = 0; round < 3; ++round) {
            const std::vector<LocalDatabase::ShiftRow> waiting = services_.database.waitingShifts();
            if (waiting.empty()) {
                break;
            }
            for (const LocalDatabase::ShiftRow& next : waiting) {
                std::vector<FirestoreWrite> writes;
                writes.push_back(FirestoreWrite::set({kShifts, next.id}, next.document));
                // One commit for each shift, so a failure leaves those already sent marked as
                // sent. It throws on failure, which skips the marking below.
                co_await services_.client.commit(std::move(writes));
                // The book may have been destroyed during the wait; services_ belongs to it and
                // must not be touched before this check.
                if (!alive) {
                    co_return false;
                }
                // Passes on the row as it was read before sending, not the shift's present state,
                // which may have changed meanwhile.
                services_.database.markShiftSent(next);
            }
        }
        // Asks again, because a shift may have changed during the last round.
        co_return services_.database.waitingShifts().empty();
    } catch (const CloudError& error) {
        if (alive) {
            qCWarning(lcSale).noquote() << "The shift waits on this till:" << error.what();
        }
    } catch (const std::exception& error) {
        if (alive) {
            qCWarning(lcSale).noquote() << "Sending the waiting shifts stopped:" << error.what();
        }
    }
    co_return false;
}
