// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/terminal_naming.h"

#include "app/terminal_output.h"
#include "imaging/exif_orientation.h"
#include "imaging/image.h"
#include "imaging/other_formats.h"

#include <QCoreApplication>

namespace app {

namespace {

// Settles the names of a run before anything is written. NameFieldsOf reads photo headers for the
// date and planned size that a template may use; those values belong in the naming settings before
// either check is made, since the output paths are built from them. The two checks lay out the
// paths of the whole list in order and turn the first clash into a message, or give nothing when
// there is none.
constexpr quint32 kDateTimeOriginalTag = 0x9003;
constexpr quint32 kDateTimeTag = 0x0132;

} // namespace

bool IsJpegName(const QString &path)
{
    // Judged by the name alone, without opening the file: a PNG called a.JPG counts as a JPEG
    // here.
    return path.endsWith(QLatin1StringView(".jpg"), Qt::CaseInsensitive) ||
           path.endsWith(QLatin1StringView(".jpeg"), Qt::CaseInsensitive);
}

QList<convert::NameFields> NameFieldsOf(const QStringList &photos, const QString &nameTemplate,
                                        const convert::SizeRule &rule,
                                        const convert::PhotoOptions &options)
{
    // One entry per photo at the photo's own index; what is not found below keeps its default
    // value.
    QList<convert::NameFields> fields(photos.size());
    if (!convert::TemplateNeedsHeader(nameTemplate))
        return fields;
    for (qsizetype n = 0; n < photos.size(); ++n) {
        const imaging::Image header = imaging::Image::load(photos.at(n));
        // The order is the preference: the second tag is tried when the first is absent or its
        // value gives no usable text.
        for (const quint32 tag : {kDateTimeOriginalTag, kDateTimeTag}) {
            if (const auto item = header.propertyItem(tag)) {
                fields[n].taken = convert::TakenText(item->value);
                if (!fields[n].taken.isEmpty())
                    break;
            }
        }
        // As the conversion reads it: by its own format's reader unless
        // named as a JPEG.
        const imaging::OtherHeader other = IsJpegName(photos.at(n))
                                               ? imaging::OtherHeader{}
                                               : imaging::otherPhotoHeader(photos.at(n));
        // A size from the other reader means that it knew the file. Size and orientation are then
        // both taken from it, as mixing two readers could plan the wrong way round.
        const bool isOther = !other.size.isEmpty();
        const QSize size = isOther ? other.size : header.size();
        const convert::PlannedSize planned = convert::PlanSize(
            rule, size, isOther ? other.exifOrientation : imaging::exifOrientation(header),
            options);
        if (!size.isEmpty() && planned.size)
            fields[n].size = *planned.size;
    }
    return fields;
}

std::optional<QString> SharedNameText(const convert::NamingSettings &naming,
                                      const QStringList &photos)
{
    // An invalid name adds an empty path instead of being left out, so that position n in this
    // list stays photo n.
    QStringList paths;
    for (int n = 0; n < photos.size(); ++n)
        paths.append(convert::OutputPathOf(naming, n, photos.at(n)).value_or(QString()));
    const auto shared = convert::FirstSharedPath(paths);
    if (!shared)
        return std::nullopt;
    return QCoreApplication::translate("CommandLine",
                                       "jpegbatch：%1 和 %2 会写成同一个文件 %3，没有写入任何文件；"
                                       "在 --name-template 中加入 {n} 可使文件名各不相同")
        .arg(TerminalName(photos.at(shared->first)), TerminalName(photos.at(shared->second)),
             TerminalName(paths.at(shared->first)));
}

std::optional<QString> SharedSizeNameText(const convert::NamingSettings &naming,
                                          const QList<convert::NamingSettings> &further,
                                          const QStringList &photos)
{
    QStringList paths;
    // Leads from a position in `paths` back to its photo. With 3 photos and one further size,
    // positions 0 to 2 are the own sizes and 3 to 5 the further ones, so position 4 is photo 1.
    QList<int> photoOf;
    // Round -1 stands for `naming` itself; the index has to be signed for that.
    for (qsizetype k = -1; k < further.size(); ++k) {
        for (int n = 0; n < photos.size(); ++n) {
            paths.append(convert::OutputPathOf(k < 0 ? naming : further.at(k), n, photos.at(n))
                             .value_or(QString()));
            photoOf.append(n);
        }
    }
    const auto shared = convert::FirstSharedPath(paths);
    if (!shared)
        return std::nullopt;
    // Both names can be the same photo, when two of its own sizes clash.
    return QCoreApplication::translate("CommandLine",
                                       "jpegbatch：%1 和 %2 的两个尺寸会写成同一个文件 %3，没有写入"
                                       "任何文件；--also 的后缀须使各尺寸的文件名各不相同")
        .arg(TerminalName(photos.at(photoOf.at(shared->first))),
             TerminalName(photos.at(photoOf.at(shared->second))),
             TerminalName(paths.at(shared->first)));
}

} // namespace app
