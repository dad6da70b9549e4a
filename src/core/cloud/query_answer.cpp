/*
 * Splits a streamed JSON array into its top-level objects with a byte-driven state machine. The
 * read loop picks one of three scanners by where the last byte left off: inside a string, inside a
 * result, or between results; each one moves the shared cursor forward. All progress lives in
 * members, so a piece may end at any byte, even between a backslash and the character it escapes.
 * Kept bytes gather in one buffer, which goes to the visitor when the bracket depth falls back to
 * zero. After the last piece the caller must call finish, or a cut-off answer goes unnoticed.
 */
#include "cloud/query_answer.h"

#include <array>
#include <cstring>

#include "cloud/cloud_error.h"

namespace {

// What the reader does with a byte of a result outside its strings.
enum class Kind : unsigned char { Kept, Space, Quote, Open, Close };

// Built at compile time. Bytes not listed here, such as letters, digits, commas, colons and
// everything from 0x80 up, stay Kept.
constexpr std::array<Kind, 256> kKinds = [] {
    std::array<Kind, 256> kinds{};
    kinds.fill(Kind::Kept);
    for (const unsigned char c : {' ', '\n', '\r', '\t'}) {
        kinds[c] = Kind::Space;
    }
    kinds['"'] = Kind::Quote;
    kinds['{'] = kinds['['] = Kind::Open;
    kinds['}'] = kinds[']'] = Kind::Close;
    return kinds;
}();

// The cast matters where char is signed: a byte such as 0xC3 would otherwise give a negative
// index.
Kind kindOf(char c) {
    return kKinds[static_cast<unsigned char>(c)];
}

// A byte that may stand beside another inside one literal or number.
bool isWordByte(char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' ||
           c == '-' || c == '+';
}

}  // namespace

void QueryAnswerReader::fail(const char* what) {
    throw CloudError(
        QStringLiteral("INTERNAL"), 0,
        QStringLiteral("the database's query answer is malformed (%1)").arg(QLatin1String(what)));
}

void QueryAnswerReader::read(QByteArrayView piece) {
    const char* at = piece.data();
    const char* end = at + piece.size();
    // Each of the three readers takes at least one byte per call, so the loop ends. The string
    // test comes first because where_ is still InResult while a string is open.
    while (at < end) {
        if (inString_) {
            readInString(at, end);
        } else if (where_ == Where::InResult) {
            readInResult(at, end);
        } else {
            readBetweenResults(at, end);
        }
    }
}

// An empty answer fails here as "no JSON array", while "[]" passes, since its closing bracket
// already led to AfterArray.
void QueryAnswerReader::finish() const {
    if (where_ != Where::AfterArray) {
        fail(where_ == Where::BeforeArray ? "no JSON array" : "the answer ends early");
    }
}

void QueryAnswerReader::append(const char* from, qsizetype size) {
    // `1 2` keeps one space, so the result's reader still sees two tokens; in `: 1` the space
    // goes, because a colon is no word byte. Needs at least one byte at `from`.
    if (spaceSkipped_ && !result_.isEmpty() && isWordByte(result_.back()) && isWordByte(*from)) {
        result_.append(' ');
    }
    spaceSkipped_ = false;
    result_.append(from, size);
}

void QueryAnswerReader::readInString(const char*& at, const char* end) {
    // Copied as they are up to the closing quote; the result's reader checks what is inside.
    const char* from = at;
    while (at < end) {
        if (escaped_) {
            escaped_ = false;
            ++at;
            continue;
        }
        // The nearest quote closes the string only if no backslash precedes it. In `a\"b"` the
        // first quote found has a backslash before it, so the scan resumes behind the backslash,
        // steps over the escaped quote and finds the real end.
        const auto* quote = static_cast<const char*>(std::memchr(at, '"', size_t(end - at)));
        const char* stop = quote ? quote : end;
        if (const auto* escape =
                static_cast<const char*>(std::memchr(at, '\\', size_t(stop - at)))) {
            escaped_ = true;
            at = escape + 1;
            continue;
        }
        at = stop;
        if (quote) {
            ++at;
            inString_ = false;
            break;
        }
    }
    // Bypasses append(), since white space inside a string is content; the opening quote has
    // already cleared spaceSkipped_.
    result_.append(from, at - from);
}

void QueryAnswerReader::readInResult(const char*& at, const char* end) {
    while (at < end) {
        const char* run = at;
        while (at < end && kindOf(*at) == Kind::Kept) {
            ++at;
        }
        if (at > run) {
            append(run, at - run);
        }
        if (at == end) {
            return;
        }
        const char* c = at++;
        switch (kindOf(*c)) {
            case Kind::Space:
                spaceSkipped_ = true;
                while (at < end && kindOf(*at) == Kind::Space) {
                    ++at;
                }
                break;
            case Kind::Quote:
                append(c, 1);
                inString_ = true;
                return;
            // Braces and brackets share one depth and are not matched by kind; a mismatch such as
            // `{"a":1]` is left for readQueryResult to refuse.
            case Kind::Open:
                append(c, 1);
                ++depth_;
                break;
            case Kind::Close:
                append(c, 1);
                if (--depth_ == 0) {
                    where_ = Where::AfterResult;
                    // The visitor gets a view into result_, so the buffer may be emptied only
                    // after it returns.
                    visit_(result_);
                    // Its capacity stays for the next result.
                    result_.resize(0);
                    return;
                }
                break;
            case Kind::Kept:
                break;
        }
    }
}

void QueryAnswerReader::readBetweenResults(const char*& at, const char* end) {
    while (at < end && where_ != Where::InResult) {
        const char c = *at++;
        if (kindOf(c) == Kind::Space) {
            continue;
        }
        switch (where_) {
            case Where::BeforeArray:
                if (c != '[') {
                    fail("not a JSON array");
                }
                where_ = Where::BeforeFirstResult;
                break;
            // Kept apart from BeforeResult so that "[]" is accepted but a trailing comma, as in
            // "[{...},]", is not.
            case Where::BeforeFirstResult:
                if (c == ']') {
                    where_ = Where::AfterArray;
                    break;
                }
                [[fallthrough]];
            case Where::BeforeResult:
                if (c != '{') {
                    fail("a result expected");
                }
                // This opening brace is stored here and not by readInResult, so the depth starts
                // at 1 to account for it.
                result_.resize(0);
                spaceSkipped_ = false;
                result_.append(c);
                depth_ = 1;
                where_ = Where::InResult;
                break;
            case Where::AfterResult:
                if (c == ',') {
                    where_ = Where::BeforeResult;
                } else if (c == ']') {
                    where_ = Where::AfterArray;
                } else {
                    fail("',' or ']' expected after a result");
                }
                break;
            case Where::AfterArray:
                fail("text after the answer");
            // Not reached: the loop condition stops as soon as a result opens.
            case Where::InResult:
                break;
        }
    }
}
