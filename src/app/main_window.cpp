// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/main_window.h"

#include "app/file_entry.h"
#include "app/file_list_model.h"
#include "app/file_list_view.h"
#include "app/folder_search.h"
#include "app/form_fields.h"
#include "app/help_window.h"
#include "app/main_window_job_host.h"
#include "app/unreadable_folders.h"
#include "editor/editor_window.h"
#include "imaging/idle_heap_release.h"
#include "info/preview_panel.h"
#include "platform/web_address.h"
#include "ui/ui_style.h"
#include "ui/user_dialogs.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QProgressBar>
#include <QRadioButton>
#include <QSlider>
#include <QSpinBox>
#include <QToolButton>

namespace app {

TForm1::TForm1(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("岚舸JPEG文件批量缩放器  1.20"));
    setWindowFlags(Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(792, 532);
    setFont(ui::songFont(14));
    ui::setBackground(this, ui::kSkyBlue);
    // Disabled captions in the desktop's grey text colour: the default pale
    // grey all but vanishes on sky blue.
    setDisabledTextColour(this, ui::kGreyText);

    BuildFileListBand();
    BuildSizeGroup();
    GroupBox3 = new info::PreviewGroup(this);
    BuildOutputGroup();
    BuildActionGroup();
    NameFieldsForScreenReaders();
    m_jobHost = std::make_unique<MainWindowJobHost>(*this);
    m_job = std::make_unique<convert::ConversionJob>(*m_jobHost);
    // Memory kept for the next photo goes back once the window sits idle.
    new imaging::IdleHeapRelease(this);
    ConnectHandlers();
    FormCreate();
    setAcceptDrops(true);
}

TForm1::~TForm1()
{
    // Program exit during a run: the job drops its hand-overs and waits for
    // the file in hand; the host is not called again.
    m_job.reset();
    // The worker may be waiting for this thread; release it before waiting.
    AbandonSearch();
    m_search.reset();
}

void TForm1::setCompanions(ThelpDlg *helpDlg, editor::TshowjpgDlg *showjpgDlg)
{
    m_helpDlg = helpDlg;
    m_showjpgDlg = showjpgDlg;
    connect(m_showjpgDlg, &QDialog::finished, GroupBox3,
            &info::PreviewGroup::MakeDeferredThumbnail);
}

void TForm1::FormCreate()
{
    // The list's wheel rule is part of FileListView; the number fields were
    // made right-aligned as they were built.
    FlatEdit1->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Edit5->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    GroupBox3->SetPanelSize(120, 120);
    Label16->hide();
    TrackBar1Change();
}

void TForm1::ConnectHandlers()
{
    connect(SpeedButton1, &QToolButton::clicked, this, &TForm1::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TForm1::SpeedButton2Click);
    connect(SpeedButton3, &QToolButton::clicked, this, &TForm1::SpeedButton3Click);
    connect(SpeedButton4, &QToolButton::clicked, this, &TForm1::SpeedButton4Click);
    connect(SpeedButton5, &QToolButton::clicked, this, &TForm1::SpeedButton5Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TForm1::SpeedButton8Click);
    connect(SpeedButton9, &QToolButton::clicked, this, &TForm1::SpeedButton9Click);
    connect(CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(TrackBar1, &QSlider::valueChanged, this, &TForm1::TrackBar1Change);
    connect(ListView1, &FileListView::selectionChangedTo, this, &TForm1::ListView1SelectItem);
    connect(ListView1, &FileListView::doubleClicked, this, &TForm1::Image2Click);
    connect(ListView1, &FileListView::openRequested, this, &TForm1::Image2Click);
    // As "移出列表" does, and not while that button is off (a conversion).
    connect(ListView1, &FileListView::removeRequested, SpeedButton4, &QToolButton::click);
    connect(GroupBox3, &info::PreviewGroup::image2Clicked, this, &TForm1::Image2Click);
    ConnectConversionHandlers();
}

// --- File list ---------------------------------------------------------------

void TForm1::SpeedButton1Click()
{
    const QStringList paths = ui::userDialogs().openFileNames(
        this, QStringLiteral("JPEG文件(*.jpg,*.jpeg)"), QStringLiteral("JPG"));
    if (paths.isEmpty())
        return;
    AddChosenFiles(paths);
}

void TForm1::AddChosenFiles(const QStringList &paths)
{
    for (const QString &path : paths)
        AddFileToList(path);
    // The last row in list order, which with sorting on need not be a new one.
    if (ListView1->count() > 0)
        ListView1->selectRow(ListView1->count() - 1);
}

void TForm1::AddFileToList(const QString &path, const std::optional<PhotoHeader> &known)
{
    if (!HasJpegExtension(path))
        return;
    FileListModel *model = ListView1->listModel();
    // With sorting on, a path already listed is dropped without a word. The
    // test comes before the row is made; nobody can see the difference.
    const std::optional<int> row = model->addPath(path);
    if (!row)
        return;
    Label16->setText(path);
    FillListEntry(*row, known);
    UpdateCountDisplay();
}

void TForm1::FillListEntry(int row, const std::optional<PhotoHeader> &known)
{
    FileListModel *model = ListView1->listModel();
    const QString path = model->caption(row);
    // The image is released before the length is read.
    const PhotoHeader header = known ? *known : PhotoHeader::read(path);
    if (header.size.isEmpty()) {
        // The message's event loop may let a search add rows meanwhile.
        const QPersistentModelIndex entry(model->index(row, 0));
        ui::userDialogs().error(this, UnlistableFileMessage(path, header));
        if (entry.isValid())
            model->removeEntry(entry.row());
        return;
    }
    model->setSubItems(row, PixelSizeText(header.size.width(), header.size.height()),
                       LengthText(FileSizeInK(path)));
}

void TForm1::UpdateCountDisplay()
{
    FlatEdit1->setText(QString::number(ListView1->count()));
    // A search may list photos behind the open editor: its steps follow.
    if (m_showjpgDlg)
        m_showjpgDlg->SelectionMoved(*ListView1);
}

void TForm1::SpeedButton4Click()
{
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    ListView1->listModel()->removeEntry(row);
    // The focus stays at the same place, or on the new last entry.
    const int count = ListView1->count();
    if (count > 0)
        ListView1->selectRow(qMin(row, count - 1));
    else
        GroupBox3->ShowEmptyState();
    UpdateCountDisplay();
}

void TForm1::SpeedButton5Click()
{
    if (ListView1->count() == 0)
        return;
    if (!ui::userDialogs().ask(this, QStringLiteral("你确定要清空列表中的内容吗？")))
        return;
    ListView1->listModel()->clear();
    GroupBox3->ShowEmptyState();
    UpdateCountDisplay();
}

void TForm1::CheckBox2Click()
{
    const bool ticked = CheckBox2->isChecked();
    ListView1->listModel()->setSorted(ticked);
    m_rejectRepeats = ticked;
}

void TForm1::ListView1SelectItem()
{
    const int row = ListView1->selectedRow();
    if (row < 0)
        return;
    // While the editor covers the screen, the preview behind it makes its
    // thumbnail only once the editor closes, leaving the processor to the
    // editor's own photo.
    GroupBox3->ShowPreview(ListView1->caption(row), m_showjpgDlg && m_showjpgDlg->isVisible());
    // The editor walks the same list; its buttons follow the position.
    if (m_showjpgDlg)
        m_showjpgDlg->SelectionMoved(*ListView1);
}

void TForm1::Image2Click()
{
    if (ListView1->selectedRow() < 0 || !m_showjpgDlg)
        return;
    m_showjpgDlg->setFileList(ListView1);
    ui::userDialogs().runDialog(m_showjpgDlg, this);
}

// --- Folder search -------------------------------------------------------------

void TForm1::SpeedButton2Click()
{
    if (m_search || IsConverting())
        return;
    if (!SearchFolder.isEmpty() && !QFileInfo(SearchFolder).isDir())
        SearchFolder.clear();
    const QString folder =
        ui::userDialogs().existingFolder(this, QStringLiteral("请选择"), SearchFolder);
    if (folder.isEmpty())
        return;
    StartFolderSearch(folder);
}

void TForm1::StartFolderSearch(const QString &folder)
{
    if (m_search || IsConverting())
        return;
    SearchFolder = folder;
    EnterSearchState();

    FolderSearch::Handlers handlers;
    handlers.isRepeat = [this](const QString &path) {
        return ListView1->listModel()->isRepeat(path);
    };
    handlers.addFile = [this](const QString &path, const std::optional<PhotoHeader> &header) {
        AddFileToList(path, header);
    };
    m_search = std::make_unique<FolderSearch>(SearchFolder, m_rejectRepeats, std::move(handlers));
    // Queued: its end is handled, and the search dropped, once it has
    // returned from saying it.
    connect(m_search.get(), &FolderSearch::finished, this, &TForm1::SearchFinished,
            Qt::QueuedConnection);
    m_search->start();
}

void TForm1::SpeedButton9Click()
{
    if (m_search)
        m_search->requestStop();
    // A stop ends the whole opening, not just the folder in hand.
    m_openSteps.clear();
}

void TForm1::SearchFinished()
{
    const std::unique_ptr<FolderSearch> search = std::move(m_search);
    m_aSearchHasEnded = true;
    // Not stopped by the user, nor by a failure on this side.
    const bool ranThrough = !search->isStopRequested();
    UpdateCountDisplay();
    LeaveSearchState();
    const QString failure = search->failureText();
    const QList<UnreadableFolder> unreadable = search->unreadableFolders();
    if (!failure.isEmpty() || m_closeWhenSearchEnds)
        m_openSteps.clear();
    if (!failure.isEmpty() && !m_closeWhenSearchEnds)
        ui::userDialogs().error(this, QStringLiteral("搜索因出错而中止：%1").arg(failure));
    // Whoever stopped the search knows the list is not complete.
    if (ranThrough && !unreadable.isEmpty() && !m_closeWhenSearchEnds)
        ui::userDialogs().information(this, UnreadableFoldersText(unreadable),
                                      UnreadableFoldersDetails(unreadable));
    if (m_closeWhenSearchEnds) {
        m_closeWhenSearchEnds = false;
        close();
        return;
    }
    ContinueOpening();
}

bool TForm1::IsSearching() const
{
    return m_search != nullptr;
}

bool TForm1::StopSearchRequested() const
{
    return m_search ? m_search->isStopRequested() : m_aSearchHasEnded;
}

void TForm1::AbandonSearch()
{
    if (m_search)
        m_search->abandon();
}

// --- Window states ---------------------------------------------------------------

void TForm1::EnterSearchState()
{
    Label16->setText(QString());
    SpeedButton2->hide();
    SpeedButton7->setEnabled(false);
    Label16->show();
    Bevel12->show();
    SpeedButton9->show();
    Panel3->hide();
}

void TForm1::LeaveSearchState()
{
    SpeedButton9->hide();
    SpeedButton2->show();
    SpeedButton7->setEnabled(true);
    Label16->hide();
    Bevel12->hide();
    Panel3->show();
}

void TForm1::EnterConversionState(int entryCount)
{
    for (QToolButton *button :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        button->setEnabled(false);
    SpeedButton7->hide();
    SpeedButton10->show();
    ProgressBar1->show();
    GroupBox4->setEnabled(false);
    GroupBox2->setEnabled(false);
    BeginConversionProgress(entryCount);
}

void TForm1::BeginConversionProgress(int entryCount)
{
    Panel3->hide();
    ProgressBar1->setRange(0, qMax(0, entryCount));
    ProgressBar1->setValue(0);
}

void TForm1::LeaveConversionState()
{
    for (QToolButton *button :
         {SpeedButton1, SpeedButton2, SpeedButton3, SpeedButton4, SpeedButton5})
        button->setEnabled(true);
    SpeedButton10->hide();
    SpeedButton7->show();
    ProgressBar1->hide();
    Panel3->show();
    GroupBox4->setEnabled(true);
    GroupBox2->setEnabled(true);
}

// --- Exit, help, links ---------------------------------------------------------

void TForm1::SpeedButton3Click()
{
    if (IsSearching()) {
        ui::userDialogs().information(
            this, QStringLiteral("JPG文件搜索线程运行中，无法退出,请先停止线程!"));
        return;
    }
    if (ui::userDialogs().ask(this, QStringLiteral("你确定要退出吗？")))
        close();
}

void TForm1::SpeedButton8Click()
{
    if (m_helpDlg)
        m_helpDlg->exec();
}

void TForm1::Label9Click()
{
    platform::OpenWebAddress(platform::MakerWebAddress);
}

void TForm1::TrackBar1Change()
{
    Edit5->setText(QString::number(TrackBar1->value()));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The worker may be waiting for this thread, so the window does not wait
    // for it: the search is told to stop, no further file is handed over, and
    // the window closes once the worker has ended.
    if (m_search) {
        AbandonSearch();
        m_closeWhenSearchEnds = true;
        event->ignore();
        return;
    }
    // Likewise for a conversion: it stops after the file in hand, without
    // its completion message, and the window closes when the worker ends.
    if (IsConverting()) {
        m_job->requestStopForClose();
        m_closeWhenConversionEnds = true;
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace app
