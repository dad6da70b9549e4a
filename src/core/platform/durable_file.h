#pragma once

#include <QByteArray>
#include <QString>

// Replaces `path` with `bytes` so that a crash leaves either the old or the new content:
// a new file is written, flushed to disk and renamed over the old one. When `backupPath` is
// not empty, the old file is first kept there. New files are readable by the user only.
// Returns an empty text on success, else what failed.
QString replaceFileDurably(const QString& path, const QByteArray& bytes,
                           const QString& backupPath = {});
