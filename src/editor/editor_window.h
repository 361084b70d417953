// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/crop_selection.h"
#include "editor/view_loading.h"
#include "editor/view_state.h"
#include "info/photo_info_rows.h"

#include <QDialog>

class QAction;
class QFileSystemWatcher;
class QLineEdit;
class QMenu;

namespace editor {
class CropOverlay;
class CropTool;
class EditorPlacing;
class EditorToolbar;
class InfoPanel;
class PhotoList;
class SelectionCommands;
class PhotoView;
class ViewLoader;
struct ShownPhoto;
class TSetupDlg;
class TselectDlg;

// The photo editor: the selected photo of the main list fitted to the screen,
// its camera information on the left, eight ways to turn and mirror the view,
// steps through the list, and crop mode. The view never changes the photo
// file. It is kept in memory, fitted, for as long as the file is unchanged,
// and refreshed when the path, the orientation or the file itself changes.
class TshowjpgDlg : public QDialog {
    Q_OBJECT
public:
    explicit TshowjpgDlg(QWidget *parent = nullptr);
    ~TshowjpgDlg() override;

    // The main window's file list; the current photo is its selected row.
    // Handed over each time the main window opens the editor.
    void setFileList(PhotoList *list);
    [[nodiscard]] PhotoList *fileList() const { return FFileList; }
    // The selection of `list` (the main window's) moved, or its length
    // changed: the navigation buttons follow its place, also while the
    // editor is hidden; crop mode keeps them off.
    void SelectionMoved(const PhotoList &list);

    // The drawn photo, its displayed width, and whether crop mode is on.
    [[nodiscard]] const ViewState &viewState() const { return m_view; }
    // The selection, the drag state, the ratio lock and the dash phase.
    [[nodiscard]] const CropState &cropState() const;

    // The two dialogs the pop-up menu opens; set once at start-up.
    void setDialogs(TSetupDlg *setupDlg, TselectDlg *selectDlg);

    // Reads the photo file and shows it with its information in the
    // orientation ComboBox1 gives. The file is read in the background when it
    // is not in memory; the caption, the list and the picture change
    // together once it is there.
    void LoadPhoto(const QString &FileName);
    // A photo on its way is being read.
    [[nodiscard]] bool isLoadingPhoto() const;
    // The reading ahead of neighbours has finished.
    [[nodiscard]] bool isReadingAhead() const;

    // --- Parts ----------------------------------------------------------------
    // Their controls keep their window names as object names.
    [[nodiscard]] InfoPanel *infoPanel() const { return m_infoPanel; }
    [[nodiscard]] EditorToolbar *toolbar() const { return m_toolbar; }
    [[nodiscard]] CropTool *cropTool() const { return m_cropTool; }

    // --- Controls -------------------------------------------------------------
    QLineEdit *Edit4;  // FPhotoWidth as text
    QMenu *PopupMenu1; // the crop overlay's menu
    QAction *N1;       // the "保存" sub-menu
    QAction *N9;       // the "选区－>桌面" sub-menu
    QAction *N21;      // "锁定选区比例": its check mark is the ratio lock
    PhotoView *photoView;

    // --- Handlers -------------------------------------------------------------
    void ComboBox1Change();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();
    void SpeedButton8Click();
    void SpeedButton1Click();
    void SpeedButton2Click();
    // The crop overlay's pointer and timer go to the crop tool, its pop-up
    // menu's commands to the crop tool and the selection commands.

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void done(int result) override;
    // Esc: see EscapeActionFor.
    void keyPressEvent(QKeyEvent *event) override;

private:
    void FormCreate();
    void LayOut();
    void FormClose();
    // The current photo (the list's selected row), if there is one.
    [[nodiscard]] QString selectedCaption() const;
    // ComboBox1 back to "正常", then the selected row's photo.
    void ShowSelectedUpright();
    void ShowPhoto(const ShownPhoto &photo);
    void FillInfoList(const ShownPhoto &photo);
    void ReadNeighboursAhead();
    void WatchFile(const QString &path);

    void BuildPopupMenu();
    void EnterCropMode();
    void LeaveCropMode();

    PhotoList *FFileList = nullptr;
    ViewState m_view;
    InfoPanel *m_infoPanel = nullptr;
    EditorToolbar *m_toolbar = nullptr;
    CropTool *m_cropTool = nullptr;
    SelectionCommands *m_commands = nullptr;
    TselectDlg *m_selectDlg = nullptr;
    ViewLoader *m_loader;
    QFileSystemWatcher *m_watcher;
    EditorPlacing *m_placing = nullptr;
};

} // namespace editor
