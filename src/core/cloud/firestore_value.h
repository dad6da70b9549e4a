#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>
#include <memory>

class FirestoreValue;
using FirestoreFields = QMap<QString, FirestoreValue>;
using FirestoreArray = QList<FirestoreValue>;

// One stored value with the type the database keeps for it, so that an integer 12, a real
// 12.0 and a text "12" stay distinguishable. Immutable; arrays and maps are shared on copy.
class FirestoreValue {
  public:
    enum class Type {
        Null,
        Boolean,
        Integer,
        Double,
        String,
        Timestamp,  // RFC 3339 text as stored, microseconds kept
        Bytes,
        Reference,  // a full document name
        GeoPoint,
        Array,
        Map,
    };

    FirestoreValue() = default;  // null
    static FirestoreValue boolean(bool value);
    static FirestoreValue integer(qint64 value);
    static FirestoreValue real(double value);
    static FirestoreValue string(QString value);
    static FirestoreValue timestamp(QString rfc3339);
    static FirestoreValue bytes(const QByteArray& value);
    static FirestoreValue reference(QString documentName);
    static FirestoreValue geoPoint(double latitude, double longitude);
    static FirestoreValue array(FirestoreArray values);
    static FirestoreValue map(FirestoreFields fields);

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isString() const { return type_ == Type::String; }
    bool isBoolean() const { return type_ == Type::Boolean; }
    bool isArray() const { return type_ == Type::Array; }
    bool isMap() const { return type_ == Type::Map; }

    // The value of the matching type; the neutral value (false, 0, empty) for any other.
    bool toBool() const { return type_ == Type::Boolean && boolean_; }
    qint64 toInteger() const { return type_ == Type::Integer ? integer_ : 0; }
    double toDouble() const { return type_ == Type::Double || type_ == Type::GeoPoint ? real_ : 0; }
    // String, timestamp and reference texts; empty for any other type.
    QString toString() const;
    QByteArray toBytes() const;
    double latitude() const { return type_ == Type::GeoPoint ? real_ : 0; }
    double longitude() const { return type_ == Type::GeoPoint ? longitude_ : 0; }
    const FirestoreArray& toArray() const;
    const FirestoreFields& toMap() const;

    // The value as the text the product fields keep it in: a string unchanged, an integer
    // as its digits (12), a real in its shortest form with a point (12.5, 12.0), null as
    // "null", a boolean as "true"/"false", a timestamp or reference as stored, bytes in
    // base64, a geo point as "latitude, longitude", an array as "[a, b]" and a map as
    // "{key: value, ...}" (keys in order, elements in their text form).
    QString textForm() const;

    // The REST encoding: {"stringValue": "..."}, {"integerValue": "12"}, ...
    QJsonObject toJson() const;
    // Reads the REST encoding; throws CloudError "INTERNAL" naming the problem when `json`
    // is not one.
    static FirestoreValue fromJson(const QJsonObject& json);

    // Same type and same content (arrays and maps element by element).
    bool operator==(const FirestoreValue& other) const;

  private:
    Type type_ = Type::Null;
    bool boolean_ = false;
    qint64 integer_ = 0;
    double real_ = 0;
    double longitude_ = 0;
    QString text_;  // string, timestamp, reference; bytes in base64
    std::shared_ptr<const FirestoreArray> array_;
    std::shared_ptr<const FirestoreFields> map_;
};

// The REST encoding of a field map: {"name": {"stringValue": ...}, ...}.
QJsonObject fieldsToJson(const FirestoreFields& fields);
FirestoreFields fieldsFromJson(const QJsonObject& json);

// One document as the database returned it.
struct FirestoreDocument {
    // projects/{p}/databases/(default)/documents/{collection}/{id}, as the service names it
    // (not percent-encoded).
    QString name;
    QString id;  // the last segment of the name
    FirestoreFields fields;
    QString createTime;
    QString updateTime;
    // False only for a document that a batch read asked for and did not find.
    bool exists = true;

    // The field, or nullptr when the document lacks it.
    const FirestoreValue* field(const QString& fieldName) const;

    // Reads a REST document object ({"name", "fields", "createTime", "updateTime"}).
    static FirestoreDocument fromJson(const QJsonObject& json);
};
