#pragma once

#include <QString>

// The till's own files hold the store's people and every sale: they are the user's alone,
// and a file in their place that is not one (a directory, a pipe, a device) is refused
// rather than read, which could hang the start.

// Makes `folder` (and any missing parent) and leaves it open to the user only (0700).
// Returns an empty text on success, else what failed.
QString makePrivateFolder(const QString& folder);

// Empty when `path` is missing or a regular file (a link to one counts); otherwise says what
// it is, e.g. "/home/…/preferences.json is a directory, not a file".
QString notAFileProblem(const QString& path);

// Makes `path` readable and writable by the user only (0600): created empty when missing,
// never through a symbolic link. Returns an empty text on success, else what failed.
QString makePrivateFile(const QString& path);
