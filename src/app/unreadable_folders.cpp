// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/unreadable_folders.h"

#include "app/terminal_output.h"
#include "convert/conversion_report.h"

#include <QStringList>

#include <algorithm>

namespace app {

namespace {

// A message box stays narrow enough to read; the details hold the rest.
constexpr qsizetype kShownFolders = 5;
constexpr qsizetype kShownLength = 60;

// The start of a path (where it lies) and its end (which folder), the middle
// left out. Cut on whole characters, before escaping, so that no escape is
// cut in two.
QString shortened(const QString &path)
{
    if (path.size() <= kShownLength)
        return TerminalName(path);
    qsizetype head = kShownLength / 3;
    qsizetype tail = path.size() - (kShownLength - head - 1);
    if (path.at(head).isLowSurrogate())
        --head;
    if (path.at(tail).isLowSurrogate())
        ++tail;
    return TerminalName(path.left(head)) + u'…' + TerminalName(path.mid(tail));
}

QString withReason(const QString &shownPath, const UnreadableFolder &folder)
{
    const QString reason = convert::SystemErrorText(folder.error);
    return reason.isEmpty() ? shownPath : shownPath + u'（' + reason + u'）';
}

bool allShownInFull(const QList<UnreadableFolder> &folders)
{
    return folders.size() <= kShownFolders &&
           std::all_of(folders.begin(), folders.end(), [](const UnreadableFolder &folder) {
               return folder.path.size() <= kShownLength;
           });
}

} // namespace

QString UnreadableFoldersText(const QList<UnreadableFolder> &folders)
{
    if (folders.isEmpty())
        return {};
    QString text =
        QStringLiteral("有 %1 个文件夹无法读取，其中的图片未加入列表：").arg(folders.size());
    for (qsizetype i = 0; i < folders.size() && i < kShownFolders; ++i)
        text += u'\n' + withReason(shortened(folders[i].path), folders[i]);
    if (folders.size() > kShownFolders)
        text += QStringLiteral("\n等");
    return text;
}

QString UnreadableFoldersDetails(const QList<UnreadableFolder> &folders)
{
    if (allShownInFull(folders))
        return {};
    QStringList lines;
    for (const UnreadableFolder &folder : folders)
        lines += withReason(TerminalName(folder.path), folder);
    return lines.join(u'\n');
}

} // namespace app
