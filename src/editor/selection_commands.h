// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "editor/cut_order.h"
#include "editor/cut_outcome.h"
#include "imaging/rotate_flip.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace editor {
class TSetupDlg;

class CropTool;
class CutJob;
struct ViewState;
enum class WallpaperCommand;

// The photo a command cuts from, as the window shows it now.
struct CutSource {
    QString photoPath;   // the list's selected photo
    imaging::RotateFlipType orientation = imaging::RotateNoneFlipNone; // as shown
    // The files no save may replace (ProtectedPhotoPaths).
    QStringList protectedPaths;
};

// The crop overlay's commands that write the selection: as a JPEG file at
// three scales, and as the desktop background. Each asks for a file name or
// a size where it needs one, fills in a CutOrder with the answer and hands
// it to the cut job; one command runs at a time, and a failure is reported
// in a message owned by the editor. When a command ends, the selection is
// shown anew as after a "选区" command.
class SelectionCommands : public QObject {
    Q_OBJECT
public:
    // `owner` is the editor window, which owns every dialog and message of a
    // command; `view` is its view state and must outlive this object.
    SelectionCommands(QWidget *owner, CropTool &cropTool, const ViewState &view,
                      std::function<CutSource()> source);
    // Waits for a command in progress (see CutJob).
    ~SelectionCommands() override;

    // The dialog of "选区按自定义尺寸保存"; set once at start-up.
    void setSetupDialog(TSetupDlg *setupDlg) { m_setupDlg = setupDlg; }
    [[nodiscard]] bool isBusy() const;

    // "保存选区中的图像", "选区按原图比例保存" (the file named in the save
    // dialog) and "选区按自定义尺寸保存" (a width or height and the file typed
    // in TSetupDlg).
    void save(CutScale scale);
    // "选区－>桌面".
    void setWallpaper(WallpaperCommand command);

signals:
    // A command started (true) or ended (false).
    void busyChanged(bool busy);

private:
    // The editor's save dialog: "*.JPG", the name chosen last offered again.
    // Empty when cancelled.
    QString executeSaveDialog();
    // The file AsShown and PhotoScale write: none without a selection, while
    // a command runs, or when the dialog is cancelled.
    QString chooseSelectionFile();
    // CustomSize's size, quality and file, from TSetupDlg; false when there
    // is nothing to run (cancelled, or a failure already reported).
    bool askForCustomSize(CutOrder &order);
    // What to cut: the selection on the photo shown now.
    [[nodiscard]] CutOrder orderForSelection() const;
    void start(CutOrder order);
    void finish(const CutOutcome &outcome);
    // The selection shown anew, its outline wiped until the next tick.
    void refreshSelection();

    QWidget *m_owner;
    CropTool &m_cropTool;
    const ViewState &m_view;
    std::function<CutSource()> m_source;
    CutJob *m_job;
    TSetupDlg *m_setupDlg = nullptr;
    QString m_lastSaveName; // offered again by the save dialog
};

} // namespace editor
