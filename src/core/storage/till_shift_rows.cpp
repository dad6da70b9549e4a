// The shifts' table of the local database.
#include <QJsonDocument>

#include "storage/local_database.h"
#include "storage/sqlite_connection.h"

namespace {
// Compact JSON serves as both the stored form and the comparison key: markShiftSent matches on
// this exact text, so saving and marking must both go through here.
QString documentText(const FirestoreFields& fields) {
    return QString::fromUtf8(QJsonDocument(fieldsToJson(fields)).toJson(QJsonDocument::Compact));
}

// Reads columns by position, so every query passed here must select id, document, closed in that
// order. Text that does not parse as JSON yields an empty object, not an error.
LocalDatabase::ShiftRow shiftFromRow(const SqliteStatement& row) {
    return {row.text(0), fieldsFromJson(QJsonDocument::fromJson(row.text(1).toUtf8()).object()),
            row.integer(2) != 0};
}
}  // namespace

// A new id takes the highest sequence plus one, or 1 in an empty table. Saving a known id again
// keeps its sequence, so with shifts at 1 and 2, rewriting the first leaves it at 1, but it
// returns to 'waiting' even if it was sent.
void LocalDatabase::saveShift(const ShiftRow& shift) {
    SqliteStatement save = connection_->prepare(
        "INSERT INTO till_shifts (id, document, closed, state, sequence) VALUES (?, ?, ?, "
        "'waiting', (SELECT COALESCE(MAX(sequence), 0) + 1 FROM till_shifts)) "
        "ON CONFLICT (id) DO UPDATE SET document = excluded.document, closed = excluded.closed, "
        "state = 'waiting'");
    save.bind(1, shift.id).bind(2, documentText(shift.document)).bind(3, qint64(shift.closed));
    save.run();
}

// Should several shifts be open, the one first saved last wins.
std::optional<LocalDatabase::ShiftRow> LocalDatabase::openShift() const {
    SqliteStatement open = connection_->prepare(
        "SELECT id, document, closed FROM till_shifts WHERE closed = 0 ORDER BY sequence DESC "
        "LIMIT 1");
    if (!open.step()) {
        return std::nullopt;
    }
    return shiftFromRow(open);
}

std::vector<LocalDatabase::ShiftRow> LocalDatabase::shifts() const {
    std::vector<ShiftRow> shifts;
    SqliteStatement rows =
        connection_->prepare("SELECT id, document, closed FROM till_shifts ORDER BY sequence");
    while (rows.step()) {
        shifts.push_back(shiftFromRow(rows));
    }
    return shifts;
}

std::vector<LocalDatabase::ShiftRow> LocalDatabase::waitingShifts() const {
    std::vector<ShiftRow> shifts;
    SqliteStatement rows = connection_->prepare(
        "SELECT id, document, closed FROM till_shifts WHERE state = 'waiting' ORDER BY sequence");
    while (rows.step()) {
        shifts.push_back(shiftFromRow(rows));
    }
    return shifts;
}

// If the shift was saved again since `sent` was read, its text differs, no row matches and the
// newer document stays waiting.
void LocalDatabase::markShiftSent(const ShiftRow& sent) {
    SqliteStatement mark =
        connection_->prepare("UPDATE till_shifts SET state = 'sent' WHERE id = ? AND document = ?");
    mark.bind(1, sent.id).bind(2, documentText(sent.document)).run();
}
