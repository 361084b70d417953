// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFile>
#include <QString>

namespace imaging {

// Why a file could not be opened for reading: an errno value (ENOENT,
// EACCES, ELOOP...), or kNotRegularFile for anything that is not a plain
// file (a FIFO, socket, device or folder), which is never opened for reading
// at all: a FIFO named *.jpg would block the reader for good.
inline constexpr int kNotRegularFile = -1;

// Opens `path` (any name the file system holds, see local_file_name.h) for
// reading when it is a regular file. The open never blocks: it is done
// non-blocking, the opened file is checked to be a regular one, and only then
// is it switched to ordinary blocking reads. On failure `file` stays closed
// and `error` (when given) says why.
[[nodiscard]] bool openRegularFile(const QString &path, QFile &file, int *error = nullptr);

// The whole of a regular file, opened as openRegularFile opens it, read with
// as few system calls as it takes. A file larger than `maxBytes` is not read:
// `tooLarge` says so and `size` gives its size.
struct RegularFileBytes {
    QByteArray data;
    qint64 size = 0;
    int error = 0; // as openRegularFile's
    bool tooLarge = false;
};
[[nodiscard]] RegularFileBytes readRegularFile(const QString &path, qint64 maxBytes);

// How many times a file was opened for reading through the two functions
// above since the process started; for tests that count a photo's reads.
[[nodiscard]] int regularFilesOpened();

// The same check without opening: 0 for a regular file (links followed), or
// why not.
[[nodiscard]] int regularFileError(const QString &path);

} // namespace imaging
