#include "cloud/query_answer.h"

#include <cstring>

#include "cloud/cloud_error.h"

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\n' || c == '\r' || c == '\t';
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
    while (at < end) {
        if (inString_) {
            readInString(at, end);
        } else {
            readOutside(at, end);
        }
    }
}

void QueryAnswerReader::finish() const {
    if (where_ != Where::AfterArray) {
        fail(where_ == Where::BeforeArray ? "no JSON array" : "the answer ends early");
    }
}

void QueryAnswerReader::append(char c) {
    if (spaceSkipped_ && !result_.isEmpty() && isWordByte(result_.back()) && isWordByte(c)) {
        result_.append(' ');
    }
    spaceSkipped_ = false;
    result_.append(c);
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
    result_.append(from, at - from);
}

void QueryAnswerReader::readOutside(const char*& at, const char* end) {
    while (at < end && !inString_) {
        const char c = *at++;
        if (isSpace(c)) {
            spaceSkipped_ = true;
            continue;
        }
        switch (where_) {
            case Where::BeforeArray:
                if (c != '[') {
                    fail("not a JSON array");
                }
                where_ = Where::BeforeFirstResult;
                break;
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
                result_.resize(0);
                spaceSkipped_ = false;
                append(c);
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
            case Where::InResult:
                append(c);
                if (c == '"') {
                    inString_ = true;
                } else if (c == '{' || c == '[') {
                    ++depth_;
                } else if ((c == '}' || c == ']') && --depth_ == 0) {
                    where_ = Where::AfterResult;
                    visit_(readQueryResult(result_, shared_));
                    // Its capacity stays for the next result.
                    result_.resize(0);
                }
                break;
            case Where::AfterArray:
                fail("text after the answer");
        }
    }
}
