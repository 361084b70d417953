// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

namespace platform {

// Which file a path names, so that two paths can be compared by the file they
// reach rather than by their text (links, "..", letter case, hard links).
struct FileIdentity {
    quint64 volume = 0;    // device (POSIX) or volume serial number (Windows)
    quint64 file = 0;      // inode (POSIX) or file index (Windows)
    QString canonicalPath; // only where neither is available

    bool operator==(const FileIdentity &) const = default;
};

// Identity of the existing file (or folder) at `path`, following links; none
// when nothing can be reached there.
[[nodiscard]] std::optional<FileIdentity> fileIdentityOf(const QString &path);

// A file as it stands now: which file, its length and its last change. A
// different stamp for the same path means the file was replaced or written
// since, so anything made from it is out of date.
struct FileStamp {
    FileIdentity identity;
    qint64 size = 0;
    qint64 modifiedNs = 0; // nanoseconds since the epoch, as fine as the file system keeps it

    bool operator==(const FileStamp &) const = default;
};

// Stamp of the existing file at `path`, following links; none when nothing
// can be reached there.
[[nodiscard]] std::optional<FileStamp> fileStampOf(const QString &path);

[[nodiscard]] inline size_t qHash(const FileIdentity &id, size_t seed = 0)
{
    return qHashMulti(seed, id.volume, id.file, id.canonicalPath);
}

} // namespace platform
