// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDate>
#include <QList>
#include <QLocale>
#include <QSize>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// Names of the files the batch job writes.
namespace convert {

// The naming schemes, by item index of the scheme list.
enum NamingScheme {
    SchemeNumberAndName = 0,   // "序号 ＋ 原图片名 ": n "_" source file name
    SchemeNumberAndDate = 1,   // "序号 ＋ 转换日期 ": n "_" date ".JPG"
    SchemeCustomAndNumber = 2, // "自定义名 ＋ 序号": custom text "_" n ".JPG"
};

// Longest custom name part (the Edit2 field's limit).
inline constexpr int kCustomTextMaxLength = 250;

// The part of Path after its last separator ("/"; on Windows "\" too); the
// whole of Path when it has none.
[[nodiscard]] QString FileNameOfPath(const QString &Path);

// A chosen folder as the folder field shows it: native separators and no
// separator at its end, except for a root ("/", "D:\").
[[nodiscard]] QString FolderFieldText(const QString &Folder);

// The folder with a separator at its end, added unless one is there already
// ("/" stays "/"). Empty for an empty folder.
[[nodiscard]] QString OutputFolderOf(const QString &Folder);

// The date in the locale's short date format, with every character a file
// name cannot hold (\ / : * < > ? " | and control characters) replaced by
// "-": a "yyyy/M/d" format gives "2008-12-5".
[[nodiscard]] QString DateText(const QDate &Date, const QLocale &Locale);

// True for the nine characters the custom name part never takes:
// \ / : * < > ? " |
[[nodiscard]] bool IsForbiddenNameChar(QChar c);

// Text with those nine characters dropped; used for typed and pasted input
// alike.
[[nodiscard]] QString DropForbiddenNameChars(const QString &Text);

// What a name template may use of one photo beyond its place in the list
// and its path; read from its header before the run.
struct NameFields {
    QString taken; // "YYYY-MM-DD_HHMMSS": when it was taken, else the run's start
    QSize size;    // the size it is written at
};

// The template each naming scheme stands for, for outputs ending in
// `extension` (".jpg", ".webp"...): "{n}_{name}{ext}", "{n}_{date}.JPG",
// "{custom}_{n}.JPG" for JPEG (the extension in capitals otherwise). Empty
// for a scheme that is not one of the three.
[[nodiscard]] QString SchemeTemplate(int SchemeIndex, const QString &extension);

// Whether Template is one a run can use: every "{" opens one of the fields
// {n} {name} {ext} {date} {taken} {w} {h} {custom} and every "}" closes one,
// and the text around them holds none of the nine forbidden characters nor a
// control character. Empty when it is; otherwise the first fault, as written
// ("{size}", "{", "/").
[[nodiscard]] QString TemplateFault(const QString &Template);

// Whether the names a template gives can repeat: all but those with {n}.
[[nodiscard]] bool TemplateMayRepeat(const QString &Template);
// Whether it needs a photo's header (for {taken}, {w} or {h}).
[[nodiscard]] bool TemplateNeedsHeader(const QString &Template);

// What the job reads once from the output group when a run starts.
struct NamingSettings {
    QString OutputFolder; // as the folder field shows it
    int SchemeIndex = SchemeNumberAndName;
    QString DateText;   // DateText() of the run's start
    QString CustomText; // as typed, 0 to 250 characters
    // The command line's: the number in the name of entry n is
    // FirstNumber + n (a slice of a larger list keeps that list's numbers),
    // and the file goes into SubFolders[n] under the output folder (relative,
    // "/"-separated; none when empty or missing).
    int FirstNumber = 0;
    QStringList SubFolders = {};
    // The command line's: a name template (see TemplateFault) used in the
    // place of the scheme when not empty. A template without {ext} gets the
    // extension appended.
    QString Template = {};
    // The outputs' extension: a JPEG photo written as JPEG keeps its own
    // (.JPG, .jpeg) under {ext}, anything else takes this one.
    QString Extension = QStringLiteral(".jpg");
    // Fields[n] for entry n; missing ones read as the source's, with no
    // size and TakenFallback.
    QList<NameFields> Fields = {};
    QString TakenFallback = {};
    // The command line's further sizes: text every name takes before its
    // extension ("_thumb": 0_a_thumb.jpg); plain text, no template field.
    QString Suffix = {};
};

[[nodiscard]] inline bool IsKnownScheme(int SchemeIndex)
{
    return SchemeIndex >= SchemeNumberAndName && SchemeIndex <= SchemeCustomAndNumber;
}

// The full output path of entry n (counted from 0) whose photo is at
// SourcePath, or none when
// - the scheme is not one of the three,
// - the folder is empty, or
// - the name would not be a plain file name directly in the output folder
//   (a name part holding a separator, or on Windows a colon, could otherwise
//   reach another folder or a stream).
// Scheme 0 keeps the source name and extension exactly; schemes 1 and 2 end
// in ".JPG". A template is expanded with entry n's values.
[[nodiscard]] std::optional<QString> OutputPathOf(const NamingSettings &Settings, int n,
                                                  const QString &SourcePath);

// The first two entries (by list order) that would be written to one path;
// none when every path differs. Empty paths are not compared.
[[nodiscard]] std::optional<std::pair<int, int>> FirstSharedPath(const QStringList &Paths);

// "YYYY-MM-DD_HHMMSS" of an EXIF date ("2024:05:01 12:30:00"); empty when it
// is not one.
[[nodiscard]] QString TakenText(const QByteArray &ExifDate);

} // namespace convert
