// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "app/file_entry.h"
#include "app/opened_paths.h"
#include "convert/conversion_job.h"
#include "convert/size_rules.h"

#include <QSize>
#include <QString>
#include <QWidget>

#include <atomic>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QRadioButton;
class QSlider;
class QSpinBox;
class QToolButton;

namespace editor {
class TshowjpgDlg;
} // namespace editor
namespace info {
class PreviewGroup;
} // namespace info

namespace app {

class FileListView;
class MainWindowJobHost;
class FolderSearch;
class ThelpDlg;

// The main window: file list, folder search, size and output settings,
// preview and the conversion buttons. Controls keep their designer names
// (also as objectName) and stay reachable for the parts of the program that
// read or switch them. The window is the host of its conversion job: the
// worker reads the settings and the list and moves the progress bar through
// it (MainWindowJobHost), always on the UI thread.
class TForm1 : public QWidget {
    Q_OBJECT
public:
    explicit TForm1(QWidget *parent = nullptr);
    ~TForm1() override;

    // The windows this one opens; set once at start-up.
    void setCompanions(ThelpDlg *helpDlg, editor::TshowjpgDlg *showjpgDlg);

    // --- File list -------------------------------------------------------
    // Tests, adds, checks and fills one entry. `known` is what the caller
    // has already read of the header; without it the file is read here.
    void AddFileToList(const QString &path, const std::optional<PhotoHeader> &known = std::nullopt);
    void UpdateCountDisplay();
    // Adds files as "选择文件" does with the files chosen in its dialog: each
    // in turn, then the list's last entry selected.
    void AddChosenFiles(const QStringList &paths);
    // Searches a folder as "选择目录" does with the folder chosen in its
    // dialog; nothing while a search or a conversion runs.
    void StartFolderSearch(const QString &folder);

    // --- Opening from outside -----------------------------------------------
    // Files and folders named at start-up or dropped on the window, added in
    // their order: each run of files as "选择文件" adds them, each folder by
    // the background search, the next step once the search has ended.
    // "停止搜索" drops the steps still waiting. Refused (false, nothing
    // happens) while a search or a conversion runs or an opening is under
    // way, as "选择目录" is.
    bool OpenPaths(const QStringList &paths);
    [[nodiscard]] bool AcceptsOpening() const;

    // --- Window states ----------------------------------------------------
    // Each switches buttons and panels in the order the states are entered
    // and left; the folder search and the conversion job call them.
    void EnterSearchState();
    void LeaveSearchState();
    // Inputs disabled, "停止转换" and the progress bar (0..entryCount) shown.
    void EnterConversionState(int entryCount);
    void LeaveConversionState();
    // From the start of a folder search until its end is handled.
    [[nodiscard]] bool IsSearching() const;
    // From "执行转换" until the conversion worker has ended.
    [[nodiscard]] bool IsConverting() const;
    // The window's conversion job, for its test seams.
    [[nodiscard]] convert::ConversionJob &conversionJob() { return *m_job; }

    // --- Folder search state ---------------------------------------------
    QString SearchFolder;
    // False before the first search and while one may go on; true after a
    // stop request or once a search has ended. The flag is the search's own.
    [[nodiscard]] bool StopSearchRequested() const;

    // --- Controls ----------------------------------------------------------
    QGroupBox *GroupBox1;
    FileListView *ListView1;
    QToolButton *SpeedButton1, *SpeedButton2, *SpeedButton9, *SpeedButton4, *SpeedButton5,
        *SpeedButton8;
    QFrame *Bevel1, *Bevel2, *Bevel6, *Bevel7;
    QLabel *Label1;
    QLineEdit *FlatEdit1;
    QCheckBox *CheckBox2;

    QGroupBox *GroupBox2;
    QRadioButton *RadioButton1, *RadioButton2, *RadioButton3, *RadioButton4;
    QSpinBox *SpinEdit1, *SpinEdit2, *SpinEdit3, *SpinEdit4, *SpinEdit5;
    QComboBox *ComboBox1;
    QLabel *Label2, *Label3, *Label4, *Label5, *Label6, *Label7, *Label12, *Label14, *Label24;
    QSlider *TrackBar1;
    QLineEdit *Edit5;

    info::PreviewGroup *GroupBox3;

    QGroupBox *GroupBox4;
    QLabel *Label8, *Label15, *Label17, *Label16;
    QLineEdit *Edit1, *Edit2;
    QWidget *Panel1;
    QToolButton *SpeedButton6;
    QComboBox *ComboBox2;
    QProgressBar *ProgressBar1;
    QFrame *Bevel12;
    QWidget *Panel3;
    QLabel *Image1, *Label9, *Label11, *Label10;
    QFrame *Bevel4, *Bevel8;

    QGroupBox *GroupBox6;
    QToolButton *SpeedButton7, *SpeedButton10, *SpeedButton3;
    QFrame *Bevel3;

    // --- Handlers ------------------------------------------------------------
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton8Click();
    void SpeedButton9Click();
    // Size rules, output folder and naming, conversion.
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void RadioButton4Click();
    void SpeedButton6Click();
    void ComboBox2Change();
    void SpeedButton7Click();
    void SpeedButton10Click();
    void CheckBox2Click();
    void TrackBar1Change();
    void Label9Click();
    // Selection change and double click of the list, click on the preview
    // picture: the preview panel and the editor hook in here.
    void ListView1SelectItem();
    void Image2Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    // Files and folders dropped from a file manager, anywhere on the window
    // that no field takes them, the list included.
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();
    void BuildFileListBand();
    void BuildSizeGroup();
    void BuildOutputGroup();
    void BuildMakerPanel();
    void BuildActionGroup();
    void NameFieldsForScreenReaders();
    void ConnectHandlers();
    void ConnectConversionHandlers();

    void FillListEntry(int row, const std::optional<PhotoHeader> &known);
    void SearchFinished();
    // Runs the waiting opening steps up to the next folder search.
    void ContinueOpening();
    // Accepts a drag with files or folders while an opening would be taken.
    bool AcceptDrag(QDropEvent *event);
    QList<OpenStep> m_openSteps;
    bool m_opening = false;

    // Conversion: the rule fields' enabling, the progress bar at the start of
    // a run, and the end of the worker.
    void EnableRuleFields(convert::SizeMode mode);
    void BeginConversionProgress(int entryCount);
    void ConversionFinished();
    friend class MainWindowJobHost;
    std::unique_ptr<MainWindowJobHost> m_jobHost;
    std::unique_ptr<convert::ConversionJob> m_job;
    bool m_closeWhenConversionEnds = false;

    ThelpDlg *m_helpDlg = nullptr;
    editor::TshowjpgDlg *m_showjpgDlg = nullptr;
    // Stops a search still running and releases a worker waiting for this
    // thread; the window closes or goes once the worker has ended.
    void AbandonSearch();
    std::unique_ptr<FolderSearch> m_search;
    bool m_aSearchHasEnded = false;
    // Mirrors CheckBox2 for the search worker, which may not read a control.
    std::atomic<bool> m_rejectRepeats{false};
    bool m_closeWhenSearchEnds = false;
};

} // namespace app
