#pragma once
// Durable file writes for the device's data files. A replaced file is written
// to a temporary beside it, synced and renamed over the old one, so a power
// cut or a full disk leaves either the old or the new content, never half of
// one. An appended record is synced before the call returns.
//
// Paths are host paths (plat::hostPath of the device path).

#include <QByteArray>
#include <QString>

namespace atomicfile {

// Replaces the whole file by bytes. The new file keeps the mode and owner
// of the one it replaces (0644 when there was none). False (and the old content kept) when
// the temporary (the path + ".tmp-" and six characters) cannot be created,
// written in full, synced or renamed. Temporaries that an interrupted
// replace of the same file left behind are removed first.
bool replace(const QString& hostPath, const QByteArray& bytes);

// Appends bytes as one record and syncs. When the file ends in a torn line
// (its last byte is not '\n') a line end is written first, so the record
// starts on a line of its own. A failed or short write cuts the file back to
// its old length and returns false. Creates the file when missing.
bool appendLine(const QString& hostPath, const QByteArray& bytes);

// Reads the whole file. False when it cannot be opened or read.
bool readAll(const QString& hostPath, QByteArray& out);

// The text of a file's bytes: those before the first NUL byte, as UTF-8.
QString decodeText(const QByteArray& bytes);

} // namespace atomicfile
