// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "imaging/image.h"

#include <QByteArray>
#include <QString>

namespace convert {

// Outcome of a save. On failure the file that was at the path before, if
// any, is unchanged and no temporary file is left behind.
struct SaveResult {
    enum Error {
        None,
        EncodeFailed, // the image could not be encoded (empty image, no memory)
        OpenFailed,   // no temporary file next to the target (folder missing, read-only, ...)
        WriteFailed,  // writing the data failed (disk full, ...)
        CommitFailed, // the finished file could not replace the target
    };
    Error error = None;
    QString detail; // the system's error text, for logs and tests
    int systemError = 0; // errno where the system gave the reason
    // Saved over a file (or link) that had the name already.
    bool replacedExisting = false;

    [[nodiscard]] bool ok() const { return error == None; }
    explicit operator bool() const { return ok(); }
};

// Writes `data` as the whole file: to a temporary file in the target's folder
// first, which replaces an existing file of that name only once it is
// complete; any failure removes the temporary file and leaves the old one.
// A symbolic link at the target's name is replaced itself: nothing is ever
// written through it. Where the file system has no unnamed temporary files,
// the temporary one is named ".jpegbatch-XXXXXX.tmp" (see
// RemoveLeftoverTemporaryFiles). A `modifiedNs` of 0 or more (nanoseconds
// since the epoch) becomes the file's modification time before it takes the
// name.
[[nodiscard]] SaveResult WriteFileAtomically(const QString &FileName, const QByteArray &data,
                                             qint64 modifiedNs = -1);

// Whether `name` is one of those temporary names.
[[nodiscard]] bool IsTemporaryFileName(const QString &name);
// Removes from `folder` the temporary files that a save killed before it
// could clean up left behind; a file another save is still writing is left
// alone. Returns how many were removed.
int RemoveLeftoverTemporaryFiles(const QString &folder);

// Writes the image as a JPEG (JFIF) file at JpegQuality (0 to 100, clamped).
// The whole stream is encoded first, then written by WriteFileAtomically.
// Never asks, never shows anything. Safe to call from any thread for an image that thread owns.
[[nodiscard]] SaveResult SaveJpegWithQuality(const imaging::Image &Image, const QString &FileName,
                                             int JpegQuality);

// The writing half of SaveJpegWithQuality, for a stream encoded beforehand:
// the same temporary file and replacement; an empty stream is EncodeFailed.
[[nodiscard]] SaveResult SaveEncodedJpeg(const QByteArray &Jpeg, const QString &FileName,
                                         qint64 modifiedNs = -1);

} // namespace convert
