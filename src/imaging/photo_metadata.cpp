// SPDX-License-Identifier: GPL-3.0-or-later
#include "imaging/photo_metadata.h"

#include <QFile>

#include <exiv2/exiv2.hpp>

#include <mutex>

namespace imaging {

namespace {

// Once per process, before any thread parses XMP; and exiv2's warnings
// about odd files are no business of the terminal's.
void prepareExiv2()
{
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::mute);
        Exiv2::XmpParser::initialize();
    });
}

Exiv2::Image::AutoPtr openFile(const QString &path)
{
    return Exiv2::ImageFactory::open(QFile::encodeName(path).toStdString());
}

bool hasAny(Exiv2::Image &photo)
{
    return !photo.exifData().empty() || !photo.xmpData().empty() || !photo.iptcData().empty() ||
           !photo.comment().empty() || photo.iccProfileDefined();
}

void adjustExif(Exiv2::ExifData &exif, const CarriedMetadata &carried)
{
    Exiv2::ExifThumb(exif).erase();
    if (carried.pixelsTurned) {
        const auto orientation = exif.findKey(Exiv2::ExifKey("Exif.Image.Orientation"));
        if (orientation != exif.end())
            exif["Exif.Image.Orientation"] = uint16_t(1);
    }
    // Only where the photo gave them: they describe the pixels of this file.
    for (const auto &[key, value] :
         {std::pair{"Exif.Photo.PixelXDimension", carried.size.width()},
          std::pair{"Exif.Photo.PixelYDimension", carried.size.height()}}) {
        if (exif.findKey(Exiv2::ExifKey(key)) != exif.end())
            exif[key] = uint32_t(value);
    }
}

} // namespace

QByteArray withMetadataOf(const QString &sourcePath, const QByteArray &jpeg,
                          const CarriedMetadata &carried)
{
    if (jpeg.isEmpty())
        return {};
    prepareExiv2();
    try {
        const auto photo = openFile(sourcePath);
        if (!photo.get())
            return {};
        photo->readMetadata();
        if (!hasAny(*photo))
            return jpeg;

        auto output = Exiv2::ImageFactory::open(
            reinterpret_cast<const Exiv2::byte *>(jpeg.constData()), long(jpeg.size()));
        if (!output.get())
            return {};
        Exiv2::ExifData exif = photo->exifData();
        adjustExif(exif, carried);
        Exiv2::XmpData xmp = photo->xmpData();
        if (carried.pixelsTurned && xmp.findKey(Exiv2::XmpKey("Xmp.tiff.Orientation")) != xmp.end())
            xmp["Xmp.tiff.Orientation"] = uint16_t(1);
        output->setExifData(exif);
        output->setXmpData(xmp);
        output->setIptcData(photo->iptcData());
        output->setComment(photo->comment());
        if (photo->iccProfileDefined()) {
            Exiv2::DataBuf profile(photo->iccProfile()->pData_, photo->iccProfile()->size_);
            output->setIccProfile(profile, false);
        }
        output->writeMetadata();

        Exiv2::BasicIo &io = output->io();
        if (io.open() != 0)
            return {};
        const Exiv2::DataBuf written = io.read(long(io.size()));
        io.close();
        return QByteArray(reinterpret_cast<const char *>(written.pData_), written.size_);
    } catch (const std::exception &) {
        return {};
    }
}

} // namespace imaging
