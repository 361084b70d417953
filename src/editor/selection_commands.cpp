// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/selection_commands.h"

#include "editor/crop_overlay.h"
#include "editor/crop_tool.h"
#include "editor/custom_save_size.h"
#include "editor/custom_size_save_dialog.h"
#include "editor/cut_job.h"
#include "editor/selection_cut.h"
#include "editor/view_state.h"
#include "platform/default_suffix.h"
#include "ui/user_dialogs.h"

#include <QScreen>
#include <QWidget>

namespace editor {

namespace {

// Turns the selection commands into CutOrders and runs them through one CutJob. save and
// setWallpaper gather what the command needs, fill an order from the current photo, view and
// selection, and pass it to start, which announces busy once the job accepts it. The job's
// finished signal leads to finish, which announces the end, reports a failure and shows the
// selection anew while crop mode is on.
const QString kJpgFilter = QStringLiteral("*.JPG");
const QString kJpgSuffix = QStringLiteral("JPG");

// What a command reports when the photo under the selection cannot be cut.
CutOutcome FailedCut(const PhotoCut &cut)
{
    return {cut.failure, cut.photoPath, {}, {}};
}

} // namespace

// The crop tool and view are held by reference and the photo is asked for through `source`, so an
// order reflects their state when it is built, not when this object was made.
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
    // A cancelled dialog gives an empty name, which must not replace the suggestion kept for next
    // time.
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

void SelectionCommands::start(CutOrder order)
{
    if (m_job->start(std::move(order)))
        emit busyChanged(true);
}

void SelectionCommands::finish(const CutOutcome &outcome)
{
    emit busyChanged(false);
    if (!outcome.ok())
        ui::userDialogs().error(m_owner, CutFailureMessage(outcome));
    // Read when the job ends, not when it began: if crop mode was left meanwhile, the crop tool is
    // not touched.
    if (m_view.FCropMode)
        refreshSelection();
}

void SelectionCommands::refreshSelection()
{
    // Hands the crop tool its own state back, so the redraw of a selection command runs with the
    // selection unchanged.
    m_cropTool.applySelectionCommand(m_cropTool.state());
}

CutOrder SelectionCommands::orderForSelection() const
{
    const CutSource source = m_source();
    CutOrder order;
    order.photoPath = source.photoPath;
    order.orientation = source.orientation;
    order.view = m_view;
    order.selection = m_cropTool.state().selection;
    // The file name stays empty here. save and askForCustomSize fill it in through std::get, which
    // throws unless the target holds a CutToFile; setWallpaper replaces the whole target instead.
    order.target = CutToFile{{}, source.protectedPaths};
    return order;
}

void SelectionCommands::save(CutScale scale)
{
    // The custom size dialog supplies the file name together with the size, so this case skips the
    // save dialog that the other scales open first.
    if (scale == CutScale::CustomSize) {
        CutOrder order = orderForSelection();
        order.scale = scale;
        if (askForCustomSize(order))
            start(std::move(order));
        return;
    }
    const QString fileName = chooseSelectionFile();
    if (fileName.isEmpty())
        return;
    CutOrder order = orderForSelection();
    order.scale = scale;
    // Only AsShown saves the overlay's pixels, so only its order carries a snapshot, taken once a
    // file name has been chosen.
    if (scale == CutScale::AsShown)
        order.snapshot = m_cropTool.overlay()->snapshot();
    std::get<CutToFile>(order.target).fileName = fileName;
    start(std::move(order));
}

// Writes size, quality and file name into `order` only on the way to returning true. The cut made
// here serves to check the selection and to size the dialog, and is dropped on return.
bool SelectionCommands::askForCustomSize(CutOrder &order)
{
    if (order.selection.isEmpty() || !m_setupDlg || isBusy())
        return false;
    // The dialog offers the photo's pixels under the selection.
    const PhotoCut cut =
        CutSelection(order.photoPath, order.orientation, order.view, order.selection);
    if (!cut.ok()) {
        ui::userDialogs().error(m_owner, CutFailureMessage(FailedCut(cut)));
        refreshSelection();
        return false;
    }
    // The first value is in window pixels, the other two in photo pixels: a selection 200 wide at
    // 4 photo pixels per window pixel passes 200 and 800.
    m_setupDlg->Prepare(order.selection.width(), cut.source.width, cut.source.height);
    ui::userDialogs().runDialog(m_setupDlg, m_owner);
    if (!m_setupDlg->FConfirmed) {
        refreshSelection();
        return false;
    }
    const QString fileName = m_setupDlg->fileName();
    const CustomSize size = CustomSaveSize(
        cut.sourceSize(), m_setupDlg->byWidth() ? CustomSide::Width : CustomSide::Height,
        m_setupDlg->typedLength());
    if (!size.ok()) {
        // Reports a rejected length the way a failed job is reported. No job has run, so
        // busyChanged(false) goes out without a true before it.
        finish({size.failure, fileName, size.size, {}});
        return false;
    }
    order.size = size.size;
    order.quality = m_setupDlg->quality();
    std::get<CutToFile>(order.target).fileName = fileName;
    return true;
}

void SelectionCommands::setWallpaper(WallpaperCommand command)
{
    if (isBusy())
        return;
    // Reported in a message, whereas save returns silently when the selection is empty.
    if (m_cropTool.state().selection.isEmpty()) {
        CutOutcome empty;
        empty.failure = CutFailure::EmptySelection;
        ui::userDialogs().error(m_owner, CutFailureMessage(empty));
        return;
    }
    CutToDesktop desktop;
    desktop.command = command;
    // geometry() is in device-independent pixels, so the ratio turns it into physical ones: 1536 x
    // 864 at 1.25 becomes 1920 x 1080. Without a screen, screenSize keeps its default.
    if (const QScreen *shown = m_owner->screen())
        desktop.screenSize = shown->geometry().size() * shown->devicePixelRatio();
    CutOrder order = orderForSelection();
    order.target = desktop;
    start(std::move(order));
}

} // namespace editor
