// The pop-up menu's commands that write the selection: as a JPEG file in
// three ways, and as the desktop background.
#include "editor/editor_window.h"

#include "editor/crop_overlay.h"
#include "editor/custom_save_size.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/cut_job.h"
#include "editor/photo_list.h"
#include "editor/selection_saving.h"
#include "editor/selection_wallpaper.h"
#include "platform/default_suffix.h"
#include "platform/desktop_wallpaper.h"
#include "ui/user_dialogs.h"

#include <QComboBox>
#include <QMenu>
#include <QScreen>

namespace {

// Answers the menu commands that write the selection. A handler first turns away a busy cut job or
// an empty selection, gets a file name if it needs one, and packs copies of its values into a
// closure that StartCutCommand gives to the job. CutCommandFinished takes the outcome, opens the
// menu again and reports a failure. The handlers share the crop state, the view and the job, and
// read them on the UI thread before the work starts.
const QString kJpgFilter = QStringLiteral("*.JPG");
const QString kJpgSuffix = QStringLiteral("JPG");

} // namespace

QString TshowjpgDlg::ExecuteSaveDialog1()
{
    const QString chosen = WithDefaultSuffix(
        userDialogs().saveFileName(this, kJpgFilter, kJpgSuffix, m_lastSaveName), kJpgSuffix);
    // An empty answer keeps the earlier name, which is passed to the next dialog.
    if (!chosen.isEmpty())
        m_lastSaveName = chosen;
    return chosen;
}

void TshowjpgDlg::StartCutCommand(std::function<editor::CutOutcome()> work)
{
    // When the job refuses the work, the menu is left as it is, since no finished() would follow
    // for this work.
    if (!m_cutJob->start(std::move(work)))
        return;
    // One command at a time: the others wait in the menu until it ends.
    for (const char *name : {"N1", "N9"})
        if (QAction *submenu = PopupMenu1->findChild<QAction *>(QLatin1StringView(name)))
            submenu->setEnabled(false);
}

// Ends a command, whether the job ran it or N14Click gave up on a bad size before starting one;
// enabling sub-menus that are already enabled changes nothing.
void TshowjpgDlg::CutCommandFinished(const editor::CutOutcome &outcome)
{
    for (const char *name : {"N1", "N9"})
        if (QAction *submenu = PopupMenu1->findChild<QAction *>(QLatin1StringView(name)))
            submenu->setEnabled(true);
    if (!outcome.ok())
        userDialogs().error(this, editor::CutFailureMessage(outcome));
    // Applies the unchanged crop state again, but only if crop mode was not left while the job
    // ran.
    if (m_view.FCropMode)
        ApplySelectionCommand(m_crop);
}

QString TshowjpgDlg::ChooseSelectionFile()
{
    // Checked before the dialog opens, so nobody is asked for a file that could not be written.
    // The empty name tells the caller to stop.
    if (m_crop.selection.isEmpty() || m_cutJob->isBusy())
        return {};
    const QString fileName = ExecuteSaveDialog1();
    // The pointer move the closing dialog leaves over the overlay is no drag.
    if (!fileName.isEmpty())
        m_crop.FSkipMouseMove = true;
    return fileName;
}

void TshowjpgDlg::N6Click()
{
    const QString fileName = ChooseSelectionFile();
    if (fileName.isEmpty())
        return;
    // The closure holds copies taken at the click, so a later change to the selection, the view or
    // the photo list does not reach the running save.
    StartCutCommand([snapshot = Image1->snapshot(), view = m_view, selection = m_crop.selection,
                     fileName, guarded = editor::ProtectedPhotoPaths(*FFileList, m_shownPath)] {
        return editor::SaveSelectionAsShown(snapshot, view, selection, fileName, guarded);
    });
}

void TshowjpgDlg::N7Click()
{
    const QString fileName = ChooseSelectionFile();
    if (fileName.isEmpty())
        return;
    // CutSelection runs here, while the captures are set up, because it reads the combo box and
    // the view; the worker only gets the finished cut.
    StartCutCommand([cut = editor::CutSelection(selectedCaption(), ComboBox1->currentIndex(),
                                                m_view, m_crop.selection),
                     fileName, guarded = editor::ProtectedPhotoPaths(*FFileList, m_shownPath)] {
        // A failed cut still goes through the job, so its message arrives by the same path as a
        // failed write.
        return cut.ok() ? editor::SaveCutAtPhotoScale(cut, fileName, guarded)
                        : editor::CutOutcome{cut.failure, cut.photoPath, {}, {}};
    });
}

void TshowjpgDlg::N14Click()
{
    if (m_crop.selection.isEmpty() || !m_setupDlg || m_cutJob->isBusy())
        return;
    // Cut before the dialog opens, because Prepare() needs the size of the source area; a photo
    // that cannot be read is thus reported before anything is typed.
    editor::PhotoCut cut = editor::CutSelection(selectedCaption(), ComboBox1->currentIndex(),
                                                m_view, m_crop.selection);
    if (!cut.ok()) {
        userDialogs().error(this, editor::CutFailureMessage({cut.failure, cut.photoPath, {}, {}}));
        ApplySelectionCommand(m_crop);
        return;
    }
    m_setupDlg->Prepare(m_crop.selection.width(), cut.source.width, cut.source.height);
    userDialogs().runDialog(m_setupDlg);
    // Without a confirmation nothing is written, and the crop state is applied again as after a
    // finished command.
    if (!m_setupDlg->FConfirmed) {
        ApplySelectionCommand(m_crop);
        return;
    }
    const QString fileName = m_setupDlg->fileName();
    const editor::CustomSize size = editor::CustomSaveSize(
        cut.sourceSize(),
        m_setupDlg->byWidth() ? editor::CustomSide::Width : editor::CustomSide::Height,
        m_setupDlg->typedLength());
    if (!size.ok()) {
        // No job has started, so the outcome is handed over directly; it carries the size for the
        // message to show.
        CutCommandFinished({size.failure, fileName, size.size, {}});
        return;
    }
    // The cut is moved into the closure and must not be used here afterwards.
    StartCutCommand([cut = std::move(cut), size = size.size, quality = m_setupDlg->quality(),
                     fileName, guarded = editor::ProtectedPhotoPaths(*FFileList, m_shownPath)] {
        return editor::SaveCutAtSize(cut, size, quality, fileName, guarded);
    });
}

void TshowjpgDlg::SetDesktopWallpaper(editor::WallpaperCommand command)
{
    if (m_cutJob->isBusy())
        return;
    // Unlike the file commands, which return silently, this one tells the user that the selection
    // is empty.
    if (m_crop.selection.isEmpty()) {
        editor::CutOutcome empty;
        empty.failure = editor::CutFailure::EmptySelection;
        userDialogs().error(this, editor::CutFailureMessage(empty));
        return;
    }
    QSize screenSize;
    if (const QScreen *shown = screen())
        screenSize = shown->geometry().size() * shown->devicePixelRatio();
    // The desktop is captured as a pointer, not a copy, so the object must outlive the job and is
    // used on the job's thread.
    StartCutCommand([cut = editor::CutSelection(selectedCaption(), ComboBox1->currentIndex(),
                                                m_view, m_crop.selection),
                     command, screenSize, desktop = &desktopBackground()] {
        return cut.ok() ? editor::SetSelectionAsWallpaper(cut, command, screenSize, *desktop)
                        : editor::CutOutcome{cut.failure, cut.photoPath, {}, {}};
    });
}

void TshowjpgDlg::N12Click()
{
    SetDesktopWallpaper(editor::WallpaperCommand::Centred);
}

void TshowjpgDlg::N10Click()
{
    SetDesktopWallpaper(editor::WallpaperCommand::Tiled);
}

void TshowjpgDlg::N11Click()
{
    SetDesktopWallpaper(editor::WallpaperCommand::Stretched);
}

void TshowjpgDlg::N17Click()
{
    SetDesktopWallpaper(editor::WallpaperCommand::ScreenSize);
}
