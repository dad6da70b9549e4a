/*
 * Turns Firestore values and stock decrements into JSON by appending to one byte array that the
 * helpers pass along by reference. fieldsJsonText starts appendFields, which writes each name and
 * hands its value to appendValue; that calls appendFields for a map and itself for array elements,
 * so the output nests as the data does. Field names and string contents go through appendString
 * for their quotes and escapes. Each helper writes one complete piece of JSON, and the loop over a
 * container places the commas.
 */
#include "storage/queue_row_text.h"

#include <QJsonDocument>
#include <QLocale>
#include <cmath>

namespace {

void appendString(QByteArray& out, const QString& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    out += '"';
    const QByteArray utf8 = text.toUtf8();
    for (const char c : utf8) {
        // Plain char may be signed, and then a UTF-8 byte from 0x80 up would be negative and pass
        // the control character test below. The unsigned copy keeps it out of that branch and
        // gives valid indexes into kHex.
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\b':
                out += "\\b";
                break;
            case '\f':
                out += "\\f";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (byte < 0x20) {
                    out += "\\u00";
                    out += kHex[byte >> 4];
                    out += kHex[byte & 0xF];
                } else {
                    out += c;  // UTF-8 beyond ASCII as it is, as JSON allows
                }
        }
    }
    out += '"';
}

// JSON has no NaN or infinities; the service spells them as strings.
void appendDouble(QByteArray& out, double value) {
    if (std::isnan(value)) {
        out += "\"NaN\"";
    } else if (std::isinf(value)) {
        out += value > 0 ? "\"Infinity\"" : "\"-Infinity\"";
    } else {
        // The shortest digits that read back as the same double, so 0.1 is written as 0.1 and
        // nothing is lost.
        out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
    }
}

// Declared ahead because appendValue and appendFields call each other.
void appendFields(QByteArray& out, const FirestoreFields& fields);

void appendValue(QByteArray& out, const FirestoreValue& value) {
    using Type = FirestoreValue::Type;
    switch (value.type()) {
        case Type::Null:
            out += "{\"nullValue\":null}";
            return;
        case Type::Boolean:
            out += value.toBool() ? "{\"booleanValue\":true}" : "{\"booleanValue\":false}";
            return;
        case Type::Integer:
            // int64 does not fit a JSON number; the service takes it as a string.
            out += "{\"integerValue\":\"";
            out += QByteArray::number(value.toInteger());
            out += "\"}";
            return;
        case Type::Double:
            out += "{\"doubleValue\":";
            appendDouble(out, value.toDouble());
            out += '}';
            return;
        case Type::String:
            out += "{\"stringValue\":";
            appendString(out, value.toString());
            out += '}';
            return;
        case Type::Timestamp:
            out += "{\"timestampValue\":";
            appendString(out, value.toString());
            out += '}';
            return;
        case Type::Reference:
            out += "{\"referenceValue\":";
            appendString(out, value.toString());
            out += '}';
            return;
        case Type::Array: {
            // An empty array still gets its "values" list, written as [].
            out += "{\"arrayValue\":{\"values\":[";
            bool first = true;
            for (const FirestoreValue& element : value.toArray()) {
                if (!first) {
                    out += ',';
                }
                first = false;
                appendValue(out, element);
            }
            out += "]}}";
            return;
        }
        case Type::Map:
            out += "{\"mapValue\":{\"fields\":";
            appendFields(out, value.toMap());
            out += "}}";
            return;
        case Type::Bytes:
        case Type::GeoPoint:
            // Not in a sale; written the long way.
            out += QJsonDocument(value.toJson()).toJson(QJsonDocument::Compact);
            return;
    }
}

// A field a holding the integer 3 gives {"a":{"integerValue":"3"}}; an empty map gives {}.
void appendFields(QByteArray& out, const FirestoreFields& fields) {
    out += '{';
    bool first = true;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (!first) {
            out += ',';
        }
        first = false;
        appendString(out, it.key());
        out += ':';
        appendValue(out, it.value());
    }
    out += '}';
}

}  // namespace

QByteArray fieldsJsonText(const FirestoreFields& fields) {
    QByteArray out;
    // Only a starting capacity to save reallocations; longer texts grow past it.
    out.reserve(4096);
    appendFields(out, fields);
    return out;
}

QByteArray decrementsJsonText(const QList<StockDecrement>& decrements) {
    QByteArray out;
    out.reserve(64 * decrements.size() + 2);
    out += '[';
    for (qsizetype i = 0; i < decrements.size(); ++i) {
        if (i > 0) {
            out += ',';
        }
        out += "{\"productId\":";
        appendString(out, decrements[i].productId);
        out += ",\"units\":\"";
        // Units are written as quoted text with their sign, so a return's -2 becomes "-2".
        out += QByteArray::number(decrements[i].units);
        out += "\"}";
    }
    out += ']';
    return out;
}
