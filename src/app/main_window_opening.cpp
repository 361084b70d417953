// SPDX-License-Identifier: GPL-3.0-or-later

// The main window's opening from outside: files and folders named at
// start-up ("Open with") or dropped from a file manager.
#include "app/main_window.h"

#include "app/file_list_view.h"
#include "app/folder_search.h"
#include "app/opened_paths.h"
#include "ui/user_dialogs.h"

#include <QDir>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QTimer>

namespace app {

bool TForm1::AcceptsOpening() const
{
    return !m_search && !IsConverting() && !m_opening && m_openSteps.isEmpty();
}

bool TForm1::OpenPaths(const QStringList &paths)
{
    if (!AcceptsOpening())
        return false;
    m_openSteps = OpenSteps(paths, [](const QString &path) { return QFileInfo(path).isDir(); });
    const QStringList unlistable = OnlyUnlistableFiles(m_openSteps);
    if (!unlistable.isEmpty()) {
        m_openSteps.clear();
        ui::userDialogs().information(
            this, QStringLiteral("没有可添加的文件：列表只收JPG文件(*.jpg,*.jpeg)。"),
            QDir::toNativeSeparators(unlistable.join(u'\n')));
        return true;
    }
    ContinueOpening();
    return true;
}

void TForm1::ContinueOpening()
{
    // A message about a file opens an event loop; nothing may start the next
    // step from inside it.
    if (m_opening)
        return;
    m_opening = true;
    while (!m_openSteps.isEmpty() && !m_search && !IsConverting()) {
        const OpenStep step = m_openSteps.takeFirst();
        if (!step.folder.isEmpty())
            StartFolderSearch(step.folder); // the rest follows its end
        else
            AddChosenFiles(step.files);
    }
    m_opening = false;
}

bool TForm1::AcceptDrag(QDropEvent *event)
{
    const QMimeData *data = event->mimeData();
    if (!AcceptsOpening() || !data || PathsFromUrls(data->urls()).isEmpty()) {
        event->ignore();
        return false;
    }
    // Never a move: the file manager would then delete the photos.
    const Qt::DropActions possible = event->possibleActions();
    if (possible & Qt::CopyAction) {
        event->setDropAction(Qt::CopyAction);
    } else if (possible & Qt::LinkAction) {
        event->setDropAction(Qt::LinkAction);
    } else {
        event->ignore();
        return false;
    }
    event->accept();
    return true;
}

void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    AcceptDrag(event);
}

void TForm1::dragMoveEvent(QDragMoveEvent *event)
{
    AcceptDrag(event);
}

void TForm1::dropEvent(QDropEvent *event)
{
    if (!AcceptDrag(event))
        return;
    // The file manager waits until the drop returns, so the adding (and any
    // message about a file) comes after it.
    const QStringList paths = PathsFromUrls(event->mimeData()->urls());
    QTimer::singleShot(0, this, [this, paths] { OpenPaths(paths); });
}

} // namespace app
