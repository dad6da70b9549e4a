/*
 * Decides whether outside text can name a document, either as a reason in words or as a thrown
 * CloudError, and escapes path segments. The reasons are worded to follow "is not a valid document
 * id:".
 */
#include "cloud/document_id.h"

#include <QUrl>

#include "cloud/cloud_error.h"

QString documentIdProblem(const QString& id) {
    if (id.isEmpty()) {
        return QStringLiteral("it is empty");
    }
    // Comes before the conversion below, which would replace a lone surrogate and hide it.
    if (!QStringView(id).isValidUtf16()) {
        return QStringLiteral("it is not valid Unicode text");
    }
    // Bytes, not characters: 751 times "é" is 1502 bytes and too long.
    if (id.toUtf8().size() > 1500) {
        return QStringLiteral("it is longer than 1500 bytes");
    }
    if (id.contains(QLatin1Char('/'))) {
        return QStringLiteral("it contains \"/\"");
    }
    if (id == QLatin1String(".") || id == QLatin1String("..")) {
        return QStringLiteral("\".\" and \"..\" are not document ids");
    }
    // The length test stops "__" and "___" from matching with overlapping ends.
    if (id.size() >= 4 && id.startsWith(QLatin1String("__")) && id.endsWith(QLatin1String("__"))) {
        return QStringLiteral("ids of the form __…__ are reserved");
    }
    return {};
}

void requireValidDocumentId(const QString& id, const QString& what) {
    const QString problem = documentIdProblem(id);
    if (!problem.isEmpty()) {
        throw CloudError(QStringLiteral("INVALID_ARGUMENT"), 0,
                         QStringLiteral("%1 \"%2\" is not a valid document id: %3")
                             .arg(what, id.left(100), problem));
    }
}

QByteArray encodePathSegment(const QString& segment) {
    return QUrl::toPercentEncoding(segment);
}
