#pragma once

#include <QHashFunctions>
#include <QString>

#include <optional>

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

[[nodiscard]] inline size_t qHash(const FileIdentity &id, size_t seed = 0)
{
    return qHashMulti(seed, id.volume, id.file, id.canonicalPath);
}
