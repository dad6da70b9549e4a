/*
 * Translates between the app's Firestore types and the protobuf messages of a Listen call, in both
 * directions. Outgoing, a target becomes a request whose filter values are encoded recursively;
 * incoming, a response becomes one flat event whose document fields are decoded the same way.
 * Times travel as text on the app's side, so both directions meet in one pair of timestamp
 * functions. Nothing here keeps state between calls, and decoded events hold copies: the transport
 * reads the next answer into the same response object once an event has been handed on.
 */
#include "listen_codec.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QTimeZone>

namespace v1 = google::firestore::v1;

namespace listen_codec {

namespace {

// The length is passed explicitly, so a zero character inside the text does not cut it short.
QString fromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

std::string toUtf8(const QString& text) {
    return text.toStdString();
}

// Keeps the order and any duplicates of the ids; an empty field gives an empty list.
QList<int> idList(const google::protobuf::RepeatedField<google::protobuf::int32>& ids) {
    QList<int> list;
    list.reserve(ids.size());
    for (const int id : ids) {
        list.append(id);
    }
    return list;
}

// Calls valueFromProto for each entry, which calls back here for nested maps, so the recursion
// goes as deep as the document does. A protobuf map yields its entries in no fixed order; nothing
// may rely on the order of insertion.
FirestoreFields fieldsFromProto(const google::protobuf::Map<std::string, v1::Value>& fields) {
    FirestoreFields result;
    for (const auto& [name, value] : fields) {
        result.insert(fromUtf8(name), valueFromProto(value));
    }
    return result;
}

}  // namespace

// Serves both the status that ends a call and the cause inside a target change. The code is the
// index into the table, so the names must stay in gRPC's numeric order: 7 gives PERMISSION_DENIED,
// 14 gives UNAVAILABLE. Anything below 0 or above 16 becomes UNKNOWN, which is also the name of
// code 2.
QString statusName(int code) {
    static const char* const names[] = {"OK",
                                        "CANCELLED",
                                        "UNKNOWN",
                                        "INVALID_ARGUMENT",
                                        "DEADLINE_EXCEEDED",
                                        "NOT_FOUND",
                                        "ALREADY_EXISTS",
                                        "PERMISSION_DENIED",
                                        "RESOURCE_EXHAUSTED",
                                        "FAILED_PRECONDITION",
                                        "ABORTED",
                                        "OUT_OF_RANGE",
                                        "UNIMPLEMENTED",
                                        "INTERNAL",
                                        "UNAVAILABLE",
                                        "DATA_LOSS",
                                        "UNAUTHENTICATED"};
    if (code < 0 || code >= int(std::size(names))) {
        return QStringLiteral("UNKNOWN");
    }
    return QString::fromLatin1(names[code]);
}

// Writes UTC text with a fraction of 3, 6 or 9 digits, or none when the nanoseconds are 0, and so
// keeps the full precision.
QString timestampText(const google::protobuf::Timestamp& timestamp) {
    const QDateTime time = QDateTime::fromSecsSinceEpoch(timestamp.seconds(), QTimeZone::utc());
    QString text = time.toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    const int nanos = timestamp.nanos();
    if (nanos != 0) {
        // Padding to nine digits keeps the leading zeros that give the fraction its size: 120000
        // ns becomes "000120000", then "000120" after one group of zeros is cut. The loop ends
        // because a non-zero number always keeps a group that is not "000".
        QString fraction = QStringLiteral("%1").arg(nanos, 9, 10, QLatin1Char('0'));
        while (fraction.endsWith(QLatin1String("000"))) {
            fraction.chop(3);
        }
        text += QLatin1Char('.') + fraction;
    }
    return text + QLatin1Char('Z');
}

// Returns false and leaves the timestamp untouched when the text does not match. Text read here
// and written again by timestampText may gain zeros: a fraction of ".5" comes back as ".500", the
// same instant.
bool parseTimestamp(const QString& text, google::protobuf::Timestamp* timestamp) {
    // Only UTC text ending in Z is accepted, with an optional fraction of one to nine digits; an
    // offset such as +02:00 is refused.
    static const QRegularExpression form(
        QStringLiteral(R"(^(\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2})(?:\.(\d{1,9}))?Z$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch()) {
        return false;
    }
    QDateTime time =
        QDateTime::fromString(match.captured(1), QStringLiteral("yyyy-MM-ddTHH:mm:ss"));
    if (!time.isValid()) {
        return false;
    }
    // The text was parsed without a zone. This keeps the clock reading and declares it UTC;
    // converting instead would shift the seconds by the machine's own offset.
    time.setTimeZone(QTimeZone::utc());
    timestamp->set_seconds(time.toSecsSinceEpoch());
    // Digits are filled up on the right because they are decimal places: "5" becomes "500000000",
    // half a second, and "000120" becomes 120000 ns.
    const QString fraction = match.captured(2).leftJustified(9, QLatin1Char('0'));
    timestamp->set_nanos(match.captured(2).isEmpty() ? 0 : fraction.toInt());
    return true;
}

// Integers and doubles stay separate kinds, so 1 and 1.0 are still told apart after decoding. A
// null and a message with no value set both end as the default-constructed value.
FirestoreValue valueFromProto(const v1::Value& value) {
    switch (value.value_type_case()) {
        case v1::Value::kBooleanValue:
            return FirestoreValue::boolean(value.boolean_value());
        case v1::Value::kIntegerValue:
            return FirestoreValue::integer(value.integer_value());
        case v1::Value::kDoubleValue:
            return FirestoreValue::real(value.double_value());
        case v1::Value::kTimestampValue:
            return FirestoreValue::timestamp(timestampText(value.timestamp_value()));
        case v1::Value::kStringValue:
            return FirestoreValue::string(fromUtf8(value.string_value()));
        case v1::Value::kBytesValue:
            return FirestoreValue::bytes(
                QByteArray(value.bytes_value().data(), qsizetype(value.bytes_value().size())));
        case v1::Value::kReferenceValue:
            return FirestoreValue::reference(fromUtf8(value.reference_value()));
        case v1::Value::kGeoPointValue:
            return FirestoreValue::geoPoint(value.geo_point_value().latitude(),
                                            value.geo_point_value().longitude());
        case v1::Value::kArrayValue: {
            FirestoreArray values;
            values.reserve(value.array_value().values_size());
            for (const v1::Value& element : value.array_value().values()) {
                values.append(valueFromProto(element));
            }
            return FirestoreValue::array(std::move(values));
        }
        case v1::Value::kMapValue:
            return FirestoreValue::map(fieldsFromProto(value.map_value().fields()));
        case v1::Value::kNullValue:
        case v1::Value::VALUE_TYPE_NOT_SET:
            break;
    }
    return FirestoreValue();
}

// Fills `out` in place so that nested values are written straight into their parent message.
// Setting one kind replaces whatever kind `out` held before.
void valueToProto(const FirestoreValue& value, v1::Value* out) {
    switch (value.type()) {
        case FirestoreValue::Type::Null:
            out->set_null_value(google::protobuf::NULL_VALUE);
            break;
        case FirestoreValue::Type::Boolean:
            out->set_boolean_value(value.toBool());
            break;
        case FirestoreValue::Type::Integer:
            out->set_integer_value(value.toInteger());
            break;
        case FirestoreValue::Type::Double:
            out->set_double_value(value.toDouble());
            break;
        case FirestoreValue::Type::String:
            out->set_string_value(toUtf8(value.toString()));
            break;
        case FirestoreValue::Type::Timestamp:
            parseTimestamp(value.toString(), out->mutable_timestamp_value());
            break;
        case FirestoreValue::Type::Bytes: {
            const QByteArray bytes = value.toBytes();
            out->set_bytes_value(std::string(bytes.constData(), size_t(bytes.size())));
            break;
        }
        case FirestoreValue::Type::Reference:
            out->set_reference_value(toUtf8(value.toString()));
            break;
        case FirestoreValue::Type::GeoPoint:
            out->mutable_geo_point_value()->set_latitude(value.latitude());
            out->mutable_geo_point_value()->set_longitude(value.longitude());
            break;
        case FirestoreValue::Type::Array: {
            // Asking for the mutable array already selects the array kind, so an empty array is
            // sent as an empty array and not as an unset value. The map case below works the same
            // way.
            v1::ArrayValue* array = out->mutable_array_value();
            for (const FirestoreValue& element : value.toArray()) {
                valueToProto(element, array->add_values());
            }
            break;
        }
        case FirestoreValue::Type::Map: {
            auto* fields = out->mutable_map_value()->mutable_fields();
            for (auto it = value.toMap().cbegin(); it != value.toMap().cend(); ++it) {
                valueToProto(it.value(), &(*fields)[toUtf8(it.key())]);
            }
            break;
        }
    }
}

FirestoreDocument documentFromProto(const v1::Document& document) {
    FirestoreDocument result;
    result.name = fromUtf8(document.name());
    // The id is the part after the last slash: a name ending in "/documents/sales/a1" gives "a1".
    result.id = result.name.section(QLatin1Char('/'), -1);
    result.fields = fieldsFromProto(document.fields());
    // A time the message lacks leaves its text as it was constructed, rather than turning into
    // 1970.
    if (document.has_create_time()) {
        result.createTime = timestampText(document.create_time());
    }
    if (document.has_update_time()) {
        result.updateTime = timestampText(document.update_time());
    }
    return result;
}

// Builds one of two kinds of target. A target with document names watches just those, and its
// collection and filters are not looked at; otherwise it is a query on the collection directly
// under `documentsName`. Document names go out as given, without that prefix.
v1::ListenRequest addTargetRequest(const QString& databaseName, const QString& documentsName,
                                   const ListenTarget& target) {
    v1::ListenRequest request;
    request.set_database(toUtf8(databaseName));
    v1::Target* added = request.mutable_add_target();
    added->set_target_id(target.id);
    if (!target.documents.isEmpty()) {
        for (const QString& name : target.documents) {
            added->mutable_documents()->add_documents(toUtf8(name));
        }
    } else {
        v1::Target::QueryTarget* query = added->mutable_query();
        query->set_parent(toUtf8(documentsName));
        v1::StructuredQuery* structured = query->mutable_structured_query();
        structured->add_from()->set_collection_id(toUtf8(target.collection));
        auto fillFilter = [](const FieldFilter& filter, v1::StructuredQuery::FieldFilter* out) {
            out->mutable_field()->set_field_path(toUtf8(filter.field));
            out->set_op(v1::StructuredQuery::FieldFilter::EQUAL);
            valueToProto(filter.value, out->mutable_value());
        };
        // One filter goes in directly, two or more are joined with AND, and none leaves the query
        // without a condition, so it matches the whole collection. Each filter tests for equality.
        if (target.filters.size() == 1) {
            fillFilter(target.filters.front(), structured->mutable_where()->mutable_field_filter());
        } else if (target.filters.size() > 1) {
            v1::StructuredQuery::CompositeFilter* all =
                structured->mutable_where()->mutable_composite_filter();
            all->set_op(v1::StructuredQuery::CompositeFilter::AND);
            for (const FieldFilter& filter : target.filters) {
                fillFilter(filter, all->add_filters()->mutable_field_filter());
            }
        }
    }
    // The token and the read time share one slot in the message, where the later one set would
    // replace the other. The token wins; the time is used only without one, and with neither the
    // target starts afresh.
    if (!target.resumeToken.isEmpty()) {
        added->set_resume_token(
            std::string(target.resumeToken.constData(), size_t(target.resumeToken.size())));
    } else if (!target.readTime.isEmpty()) {
        parseTimestamp(target.readTime, added->mutable_read_time());
    }
    return request;
}

v1::ListenRequest removeTargetRequest(const QString& databaseName, int id) {
    v1::ListenRequest request;
    request.set_database(toUtf8(databaseName));
    request.set_remove_target(id);
    return request;
}

// Fills only the fields that belong to the kind of response; the others keep their defaults, so a
// reader must look at `kind` first.
ListenEvent eventFromProto(const v1::ListenResponse& response) {
    ListenEvent event;
    switch (response.response_type_case()) {
        case v1::ListenResponse::kTargetChange: {
            const v1::TargetChange& change = response.target_change();
            event.kind = ListenEvent::Kind::TargetChange;
            switch (change.target_change_type()) {
                case v1::TargetChange::ADD:
                    event.changeType = ListenEvent::TargetChangeType::Add;
                    break;
                case v1::TargetChange::REMOVE:
                    event.changeType = ListenEvent::TargetChangeType::Remove;
                    break;
                case v1::TargetChange::CURRENT:
                    event.changeType = ListenEvent::TargetChangeType::Current;
                    break;
                case v1::TargetChange::RESET:
                    event.changeType = ListenEvent::TargetChangeType::Reset;
                    break;
                // Covers the plain "no change" message as well as any type this switch does not
                // name.
                default:
                    event.changeType = ListenEvent::TargetChangeType::NoChange;
                    break;
            }
            event.targetIds = idList(change.target_ids());
            // The token is opaque bytes, not text, so it is copied with its length and never
            // passed through UTF-8 decoding.
            event.resumeToken =
                QByteArray(change.resume_token().data(), qsizetype(change.resume_token().size()));
            if (change.has_read_time()) {
                event.readTime = timestampText(change.read_time());
            }
            // A cause with code 0 means OK and is dropped, so `causeStatus` is filled in only for
            // a real error.
            if (change.has_cause() && change.cause().code() != 0) {
                event.causeStatus = statusName(change.cause().code());
                event.causeMessage = fromUtf8(change.cause().message());
            }
            break;
        }
        case v1::ListenResponse::kDocumentChange:
            event.kind = ListenEvent::Kind::DocumentChange;
            event.document = documentFromProto(response.document_change().document());
            event.targetIds = idList(response.document_change().target_ids());
            event.removedTargetIds = idList(response.document_change().removed_target_ids());
            break;
        // A delete carries only the ids the document has left, so `targetIds` stays empty here and
        // for a remove; the two differ in `kind` alone.
        case v1::ListenResponse::kDocumentDelete:
            event.kind = ListenEvent::Kind::DocumentDelete;
            event.documentName = fromUtf8(response.document_delete().document());
            event.removedTargetIds = idList(response.document_delete().removed_target_ids());
            break;
        case v1::ListenResponse::kDocumentRemove:
            event.kind = ListenEvent::Kind::DocumentRemove;
            event.documentName = fromUtf8(response.document_remove().document());
            event.removedTargetIds = idList(response.document_remove().removed_target_ids());
            break;
        case v1::ListenResponse::kFilter:
            event.kind = ListenEvent::Kind::Filter;
            // A filter message names a single target; it is wrapped in a list so that readers find
            // ids in the same place as for other kinds.
            event.targetIds = {response.filter().target_id()};
            event.count = response.filter().count();
            break;
        // An answer with nothing set passes as a target change with no ids, no token and no cause.
        case v1::ListenResponse::RESPONSE_TYPE_NOT_SET:
            event.kind = ListenEvent::Kind::TargetChange;
            break;
    }
    return event;
}

}  // namespace listen_codec
