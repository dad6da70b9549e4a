// Decoding of query answers: a JSON array of {"document": {...}, "readTime": ...} results.
// Answers of a whole catalogue run to hundreds of megabytes, so each result (as
// QueryAnswerReader cuts it out) is read here by a direct parser into FirestoreDocument,
// without an intermediate JSON tree.
#include <QHash>
#include <QSet>
#include <algorithm>
#include <cstring>
#include <limits>
#include <optional>

#include "cloud/cloud_error.h"
#include "cloud/firestore_client.h"
#include "cloud/query_answer.h"
#include "logging.h"

namespace {

// JSON forbids the control characters below U+0020 inside a string unless escaped.
bool isControl(char c) {
    // Without the cast, a signed char would make every UTF-8 byte from 0x80 up negative and thus
    // count as a control character.
    return static_cast<unsigned char>(c) < 0x20;
}

bool isHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

// Recursive descent over one result's text, with p_ as the only cursor: each method starts at p_
// and leaves it just behind what it took, or throws through fail(). The text is not copied, so it
// must outlive the parser and the views that rawKey(), number() and result() hand out.
class Parser {
  public:
    Parser(const char* data, qsizetype size, QueryAnswerShared& shared)
        : p_(data),
          end_(data + size),
          names_(shared.fieldNames),
          skippedKinds_(shared.skippedKinds) {}

    // The offset counts in the text passed to the parser, from which QueryAnswerReader has already
    // dropped white space, so it is not a position in the whole answer.
    [[noreturn]] void fail(const char* what) const {
        throw CloudError(
            QStringLiteral("INTERNAL"), 0,
            QStringLiteral("the database's query answer is malformed (%1 at byte %2 of a result)")
                .arg(QLatin1String(what))
                .arg(consumed()));
    }

    qsizetype consumed() const { return p_ - start_; }

    void skipSpace() {
        while (p_ < end_ && (*p_ == ' ' || *p_ == '\n' || *p_ == '\r' || *p_ == '\t')) {
            ++p_;
        }
    }

    // Leaves the character unread, but p_ then stands right on it, so a caller that sees its match
    // can step over it with a plain ++p_.
    bool peek(char c) {
        skipSpace();
        return p_ < end_ && *p_ == c;
    }

    void expect(char c) {
        skipSpace();
        if (p_ >= end_ || *p_ != c) {
            fail("unexpected character");
        }
        ++p_;
    }

    // Inside an object or array after an element: true when another one follows.
    bool more(char close) {
        // A trailing comma is caught one step later: for `{"a":1,}` this returns true, and the
        // next member name then fails on the brace.
        skipSpace();
        if (p_ < end_ && *p_ == ',') {
            ++p_;
            return true;
        }
        expect(close);
        return false;
    }

    bool atEnd() {
        skipSpace();
        return p_ >= end_;
    }

    // A string's raw bytes when it has no escapes (the common case), else decoded text.
    QString string() {
        // The scan stops at the first quote or backslash. Without a backslash the bytes are
        // converted straight from the text, with no buffer in between.
        expect('"');
        const char* begin = p_;
        while (p_ < end_ && *p_ != '"' && *p_ != '\\') {
            if (isControl(*p_)) {
                fail("control character in a string");
            }
            ++p_;
        }
        if (p_ >= end_) {
            fail("unterminated string");
        }
        if (*p_ == '"') {
            ++p_;
            return QString::fromUtf8(begin, p_ - 1 - begin);
        }
        // p_ still stands on the backslash, where escapedRest() expects it. The decoded text is
        // gathered as UTF-8 and converted once at the end, so characters of several bytes stay
        // whole.
        QByteArray text(begin, p_ - begin);
        return QString::fromUtf8(escapedRest(text));
    }

    // A field name, shared with every earlier occurrence of the same name.
    QString key() {
        skipSpace();
        const char* begin = p_ + 1;
        const char* close = p_ < end_ && *p_ == '"'
                                ? static_cast<const char*>(std::memchr(begin, '"', end_ - begin))
                                : nullptr;
        // A name with an escape or control character, or with no closing quote, takes the slow
        // path below, where string() decodes it or reports the exact error. Such names are not put
        // in the shared table.
        if (close && !std::memchr(begin, '\\', close - begin) &&
            std::none_of(begin, close, isControl)) {
            // Looked up without a copy; stored as a copy the first time.
            auto it = names_.constFind(QByteArray::fromRawData(begin, close - begin));
            if (it == names_.cend()) {
                // The key used for the lookup only points into the result's text, which is gone
                // after the visit, while the table lives for the whole answer; hence the stored
                // key owns its bytes.
                QByteArray stored(begin, close - begin);
                it = names_.insert(stored, QString::fromUtf8(stored));
            }
            p_ = close + 1;
            expect(':');
            return it.value();
        }
        QString name = string();
        expect(':');
        return name;
    }

    // One short key compared in place (the REST member names), no allocation.
    QByteArrayView rawKey() {
        expect('"');
        const char* begin = p_;
        // Escapes are refused and not decoded, because the returned view must be the plain bytes
        // of the text. It stays usable while p_ moves on, which value() relies on for `kind`.
        while (p_ < end_ && *p_ != '"') {
            if (*p_ == '\\') {
                fail("escaped member name");
            }
            if (isControl(*p_)) {
                fail("control character in a string");
            }
            ++p_;
        }
        if (p_ >= end_) {
            fail("unterminated string");
        }
        const QByteArrayView name(begin, p_ - begin);
        ++p_;
        expect(':');
        return name;
    }

    // The text of a number, as written: -?(0|[1-9][0-9]*)(\.[0-9]+)?([eE][+-]?[0-9]+)?
    QByteArrayView number() {
        // Checks only the number itself, not what follows: in `12x` it takes `12`, and the
        // caller's next expect() or more() refuses the `x`. "-", "01" and "1." fail here.
        skipSpace();
        const char* begin = p_;
        accept('-');
        if (accept('0')) {
            if (p_ < end_ && isDigit(*p_)) {
                fail("number with a leading zero");
            }
        } else if (!digits()) {
            fail("number expected");
        }
        if (accept('.') && !digits()) {
            fail("digits expected after the decimal point");
        }
        if (accept('e') || accept('E')) {
            // At most one sign is taken: `1e+5` and `1e-5` pass, while in `1e+-5` the minus is
            // left over and digits() fails.
            if (!accept('+')) {
                accept('-');
            }
            if (!digits()) {
                fail("digits expected in the exponent");
            }
        }
        return QByteArrayView(begin, p_ - begin);
    }

    // Unlike peek() and expect(), skips no white space, so the parts of a number must touch.
    bool accept(char c) {
        if (p_ < end_ && *p_ == c) {
            ++p_;
            return true;
        }
        return false;
    }

    // Skips a run of digits; false when there is none.
    bool digits() {
        const char* begin = p_;
        while (p_ < end_ && isDigit(*p_)) {
            ++p_;
        }
        return p_ != begin;
    }

    bool literal(const char* word) {
        skipSpace();
        const size_t length = std::strlen(word);
        // The length is compared first so that memcmp never reads past the end. Only a prefix is
        // matched: the rest of a longer word such as `trueish` fails at the next expected
        // character.
        if (end_ - p_ >= qsizetype(length) && std::memcmp(p_, word, length) == 0) {
            p_ += length;
            return true;
        }
        return false;
    }

    void skipValue() {
        // Counts one level per call, so unknown content is held to the same depth limit as values
        // that are kept.
        const Nesting nested(*this);
        skipSpace();
        if (p_ >= end_) {
            fail("value expected");
        }
        switch (*p_) {
            case '"':
                string();
                return;
            case '{':
                ++p_;
                // The empty case needs its own test, since the loop below reads a member before it
                // looks for the closing brace.
                if (peek('}')) {
                    ++p_;
                    return;
                }
                do {
                    string();
                    expect(':');
                    skipValue();
                } while (more('}'));
                return;
            case '[':
                ++p_;
                if (peek(']')) {
                    ++p_;
                    return;
                }
                do {
                    skipValue();
                } while (more(']'));
                return;
            default:
                if (literal("true") || literal("false") || literal("null")) {
                    return;
                }
                // Whatever starts no other kind of value ends up here, so a stray character is
                // reported as "number expected".
                number();
        }
    }

    FirestoreDocument document() {
        FirestoreDocument document;
        expect('{');
        if (peek('}')) {
            ++p_;
        } else {
            do {
                const QByteArrayView name = rawKey();
                if (name == "name") {
                    document.name = string();
                } else if (name == "fields") {
                    document.fields = fields();
                } else if (name == "createTime") {
                    document.createTime = string();
                } else if (name == "updateTime") {
                    document.updateTime = string();
                } else {
                    // Unknown members are still parsed in full, so malformed JSON inside them
                    // fails the result as well.
                    skipValue();
                }
            } while (more('}'));
        }
        if (document.name.isEmpty()) {
            fail("a document without a name");
        }
        // For a name ending in "/items/42" the id is "42". Without a slash lastIndexOf() gives -1,
        // mid() starts at 0, and the id is the whole name.
        document.id = document.name.mid(document.name.lastIndexOf(QLatin1Char('/')) + 1);
        return document;
    }

    // One result of the answer: its document (with the text it was read from) and read time.
    QueryResult result() {
        QueryResult read;
        expect('{');
        if (!peek('}')) {
            do {
                const QByteArrayView name = rawKey();
                if (name == "document") {
                    // White space must go before `begin` is taken, or documentText would start
                    // with it; document() then stops right behind the closing brace, which gives
                    // the view its end.
                    skipSpace();
                    const char* begin = p_;
                    read.document = document();
                    read.documentText = QByteArrayView(begin, p_ - begin);
                } else if (name == "readTime") {
                    read.readTime = string();
                } else {
                    skipValue();
                }
            } while (more('}'));
        } else {
            ++p_;
        }
        if (!atEnd()) {
            fail("text after a result");
        }
        // Read last, because value() may set the flag at any depth while the document is parsed.
        read.valuesLeftOut = valuesLeftOut_;
        return read;
    }

  private:
    // A value nests at most this deep in the answer. Firestore keeps maps and arrays to 20
    // levels, each a few levels of JSON; an answer nested deeper is refused before the
    // reader's own recursion could exhaust the stack.
    static constexpr int kDeepestNesting = 256;
    // Lives for one call of value() or skipValue() and gives its level back on every way out. The
    // 256th level still passes, the 257th throws. A new method that recurses without going through
    // one of those two needs a Nesting of its own.
    struct Nesting {
        explicit Nesting(Parser& reader) : reader_(reader) {
            if (++reader_.depth_ > kDeepestNesting) {
                reader_.fail("values nested too deep");
            }
        }
        ~Nesting() { --reader_.depth_; }
        Nesting(const Nesting&) = delete;
        Nesting& operator=(const Nesting&) = delete;
        Parser& reader_;
    };

    FirestoreFields fields() {
        FirestoreFields fields;
        expect('{');
        if (peek('}')) {
            ++p_;
            return fields;
        }
        do {
            QString name = key();
            // A value of an unknown type comes back empty, and the field is then missing from the
            // result instead of standing there as null.
            if (std::optional<FirestoreValue> read = value()) {
                fields.insert(name, *read);
            }
        } while (more('}'));
        return fields;
    }

    double real() {
        // Takes a bare number, also one written without a fraction such as `5`, or one of three
        // quoted words. Other quoted text fails, even if it holds digits like "1.5".
        skipSpace();
        if (p_ < end_ && *p_ == '"') {
            const QString special = string();  // "NaN", "Infinity", "-Infinity"
            if (special == QLatin1String("NaN")) {
                return std::numeric_limits<double>::quiet_NaN();
            }
            if (special == QLatin1String("Infinity") || special == QLatin1String("-Infinity")) {
                return special.startsWith(QLatin1Char('-'))
                           ? -std::numeric_limits<double>::infinity()
                           : std::numeric_limits<double>::infinity();
            }
            fail("not a number");
        }
        bool ok = false;
        // `this->` is needed because the local variable hides the method of the same name. A
        // number too large for a double, such as 1e999, makes `ok` false and is refused.
        const double number = this->number().toByteArray().toDouble(&ok);
        if (!ok) {
            fail("not a number");
        }
        return number;
    }

    // A value; none for a value type this reader does not know (a newer database may send
    // one), which its field or array element then leaves out.
    std::optional<FirestoreValue> value() {
        // Expects an object with exactly one member, whose name gives the type: `{}` fails in
        // rawKey(), and a second member fails at the closing expect(). Maps and arrays come back
        // here for their contents, so each of their levels is counted.
        const Nesting nested(*this);
        expect('{');
        const QByteArrayView kind = rawKey();
        FirestoreValue result;
        if (kind == "stringValue") {
            result = FirestoreValue::string(string());
        } else if (kind == "integerValue") {
            bool ok = false;
            // The integer may come quoted or bare. Text that does not fit 64 bits, such as
            // 9223372036854775808, or has a fraction fails the whole result; it is not rounded or
            // clipped.
            const qint64 integer =
                peek('"') ? string().toLongLong(&ok) : number().toByteArray().toLongLong(&ok);
            if (!ok) {
                fail("integerValue");
            }
            result = FirestoreValue::integer(integer);
        } else if (kind == "doubleValue") {
            result = FirestoreValue::real(real());
        } else if (kind == "booleanValue") {
            if (literal("true")) {
                result = FirestoreValue::boolean(true);
            } else if (literal("false")) {
                result = FirestoreValue::boolean(false);
            } else {
                fail("booleanValue");
            }
        } else if (kind == "nullValue") {
            // `result` stays as default-constructed for a null; other spellings are only parsed
            // past.
            if (!literal("null")) {
                skipValue();  // "NULL_VALUE" in some encodings
            }
        } else if (kind == "timestampValue") {
            result = FirestoreValue::timestamp(string());
        } else if (kind == "referenceValue") {
            result = FirestoreValue::reference(string());
        } else if (kind == "bytesValue") {
            result = FirestoreValue::bytes(QByteArray::fromBase64(string().toLatin1()));
        } else if (kind == "geoPointValue") {
            // A coordinate that the answer leaves out stays 0.
            double latitude = 0;
            double longitude = 0;
            expect('{');
            if (!peek('}')) {
                do {
                    const QByteArrayView member = rawKey();
                    if (member == "latitude") {
                        latitude = real();
                    } else if (member == "longitude") {
                        longitude = real();
                    } else {
                        skipValue();
                    }
                } while (more('}'));
            } else {
                ++p_;
            }
            result = FirestoreValue::geoPoint(latitude, longitude);
        } else if (kind == "arrayValue") {
            FirestoreArray values;
            expect('{');
            if (!peek('}')) {
                do {
                    // `continue` in a do-while jumps to its condition, so more() still takes the
                    // comma or the closing brace after a skipped member or an empty list.
                    if (rawKey() != "values") {
                        skipValue();
                        continue;
                    }
                    expect('[');
                    if (peek(']')) {
                        ++p_;
                        continue;
                    }
                    do {
                        // An element of an unknown type leaves no gap: of three elements with an
                        // unknown one in the middle, two remain, and the last moves up to index 1.
                        if (std::optional<FirestoreValue> element = value()) {
                            values.append(std::move(*element));
                        }
                    } while (more(']'));
                } while (more('}'));
            } else {
                ++p_;
            }
            result = FirestoreValue::array(std::move(values));
        } else if (kind == "mapValue") {
            // Stays empty when there is no "fields" member, so `{"mapValue": {}}` reads as an
            // empty map.
            FirestoreFields members;
            expect('{');
            if (!peek('}')) {
                do {
                    if (rawKey() == "fields") {
                        members = fields();
                    } else {
                        skipValue();
                    }
                } while (more('}'));
            } else {
                ++p_;
            }
            result = FirestoreValue::map(std::move(members));
        } else {
            // The unknown value is read to its end first, so p_ stands right for the next field,
            // and the type is noted only once the value has proved well formed.
            skipValue();
            expect('}');
            skippedKind(kind);
            return std::nullopt;
        }
        expect('}');
        return result;
    }

    // One console line per unknown value type and answer, however many fields carry it.
    void skippedKind(QByteArrayView kind) {
        // The flag belongs to this one result, the set to the whole answer: a later result with
        // the same type still sets valuesLeftOut but logs nothing more.
        valuesLeftOut_ = true;
        const QByteArray name = kind.toByteArray();
        if (!skippedKinds_.contains(name)) {
            skippedKinds_.insert(name);
            qCWarning(lcCloud) << "Skipping fields of the unknown value type" << name
                               << "in a query answer";
        }
    }

    // Decodes the rest of a string with escapes; `text` holds what came before the first.
    QByteArray escapedRest(QByteArray& text) {
        // Starts on the first backslash and ends behind the closing quote. `text` grows in place;
        // running out of input leaves the loop for the failure at the end.
        while (p_ < end_) {
            const char c = *p_++;
            if (c == '"') {
                return text;
            }
            // Bytes of unescaped UTF-8 characters pass through one at a time, unchanged.
            if (c != '\\') {
                if (isControl(c)) {
                    fail("control character in a string");
                }
                text.append(c);
                continue;
            }
            if (p_ >= end_) {
                break;
            }
            const char e = *p_++;
            switch (e) {
                case 'b':
                    text.append('\b');
                    break;
                case 'f':
                    text.append('\f');
                    break;
                case 'n':
                    text.append('\n');
                    break;
                case 'r':
                    text.append('\r');
                    break;
                case 't':
                    text.append('\t');
                    break;
                case 'u': {
                    char32_t unit = hex4();
                    if (unit >= 0xD800 && unit < 0xDC00 && end_ - p_ >= 6 && p_[0] == '\\' &&
                        p_[1] == 'u') {
                        p_ += 2;
                        const char32_t low = hex4();
                        if (low >= 0xDC00 && low < 0xE000) {
                            unit = 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00);
                        } else {
                            text.append(QString(QChar(unit)).toUtf8());
                            unit = low;
                        }
                    }
                    // A lone surrogate becomes U+FFFD, as any UTF-8 encoder writes it.
                    text.append(QString::fromUcs4(&unit, 1).toUtf8());
                    break;
                }
                case '"':
                case '\\':
                case '/':
                    text.append(e);
                    break;
                default:
                    fail("invalid escape");
            }
        }
        fail("unterminated string");
    }

    char32_t hex4() {
        // The digits are checked one by one because toUInt() alone would also accept a sign, as in
        // "+123".
        if (end_ - p_ < 4 || !std::all_of(p_, p_ + 4, isHexDigit)) {
            fail("bad \\u escape");
        }
        bool ok = false;
        const char32_t unit = QByteArrayView(p_, 4).toByteArray().toUInt(&ok, 16);
        if (!ok) {
            fail("bad \\u escape");
        }
        p_ += 4;
        return unit;
    }

    const char* p_;
    const char* end_;
    int depth_ = 0;
    bool valuesLeftOut_ = false;
    // Must stay declared after p_: members are initialised in the order of their declaration, and
    // this one copies p_ while it still points at the first byte.
    const char* start_ = p_;
    QHash<QByteArray, QString>& names_;
    QSet<QByteArray>& skippedKinds_;
};

}  // namespace

// The documentText of the returned result points into `text`, so it must not be used once that
// buffer changes or goes away.
QueryResult readQueryResult(QByteArrayView text, QueryAnswerShared& shared) {
    Parser parser(text.data(), text.size(), shared);
    return parser.result();
}

// Runs the visitor on the calling thread, in the order of the answer, skipping results without a
// document. When malformed input throws, the documents before it have already been visited, so a
// caller that needs all or nothing must collect them first.
void QueryResponse::forEachDocument(const std::function<void(FirestoreDocument&&)>& visit) const {
    // One object for the whole answer, so a field name that recurs in thousands of documents is
    // converted once.
    QueryAnswerShared shared;
    QueryAnswerReader reader([&visit, &shared](QByteArrayView text) {
        QueryResult result = readQueryResult(text, shared);
        if (result.document) {
            visit(std::move(*result.document));
        }
    });
    reader.read(body);
    // Only here does a body that was cut off show, after all its whole results have been visited.
    reader.finish();
}

QString QueryResponse::readTime() const {
    // Every element carries the same read time; the last one follows the last document, so
    // searching from the end never meets a document field of that name first (and such a
    // field's value would be an object, not a string).
    static const QByteArray key = QByteArrayLiteral("\"readTime\"");
    // The quotes are part of the key, so a longer member name that merely contains the word does
    // not match.
    qsizetype at = body.lastIndexOf(key);
    if (at < 0) {
        return {};
    }
    at += key.size();
    while (at < body.size() && (body.at(at) == ' ' || body.at(at) == ':' || body.at(at) == '\n' ||
                                body.at(at) == '\r' || body.at(at) == '\t')) {
        ++at;
    }
    if (at >= body.size() || body.at(at) != '"') {
        return {};
    }
    // A timestamp contains no escapes, so the next quote ends it. An answer without a read time,
    // or one cut off inside it, gives an empty string; nothing throws here.
    const qsizetype end = body.indexOf('"', at + 1);
    return end < 0 ? QString() : QString::fromLatin1(body.mid(at + 1, end - at - 1));
}

// Holds every document at once, so for large answers forEachDocument() needs far less memory. If
// parsing throws, the caller gets no partial list.
std::vector<FirestoreDocument> QueryResponse::documents() const {
    std::vector<FirestoreDocument> documents;
    forEachDocument(
        [&](FirestoreDocument&& document) { documents.push_back(std::move(document)); });
    return documents;
}
