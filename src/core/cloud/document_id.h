#pragma once

#include <QByteArray>
#include <QString>

// Document identifiers and collection names are outside input (they come from documents the
// mobile app wrote), so they are checked before they become part of a request path.

// Why `id` cannot name a document, or an empty text when it can: it must be valid Unicode,
// 1 to 1500 bytes of UTF-8, contain no "/", and be neither "." nor ".." nor "__…__".
QString documentIdProblem(const QString& id);

// Throws CloudError "INVALID_ARGUMENT" (HTTP code 0) when `id` cannot name a document.
// `what` says where the id came from, for the message ("storeid of link L").
void requireValidDocumentId(const QString& id, const QString& what);

// `segment` percent-encoded for one URL path segment: everything but A–Z a–z 0–9 - . _ ~
// is escaped, so a "#", "?", "%" or space can never cut or reshape the path.
QByteArray encodePathSegment(const QString& segment);
