// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_commands.h"

#include "editor/crop_overlay.h"
#include "editor/crop_tool.h"
#include "editor/custom_save_size.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/cut_job.h"
#include "editor/selection_cut.h"
#include "editor/selection_saving.h"
#include "editor/selection_wallpaper.h"
#include "editor/view_state.h"
#include "platform/default_suffix.h"
#include "platform/desktop_wallpaper.h"
#include "ui/user_dialogs.h"

#include <QScreen>
#include <QWidget>

namespace editor {

namespace {

const QString kJpgFilter = QStringLiteral("*.JPG");
const QString kJpgSuffix = QStringLiteral("JPG");

// What a command reports when the photo under the selection cannot be cut.
CutOutcome FailedCut(const PhotoCut &cut)
{
    return {cut.failure, cut.photoPath, {}, {}};
}

} // namespace

SelectionCommands::SelectionCommands(QWidget *owner, CropTool &cropTool, const ViewState &view,
                                     std::function<CutSource()> source)
    : QObject(owner), m_owner(owner), m_cropTool(cropTool), m_view(view),
      m_source(std::move(source)), m_job(new CutJob(this))
{
    connect(m_job, &CutJob::finished, this, &SelectionCommands::finish);
}

SelectionCommands::~SelectionCommands()
{
    // The worker's thread ends while the window is still whole.
    delete m_job;
}

bool SelectionCommands::isBusy() const
{
    return m_job->isBusy();
}

QString SelectionCommands::executeSaveDialog()
{
    const QString chosen = platform::WithDefaultSuffix(
        ui::userDialogs().saveFileName(m_owner, kJpgFilter, kJpgSuffix, m_lastSaveName),
        kJpgSuffix);
    if (!chosen.isEmpty())
        m_lastSaveName = chosen;
    return chosen;
}

QString SelectionCommands::chooseSelectionFile()
{
    if (m_cropTool.state().selection.isEmpty() || isBusy())
        return {};
    const QString fileName = executeSaveDialog();
    if (!fileName.isEmpty())
        m_cropTool.skipNextMove();
    return fileName;
}

void SelectionCommands::start(std::function<CutOutcome()> work)
{
    if (m_job->start(std::move(work)))
        emit busyChanged(true);
}

void SelectionCommands::finish(const CutOutcome &outcome)
{
    emit busyChanged(false);
    if (!outcome.ok())
        ui::userDialogs().error(m_owner, CutFailureMessage(outcome));
    if (m_view.FCropMode)
        refreshSelection();
}

void SelectionCommands::refreshSelection()
{
    m_cropTool.applySelectionCommand(m_cropTool.state());
}

void SelectionCommands::saveAsShown()
{
    const QString fileName = chooseSelectionFile();
    if (fileName.isEmpty())
        return;
    start([snapshot = m_cropTool.overlay()->snapshot(), view = m_view,
           selection = m_cropTool.state().selection, fileName,
           guarded = m_source().protectedPaths] {
        return SaveSelectionAsShown(snapshot, view, selection, fileName, guarded);
    });
}

void SelectionCommands::saveAtPhotoScale()
{
    const QString fileName = chooseSelectionFile();
    if (fileName.isEmpty())
        return;
    const CutSource source = m_source();
    start([cut = CutSelection(source.photoPath, source.orientation, m_view,
                              m_cropTool.state().selection),
           fileName, guarded = source.protectedPaths] {
        return cut.ok() ? SaveCutAtPhotoScale(cut, fileName, guarded) : FailedCut(cut);
    });
}

void SelectionCommands::saveAtCustomSize()
{
    const Selection selection = m_cropTool.state().selection;
    if (selection.isEmpty() || !m_setupDlg || isBusy())
        return;
    const CutSource source = m_source();
    PhotoCut cut = CutSelection(source.photoPath, source.orientation, m_view, selection);
    if (!cut.ok()) {
        ui::userDialogs().error(m_owner, CutFailureMessage(FailedCut(cut)));
        refreshSelection();
        return;
    }
    m_setupDlg->Prepare(selection.width(), cut.source.width, cut.source.height);
    ui::userDialogs().runDialog(m_setupDlg, m_owner);
    if (!m_setupDlg->FConfirmed) {
        refreshSelection();
        return;
    }
    const QString fileName = m_setupDlg->fileName();
    const CustomSize size = CustomSaveSize(
        cut.sourceSize(), m_setupDlg->byWidth() ? CustomSide::Width : CustomSide::Height,
        m_setupDlg->typedLength());
    if (!size.ok()) {
        finish({size.failure, fileName, size.size, {}});
        return;
    }
    start([cut = std::move(cut), size = size.size, quality = m_setupDlg->quality(), fileName,
           guarded = source.protectedPaths] {
        return SaveCutAtSize(cut, size, quality, fileName, guarded);
    });
}

void SelectionCommands::setWallpaper(WallpaperCommand command)
{
    if (isBusy())
        return;
    if (m_cropTool.state().selection.isEmpty()) {
        CutOutcome empty;
        empty.failure = CutFailure::EmptySelection;
        ui::userDialogs().error(m_owner, CutFailureMessage(empty));
        return;
    }
    QSize screenSize;
    if (const QScreen *shown = m_owner->screen())
        screenSize = shown->geometry().size() * shown->devicePixelRatio();
    const CutSource source = m_source();
    start([cut = CutSelection(source.photoPath, source.orientation, m_view,
                              m_cropTool.state().selection),
           command, screenSize, desktop = &platform::desktopBackground()] {
        return cut.ok() ? SetSelectionAsWallpaper(cut, command, screenSize, *desktop)
                        : FailedCut(cut);
    });
}

} // namespace editor
