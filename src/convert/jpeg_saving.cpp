#include "convert/jpeg_saving.h"

#include "imaging/encoders.h"

#include <QSaveFile>

#include <algorithm>

namespace convert {

SaveResult WriteFileAtomically(const QString &FileName, const QByteArray &data)
{
    QSaveFile file(FileName);
    if (!file.open(QIODevice::WriteOnly))
        return {SaveResult::OpenFailed, file.errorString()};
    if (file.write(data) != data.size()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        return {SaveResult::WriteFailed, reason};
    }
    if (!file.commit()) // also reports a write error that surfaced late
        return {SaveResult::CommitFailed, file.errorString()};
    return {};
}

SaveResult SaveJpegWithQuality(const imaging::Image &Image, const QString &FileName,
                               int JpegQuality)
{
    // Encode before touching the file system, so an encoder failure costs
    // nothing on disk.
    return SaveEncodedJpeg(imaging::encodeJpeg(Image, std::clamp(JpegQuality, 0, 100)), FileName);
}

SaveResult SaveEncodedJpeg(const QByteArray &Jpeg, const QString &FileName)
{
    if (Jpeg.isEmpty())
        return {SaveResult::EncodeFailed, QStringLiteral("encoding failed")};
    return WriteFileAtomically(FileName, Jpeg);
}

} // namespace convert
