#pragma once

#include <QString>
#include <QtGlobal>

// One row of the main window's file list: the photo's full path, its pixel
// size ("4000×3000") and its length ("2841 K"). A row whose size cannot be
// read is never kept, so both texts are filled for every listed entry.
struct FileListEntry {
    QString path;
    QString sizeText;
    QString lengthText;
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
