#include "cloud/firestore_value.h"

#include <QJsonArray>
#include <QJsonValue>
#include <QStringList>
#include <cmath>
#include <limits>

#include "cloud/cloud_error.h"
#include "text/double_text.h"

namespace {

// The accessors return references, so a value that holds no array needs something that outlives
// the call to refer to. The function-local static is built on first use and shared by every such
// call.
const FirestoreArray& emptyArray() {
    static const FirestoreArray empty;
    return empty;
}

const FirestoreFields& emptyFields() {
    static const FirestoreFields empty;
    return empty;
}

// Being noreturn, it may stand as the last statement of a function that returns a value, as in
// doubleFromJson and fromJson.
[[noreturn]] void malformed(const QString& what) {
    throw CloudError(QStringLiteral("INTERNAL"), 0,
                     QStringLiteral("the database answered with a malformed value: %1").arg(what));
}

// Qt would write a non-finite number as null, which would lose the value. Infinity therefore
// leaves as {"doubleValue": "Infinity"}, and doubleFromJson turns the same three spellings back.
QJsonValue doubleToJson(double value) {
    // JSON has no NaN or infinities; the service spells them as strings.
    if (std::isnan(value)) {
        return QStringLiteral("NaN");
    }
    if (std::isinf(value)) {
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    }
    return value;
}

double doubleFromJson(const QJsonValue& json) {
    if (json.isDouble()) {
        return json.toDouble();
    }
    // Content that is neither a number nor a string gives an empty text here, matches none of the
    // spellings and ends in malformed(). So does a number sent as text, such as "12.5".
    const QString text = json.toString();
    if (text == QLatin1String("NaN")) {
        return std::numeric_limits<double>::quiet_NaN();
    }
    if (text == QLatin1String("Infinity")) {
        return std::numeric_limits<double>::infinity();
    }
    if (text == QLatin1String("-Infinity")) {
        return -std::numeric_limits<double>::infinity();
    }
    malformed(QStringLiteral("doubleValue"));
}

}  // namespace

FirestoreValue FirestoreValue::boolean(bool value) {
    FirestoreValue v;
    v.type_ = Type::Boolean;
    v.boolean_ = value;
    return v;
}

FirestoreValue FirestoreValue::integer(qint64 value) {
    FirestoreValue v;
    v.type_ = Type::Integer;
    v.integer_ = value;
    return v;
}

FirestoreValue FirestoreValue::real(double value) {
    FirestoreValue v;
    v.type_ = Type::Double;
    v.real_ = value;
    return v;
}

FirestoreValue FirestoreValue::string(QString value) {
    FirestoreValue v;
    v.type_ = Type::String;
    v.text_ = std::move(value);
    return v;
}

FirestoreValue FirestoreValue::timestamp(QString rfc3339) {
    FirestoreValue v;
    v.type_ = Type::Timestamp;
    v.text_ = std::move(rfc3339);
    return v;
}

FirestoreValue FirestoreValue::bytes(const QByteArray& value) {
    FirestoreValue v;
    v.type_ = Type::Bytes;
    v.text_ = QString::fromLatin1(value.toBase64());
    return v;
}

FirestoreValue FirestoreValue::reference(QString documentName) {
    FirestoreValue v;
    v.type_ = Type::Reference;
    v.text_ = std::move(documentName);
    return v;
}

// Latitude shares real_ with the Double type and only longitude has a member of its own. Code that
// reads real_ must therefore look at type_ first to know which of the two it has.
FirestoreValue FirestoreValue::geoPoint(double latitude, double longitude) {
    FirestoreValue v;
    v.type_ = Type::GeoPoint;
    v.real_ = latitude;
    v.longitude_ = longitude;
    return v;
}

// The list is moved behind a pointer to const: copying the value copies the pointer, and no holder
// can change the elements another copy sees. Any change means building a new value.
FirestoreValue FirestoreValue::array(FirestoreArray values) {
    FirestoreValue v;
    v.type_ = Type::Array;
    v.array_ = std::make_shared<const FirestoreArray>(std::move(values));
    return v;
}

FirestoreValue FirestoreValue::map(FirestoreFields fields) {
    FirestoreValue v;
    v.type_ = Type::Map;
    v.map_ = std::make_shared<const FirestoreFields>(std::move(fields));
    return v;
}

// Bytes are left out although text_ is filled for them: the caller would get base64 without
// knowing it. toBytes() decodes it, and textForm() gives the base64 on purpose.
QString FirestoreValue::toString() const {
    switch (type_) {
        case Type::String:
        case Type::Timestamp:
        case Type::Reference:
            return text_;
        default:
            return {};
    }
}

QByteArray FirestoreValue::toBytes() const {
    return type_ == Type::Bytes ? QByteArray::fromBase64(text_.toLatin1()) : QByteArray();
}

// Only array() sets array_, so testing the pointer does the work of testing the type. toMap()
// relies on the same rule for map_.
const FirestoreArray& FirestoreValue::toArray() const {
    return array_ ? *array_ : emptyArray();
}

const FirestoreFields& FirestoreValue::toMap() const {
    return map_ ? *map_ : emptyFields();
}

// Meant for reading, not for parsing back: the type is lost and nested strings are neither quoted
// nor escaped. A map with a = 1 and b = [true, null] becomes "{a: 1, b: [true, null]}", and a
// string "12" looks like the integer 12.
QString FirestoreValue::textForm() const {
    switch (type_) {
        case Type::Null:
            return QStringLiteral("null");
        case Type::Boolean:
            return boolean_ ? QStringLiteral("true") : QStringLiteral("false");
        case Type::Integer:
            return QString::number(integer_);
        case Type::Double:
            return shortestDoubleText(real_);
        case Type::String:
        case Type::Timestamp:
        case Type::Reference:
        case Type::Bytes:
            return text_;
        case Type::GeoPoint:
            return shortestDoubleText(real_) + QStringLiteral(", ") +
                   shortestDoubleText(longitude_);
        case Type::Array: {
            QStringList parts;
            for (const FirestoreValue& element : toArray()) {
                parts.append(element.textForm());
            }
            return QLatin1Char('[') + parts.join(QStringLiteral(", ")) + QLatin1Char(']');
        }
        case Type::Map: {
            QStringList parts;
            const FirestoreFields& fields = toMap();
            // QMap iterates in key order, so equal maps give the same text whatever order their
            // fields were inserted in.
            for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
                parts.append(it.key() + QStringLiteral(": ") + it.value().textForm());
            }
            return QLatin1Char('{') + parts.join(QStringLiteral(", ")) + QLatin1Char('}');
        }
    }
    // Reached only if type_ holds none of the listed values. Without a default case a compiler can
    // warn when a new Type is not handled here; toJson and operator== are built the same way.
    return {};
}

// Builds an object with exactly one member whose key names the type, which is the shape fromJson
// insists on. A new type needs its key in both places.
QJsonObject FirestoreValue::toJson() const {
    switch (type_) {
        case Type::Null:
            return {{QStringLiteral("nullValue"), QJsonValue::Null}};
        case Type::Boolean:
            return {{QStringLiteral("booleanValue"), boolean_}};
        case Type::Integer:
            // int64 does not fit a JSON number; the service takes it as a string.
            return {{QStringLiteral("integerValue"), QString::number(integer_)}};
        case Type::Double:
            return {{QStringLiteral("doubleValue"), doubleToJson(real_)}};
        case Type::String:
            return {{QStringLiteral("stringValue"), text_}};
        case Type::Timestamp:
            return {{QStringLiteral("timestampValue"), text_}};
        case Type::Bytes:
            return {{QStringLiteral("bytesValue"), text_}};
        case Type::Reference:
            return {{QStringLiteral("referenceValue"), text_}};
        case Type::GeoPoint:
            return {{QStringLiteral("geoPointValue"),
                     QJsonObject{{QStringLiteral("latitude"), doubleToJson(real_)},
                                 {QStringLiteral("longitude"), doubleToJson(longitude_)}}}};
        case Type::Array: {
            // An empty array is written with an empty "values" list, and an empty map likewise
            // with empty "fields". fromJson reads those and the forms that omit the member alike.
            QJsonArray values;
            for (const FirestoreValue& element : toArray()) {
                values.append(element.toJson());
            }
            return {
                {QStringLiteral("arrayValue"), QJsonObject{{QStringLiteral("values"), values}}}};
        }
        case Type::Map:
            return {{QStringLiteral("mapValue"),
                     QJsonObject{{QStringLiteral("fields"), fieldsToJson(toMap())}}}};
    }
    return {};
}

FirestoreValue FirestoreValue::fromJson(const QJsonObject& json) {
    if (json.size() != 1) {
        malformed(QStringLiteral("a value object must have exactly one member"));
    }
    const QString kind = json.begin().key();
    const QJsonValue content = json.begin().value();
    if (kind == QLatin1String("stringValue") && content.isString()) {
        return string(content.toString());
    }
    if (kind == QLatin1String("integerValue")) {
        bool ok = content.isDouble();
        const qint64 number =
            ok ? static_cast<qint64>(content.toDouble()) : content.toString().toLongLong(&ok);
        if (!ok) {
            malformed(kind);
        }
        return integer(number);
    }
    if (kind == QLatin1String("doubleValue")) {
        return real(doubleFromJson(content));
    }
    if (kind == QLatin1String("booleanValue") && content.isBool()) {
        return boolean(content.toBool());
    }
    if (kind == QLatin1String("nullValue")) {
        return {};
    }
    if (kind == QLatin1String("timestampValue") && content.isString()) {
        return timestamp(content.toString());
    }
    if (kind == QLatin1String("referenceValue") && content.isString()) {
        return reference(content.toString());
    }
    if (kind == QLatin1String("bytesValue") && content.isString()) {
        FirestoreValue v;
        v.type_ = Type::Bytes;
        v.text_ = content.toString();
        return v;
    }
    if (kind == QLatin1String("geoPointValue") && content.isObject()) {
        const QJsonObject point = content.toObject();
        // Zero coordinates are left out of the encoding.
        const QJsonValue latitude = point.value(QStringLiteral("latitude"));
        const QJsonValue longitude = point.value(QStringLiteral("longitude"));
        return geoPoint(latitude.isUndefined() ? 0 : doubleFromJson(latitude),
                        longitude.isUndefined() ? 0 : doubleFromJson(longitude));
    }
    if (kind == QLatin1String("arrayValue") && content.isObject()) {
        FirestoreArray values;
        // A missing "values" is an empty array.
        const QJsonArray elements = content.toObject().value(QStringLiteral("values")).toArray();
        values.reserve(elements.size());
        for (const QJsonValue element : elements) {
            values.append(fromJson(element.toObject()));
        }
        return array(std::move(values));
    }
    if (kind == QLatin1String("mapValue") && content.isObject()) {
        return map(fieldsFromJson(content.toObject().value(QStringLiteral("fields")).toObject()));
    }
    malformed(kind);
}

bool FirestoreValue::operator==(const FirestoreValue& other) const {
    // The type is compared before any content, so integer 12 and real 12.0 differ even though
    // their numbers are equal.
    if (type_ != other.type_) {
        return false;
    }
    switch (type_) {
        case Type::Null:
            return true;
        case Type::Boolean:
            return boolean_ == other.boolean_;
        case Type::Integer:
            return integer_ == other.integer_;
        case Type::Double:
            // NaN is unequal to itself in floating-point comparison. Without the second test a
            // real holding NaN would never equal its own copy and would look changed each time.
            return real_ == other.real_ || (std::isnan(real_) && std::isnan(other.real_));
        case Type::GeoPoint:
            return real_ == other.real_ && longitude_ == other.longitude_;
        case Type::String:
        case Type::Timestamp:
        case Type::Bytes:
        case Type::Reference:
            // These compare as text, so two timestamps for the same instant with different
            // spellings, say with and without ".000", are unequal.
            return text_ == other.text_;
        case Type::Array:
            return toArray() == other.toArray();
        case Type::Map:
            return toMap() == other.toMap();
    }
    return false;
}

QJsonObject fieldsToJson(const FirestoreFields& fields) {
    QJsonObject json;
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        json.insert(it.key(), it.value().toJson());
    }
    return json;
}

FirestoreFields fieldsFromJson(const QJsonObject& json) {
    FirestoreFields fields;
    for (auto it = json.begin(); it != json.end(); ++it) {
        // Checked here so that the error can name the field; fromJson would see an empty object
        // and could only complain about the member count.
        if (!it.value().isObject()) {
            malformed(QStringLiteral("field \"%1\"").arg(it.key()));
        }
        fields.insert(it.key(), FirestoreValue::fromJson(it.value().toObject()));
    }
    return fields;
}

// The pointer leads into this document's own map: it is good only while the document lives and its
// fields are left unchanged. A field stored as null gives a non-null pointer, which sets it apart
// from a missing field.
const FirestoreValue* FirestoreDocument::field(const QString& fieldName) const {
    auto it = fields.constFind(fieldName);
    return it == fields.cend() ? nullptr : &it.value();
}

FirestoreDocument FirestoreDocument::fromJson(const QJsonObject& json) {
    FirestoreDocument document;
    document.name = json.value(QStringLiteral("name")).toString();
    if (document.name.isEmpty()) {
        malformed(QStringLiteral("a document without a name"));
    }
    // For a name ending in ".../documents/orders/42" this leaves "42". With no slash lastIndexOf
    // gives -1, so the cut starts at 0 and the whole name is the id.
    document.id = document.name.mid(document.name.lastIndexOf(QLatin1Char('/')) + 1);
    // A document without "fields" is accepted and gets an empty map. Missing times likewise become
    // empty strings; only the name is required.
    document.fields = fieldsFromJson(json.value(QStringLiteral("fields")).toObject());
    document.createTime = json.value(QStringLiteral("createTime")).toString();
    document.updateTime = json.value(QStringLiteral("updateTime")).toString();
    return document;
}
