// SPDX-License-Identifier: GPL-3.0-or-later
#include "editor/editor_window.h"

#include "editor/crop_overlay.h"
#include "editor/crop_tool.h"
#include "editor/editor_placing.h"
#include "editor/editor_toolbar.h"
#include "editor/escape_key.h"
#include "editor/info_panel.h"
#include "editor/navigation_states.h"
#include "editor/photo_list.h"
#include "editor/photo_view.h"
#include "editor/selection_commands.h"
#include "editor/selection_saving.h"
#include "editor/view_fit.h"
#include "editor/view_loader.h"
#include "info/photo_info_rows.h"
#include "ui/screen_filling.h"

#include <QComboBox>
#include <QFileSystemWatcher>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>

namespace editor {

// Runs the photo editor window: it picks the photo, has it loaded and shows the result. A step
// button, the orientation box or a changed file leads to LoadPhoto, and the loader answers at once
// or later through its shown signal; both ways end in ShowPhoto. m_view.FCropMode is the shared
// switch that stops loading and showing while a crop is on. The loader must exist before
// FormCreate, whose layout hands it the image area, and FormCreate must run before the
// connections, which need the toolbar, the crop tool and the info panel it creates.
TshowjpgDlg::TshowjpgDlg(QWidget *parent)
    : QDialog(parent), m_loader(new ViewLoader(this)),
      m_watcher(new QFileSystemWatcher(this))
{
    FormCreate();
    // The lambda looks up the path, the orientation and the file list on each call, so a list
    // handed over after construction is used too. Without a list only the shown photo is guarded.
    m_commands = new SelectionCommands(this, *m_cropTool, m_view, [this] {
        const QString shown = m_loader->loading().shownPath;
        const QStringList guarded =
            FFileList ? ProtectedPhotoPaths(*FFileList, shown) : QStringList{shown};
        return CutSource{selectedCaption(),
                         imaging::rotateFlipTypeAt(m_toolbar->ComboBox1->currentIndex()), guarded};
    });
    BuildPopupMenu();
    connect(m_loader, &ViewLoader::shown, this, &TshowjpgDlg::ShowPhoto);
    // Crop mode freezes what is shown: not before the photo asked for is.
    connect(m_loader, &ViewLoader::loadingChanged, this, [this](const ViewLoading &loading) {
        m_toolbar->SpeedButton1->setEnabled(!loading.onItsWay);
    });
    connect(m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &path) {
        // Written over or replaced: show it as it is now.
        if (isVisible() && !m_view.FCropMode && path == selectedCaption())
            LoadPhoto(path);
    });
    // Only a choice of the user's turns the view; setting the box back to
    // "正常" while stepping through the list does not.
    const EditorToolbar &bar = *m_toolbar;
    connect(bar.ComboBox1, &QComboBox::activated, this, &TshowjpgDlg::ComboBox1Change);
    connect(bar.SpeedButton5, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton5Click);
    connect(bar.SpeedButton6, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton6Click);
    connect(bar.SpeedButton7, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton7Click);
    connect(bar.SpeedButton8, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton8Click);
    connect(bar.SpeedButton1, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton1Click);
    connect(bar.SpeedButton2, &QToolButton::clicked, this, &TshowjpgDlg::SpeedButton2Click);
    connect(m_cropTool, &CropTool::readOutsChanged, m_infoPanel,
            &InfoPanel::showReadOuts);
}

void TshowjpgDlg::setDialogs(TSetupDlg *setupDlg, TselectDlg *selectDlg)
{
    m_commands->setSetupDialog(setupDlg);
    m_selectDlg = selectDlg;
}

// The workers' threads end while the window is still whole.
TshowjpgDlg::~TshowjpgDlg()
{
    // m_commands was given m_view, and a child left to QObject's destructor would outlive that
    // member, so both are deleted here by hand.
    delete m_commands;
    delete m_loader;
}

void TshowjpgDlg::setFileList(PhotoList *list)
{
    FFileList = list;
}

void TshowjpgDlg::SelectionMoved(const PhotoList &list)
{
    // Crop mode keeps them off; leaving it turns them all on.
    if (m_view.FCropMode)
        return;
    const NavigationStates states =
        NavigationStatesFor(list.selectedRow(), list.count());
    m_toolbar->SpeedButton5->setEnabled(states.first);
    m_toolbar->SpeedButton6->setEnabled(states.previous);
    m_toolbar->SpeedButton7->setEnabled(states.next);
    m_toolbar->SpeedButton8->setEnabled(states.last);
}

QString TshowjpgDlg::selectedCaption() const
{
    // Empty without a list or a selected row; LoadPhoto ignores an empty name, so callers need no
    // check of their own.
    if (!FFileList)
        return {};
    const int row = FFileList->selectedRow();
    return row >= 0 ? FFileList->caption(row) : QString();
}

void TshowjpgDlg::LoadPhoto(const QString &FileName)
{
    // In crop mode the view stands still under the crop overlay.
    if (m_view.FCropMode || FileName.isEmpty())
        return;
    const auto orientation = imaging::rotateFlipTypeAt(m_toolbar->ComboBox1->currentIndex());
    if (const std::optional<ShownPhoto> photo = m_loader->request(FileName, orientation))
        ShowPhoto(*photo);
}

bool TshowjpgDlg::isLoadingPhoto() const
{
    return m_loader->isLoading();
}

bool TshowjpgDlg::isReadingAhead() const
{
    // True as long as the loader is not idle, and false once it is.
    return !m_loader->isIdle();
}

void TshowjpgDlg::ShowPhoto(const ShownPhoto &photo)
{
    if (m_view.FCropMode)
        return;
    FillInfoList(photo);
    setWindowTitle(photo.path);
    const QSize displayed = photo.displayed();
    // The title, the rows, the width and the watch follow the new path even when the file is
    // unreadable; the FPic edges then go on describing the picture that is still drawn.
    m_view.FPhotoWidth = displayed.width();
    Edit4->setText(QString::number(m_view.FPhotoWidth));
    WatchFile(photo.path);
    // A photo that cannot be read leaves the picture as it was.
    if (photo.isReadable()) {
        const QSize area = m_loader->area();
        const QRect place = FitPicture(displayed.width(), displayed.height(), area.width(),
                                       area.height(), m_infoPanel->width());
        photoView->setPicture(photo.picture, place);
        m_view.FPicLeft = place.left();
        m_view.FPicTop = place.top();
        // Right and bottom lie one past the last pixel, unlike QRect::right(): with left 100 and
        // width 400 this gives 500, not 499.
        m_view.FPicRight = place.left() + place.width();
        m_view.FPicBottom = place.top() + place.height();
    }
    // Neighbours wait until loading is final, and a photo that arrives after the window was hidden
    // starts no reading ahead.
    if (isVisible() && m_loader->loading().isFinal())
        ReadNeighboursAhead();
}

void TshowjpgDlg::FillInfoList(const ShownPhoto &photo)
{
    std::optional<QString> lengthText;
    if (FFileList && FFileList->selectedRow() >= 0)
        lengthText = FFileList->lengthText(FFileList->selectedRow());
    m_infoPanel->showInfoRows(info::InfoRowsFor(photo.facts, photo.stored, lengthText));
}

void TshowjpgDlg::ReadNeighboursAhead()
{
    m_loader->readAhead(FFileList ? NeighbourPaths(*FFileList) : QStringList());
}

void TshowjpgDlg::WatchFile(const QString &path)
{
    // At most one file is watched. The watcher drops a file that was deleted or replaced, so the
    // comparison then fails and the same path is added again.
    const QStringList watched = m_watcher->files();
    if (watched == QStringList{path})
        return;
    if (!watched.isEmpty())
        m_watcher->removePaths(watched);
    m_watcher->addPath(path);
}

void TshowjpgDlg::ComboBox1Change()
{
    LoadPhoto(selectedCaption());
}

void TshowjpgDlg::ShowSelectedUpright()
{
    // The box is reset first because LoadPhoto takes the orientation from it.
    m_toolbar->ComboBox1->setCurrentIndex(0);
    LoadPhoto(selectedCaption());
}

void TshowjpgDlg::SpeedButton5Click()
{
    // First and last need only a non-empty list, while the previous and next steps also need a
    // selected row to start from.
    if (!FFileList || FFileList->count() == 0)
        return;
    FFileList->selectAndFocus(0);
    ShowSelectedUpright();
}

void TshowjpgDlg::SpeedButton6Click()
{
    if (!FFileList || FFileList->selectedRow() < 0)
        return;
    if (FFileList->selectedRow() > 0)
        FFileList->pressArrowKey(true);
    ShowSelectedUpright();
}

void TshowjpgDlg::SpeedButton7Click()
{
    if (!FFileList || FFileList->selectedRow() < 0)
        return;
    FFileList->pressArrowKey(false); // the list stays on its last row
    ShowSelectedUpright();
}

void TshowjpgDlg::SpeedButton8Click()
{
    if (!FFileList || FFileList->count() == 0)
        return;
    FFileList->selectAndFocus(FFileList->count() - 1);
    ShowSelectedUpright();
}

void TshowjpgDlg::SpeedButton2Click()
{
    // QDialog answers close() with reject(), which calls done(), so this button gets the same
    // clean-up as Esc and the title bar.
    close();
}

void TshowjpgDlg::FormClose()
{
    // SpeedButton1Click is a toggle, so calling it outside crop mode would enter it instead.
    if (m_view.FCropMode)
        SpeedButton1Click();
    m_loader->forgetNeighbours();
}

void TshowjpgDlg::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::Cancel) &&
        EscapeActionFor(m_view.FCropMode) == EscapeAction::LeaveCropMode) {
        SpeedButton1Click();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event); // Esc rejects, which closes the window
}

void TshowjpgDlg::done(int result)
{
    FormClose();
    QDialog::done(result);
}

void TshowjpgDlg::showEvent(QShowEvent *event)
{
    // The list may have grown or shrunk since the selection last moved.
    if (FFileList)
        SelectionMoved(*FFileList);
    ui::FillScreenWhereWindowsCannotPlaceThemselves(this);
    if (!(windowState() & Qt::WindowFullScreen))
        m_placing->placeForShowing();
    QDialog::showEvent(event);
    LoadPhoto(selectedCaption());
}

void TshowjpgDlg::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // LayOut gives the loader the new image area, so it has to run before LoadPhoto asks for a
    // fit. A hidden window loads nothing here; showEvent does that later.
    LayOut();
    // The image area changed: fit the photo anew.
    if (isVisible())
        LoadPhoto(selectedCaption());
}

} // namespace editor
