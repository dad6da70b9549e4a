#pragma once

// Conversions between the Listen stream's protobuf messages and the client's own types.
// Internal to the Listen client: only its sources include the generated headers.

#include <QString>

#include "cloud/listen_target.h"
#include "firestore_listen.pb.h"

namespace listen_codec {

// "ABORTED" for 10; "UNKNOWN" for a code outside the RPC status codes.
QString statusName(int code);

// RFC 3339 in UTC with 0, 3, 6 or 9 fractional digits, as the REST API writes timestamps.
QString timestampText(const google::protobuf::Timestamp& timestamp);
// Reads that text back; false when it is not one.
bool parseTimestamp(const QString& text, google::protobuf::Timestamp* timestamp);

FirestoreValue valueFromProto(const google::firestore::v1::Value& value);
void valueToProto(const FirestoreValue& value, google::firestore::v1::Value* out);
FirestoreDocument documentFromProto(const google::firestore::v1::Document& document);

// The AddTarget request of `target` on the database `databaseName`
// (projects/{p}/databases/(default)).
google::firestore::v1::ListenRequest addTargetRequest(const QString& databaseName,
                                                      const QString& documentsName,
                                                      const ListenTarget& target);
google::firestore::v1::ListenRequest removeTargetRequest(const QString& databaseName, int id);

ListenEvent eventFromProto(const google::firestore::v1::ListenResponse& response);

}  // namespace listen_codec
