// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCollatorSortKey>
#include <QSize>
#include <QString>
#include <QtGlobal>

#include <memory>

namespace app {

// One row of the main window's file list: the photo's full path, its pixel
// size ("4000×3000") and its length ("2841 K"). A row whose size cannot be
// read is never kept, so both texts are filled for every listed entry.
struct FileListEntry {
    QString path;
    QString sizeText;
    QString lengthText;
    // The path's collation key, made once by PathOrder when the row is first
    // compared, so that keeping the list sorted costs byte comparisons. Held
    // by pointer: rows shift on every sorted insertion, and the key itself
    // can only be copied.
    mutable std::shared_ptr<const QCollatorSortKey> sortKey;
};

// True for names ending in ".jpg" or ".jpeg", ASCII letters in any case.
[[nodiscard]] bool HasJpegExtension(const QString &path);

// Whole kilobytes of a file (length / 1024, rounded down); 0 when the file
// cannot be opened or its length read.
[[nodiscard]] qint64 FileSizeInK(const QString &path);

// "3264×2448": width, the multiplication sign, height, no blanks.
[[nodiscard]] QString PixelSizeText(int width, int height);
// "1534 K".
[[nodiscard]] QString LengthText(qint64 kilobytes);

// What the list learns from a file's header: its pixel size (empty when the
// file cannot be listed) and, for such a file, whether it was refused for
// its size rather than as no usable JPEG.
struct PhotoHeader {
    QSize size;
    bool tooLarge = false;

    [[nodiscard]] static PhotoHeader read(const QString &path);
};

// The message for a file that cannot be listed: its path, a line break and
// "文件无法识别,它可能是不正确的JPG格式!", or "图片太大，无法处理" for one refused
// for its size.
[[nodiscard]] QString UnlistableFileMessage(const QString &path, const PhotoHeader &header);

} // namespace app
